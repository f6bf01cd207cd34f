// What the library asks of the program that links it; each program defines
// these four (the desktop build uses only the first two).
#pragma once

#include "platform/core/windef.h"

HINSTANCE GetAppInstance();
HWND GetMainWindow();
// The 32-bit value of an option slot; -1 for slot -1.
int GetOption(int slot);
// Stores the slot and saves the options at once.
void SetOption(int slot, int value);
