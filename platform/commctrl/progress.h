// The progress bar "msctls_progress32": a position within a range, drawn as
// blocks or, with PBS_SMOOTH, as one bar. Other threads move it by sending
// its messages.
#pragma once

#include "platform/commctrl/common.h"

#define PROGRESS_CLASSW u"msctls_progress32"

#define PBS_SMOOTH 0x01u
#define PBS_VERTICAL 0x04u

// The 16-bit range: LOWORD(lParam) to HIWORD(lParam), both unsigned; returns
// the old range the same way.
#define PBM_SETRANGE (WM_USER + 1)
// Returns the old position; positions are held within the range.
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
// Moves by the step; past the top it starts again from the bottom.
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
// wParam TRUE returns the low end, FALSE the high one; lParam may take a PBRANGE.
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
#define PBM_SETBARCOLOR (WM_USER + 9)
#define CCM_FIRST 0x2000u
#define CCM_SETBKCOLOR (CCM_FIRST + 1)
#define PBM_SETBKCOLOR CCM_SETBKCOLOR

struct PBRANGE {
    int iLow;
    int iHigh;
};
using PPBRANGE = PBRANGE*;
