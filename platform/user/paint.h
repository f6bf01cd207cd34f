// Invalid regions and painting. A window's update region is kept as its
// bounding rectangle; WM_PAINT is made for it when the queue has nothing else.
// The device contexts themselves come from the drawing layer (DrawingSeam.h).
#pragma once

#include "platform/core/windef.h"

#define RDW_INVALIDATE 0x0001u
#define RDW_INTERNALPAINT 0x0002u
#define RDW_ERASE 0x0004u
#define RDW_VALIDATE 0x0008u
#define RDW_NOERASE 0x0020u
#define RDW_ALLCHILDREN 0x0080u
#define RDW_UPDATENOW 0x0100u
#define RDW_ERASENOW 0x0200u
#define RDW_NOCHILDREN 0x0040u

// WM_PRINTCLIENT's flags: a window that answers it draws its client area into
// the device context it is given (DefWindowProc draws nothing).
#define PRF_CHECKVISIBLE 0x0001u
#define PRF_NONCLIENT 0x0002u
#define PRF_CLIENT 0x0004u
#define PRF_ERASEBKGND 0x0008u
#define PRF_CHILDREN 0x0010u

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// rect in client coordinates, null for the whole client area. A window that
// paints under its children (no WS_CLIPCHILDREN) invalidates them too.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
// Sends WM_PAINT now when the window has something to paint.
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);

// Takes the update region (validating it), sends WM_ERASEBKGND when it was
// invalidated with erasing, and hands out a device context clipped to it.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
