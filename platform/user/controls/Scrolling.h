// How the list box, the list view and the tree view scroll: the position a scroll-bar code
// asks for, in the control's own units (rows or pixels), and the window scroll
// bars kept in step with the view.
#pragma once

#include "platform/core/windef.h"
#include "platform/user/scroll.h"

namespace platform::controls {

struct ScrollAxis {
    int pos { 0 };
    int line { 1 };
    int page { 1 };
    int max_pos { 0 }; // the last position at which the end still fills the view
};

// The new position for the code of WM_xSCROLL's wParam (thumb: its high word).
int scroll_target(const ScrollAxis& axis, WPARAM wparam);

// Sets the window's bar (SB_HORZ or SB_VERT) to show positions 0 .. total - 1
// with page of them in view from pos; the bar comes and goes with the need.
// Without redraw the bar is drawn at the window's next paint.
void set_scroll_bar(HWND hwnd, int bar, int total, int page, int pos, bool redraw = true);

}
