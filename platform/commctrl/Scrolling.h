// How the list view and the tree view answer WM_VSCROLL and WM_HSCROLL: the
// position a scroll-bar code asks for, in the control's own units (rows or
// pixels).
#pragma once

#include "platform/core/windef.h"

#ifndef SB_LINEUP
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#endif

namespace commctrl {

struct ScrollAxis {
    int pos { 0 };
    int line { 1 };
    int page { 1 };
    int max_pos { 0 }; // the last position at which the end still fills the view
};

// The new position for the code of WM_xSCROLL's wParam (thumb: its high word).
int scroll_target(const ScrollAxis& axis, WPARAM wparam);

}
