#include "hanzi/ReviewWindow.h"

void OpenReviewWindow() { }
void CloseReviewWindow() { }
HWND GetReviewWindow() { return nullptr; }
