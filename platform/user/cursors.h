// Cursors: the stock shapes only. On the device the only one shown is the wait
// cursor; the windowed host shows it as the host's busy cursor.
#pragma once

#include "platform/core/errors.h"
#include "platform/core/windef.h"

#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)

// A null instance and a stock id give the stock cursor; programs carry no
// cursor resources of their own, so anything else fails.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Returns the previous cursor; null hides it.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
// The stylus (or mouse) position on the screen as the last input left it; it
// follows moves in the air too, which make no messages.
BOOL GetCursorPos(LPPOINT point);
