#include "hanzi/AddWordWindow.h"

void OpenAddWordWindow() { }
void CloseAddWordWindow() { }
HWND GetAddWordWindow() { return nullptr; }
