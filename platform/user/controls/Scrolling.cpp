/*
 * Turns a scroll-bar code into a position within the view's limits, and writes a view's extent to
 * a window's bar; neither function keeps state, so the caller stores the position.
 */
#include "platform/user/controls/Scrolling.h"

#include <algorithm>

namespace platform::controls {

int scroll_target(const ScrollAxis& a, WPARAM wparam)
{
    int to = a.pos;
    switch (LOWORD(static_cast<DWORD_PTR>(wparam))) {
    case SB_LINEUP: to = a.pos - a.line; break;
    case SB_LINEDOWN: to = a.pos + a.line; break;
    // A page of 0 still moves by 1.
    case SB_PAGEUP: to = a.pos - std::max(1, a.page); break;
    case SB_PAGEDOWN: to = a.pos + std::max(1, a.page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: to = HIWORD(static_cast<DWORD_PTR>(wparam)); break;
    case SB_TOP: to = 0; break;
    case SB_BOTTOM: to = a.max_pos; break;
    default: break;
    }
    // The inner max keeps the upper bound from dropping below 0, as std::clamp requires. With pos
    // 95, page 10 and max_pos 97, page down gives 105, cut to 97.
    return std::clamp(to, 0, std::max(0, a.max_pos));
}

void set_scroll_bar(HWND hwnd, int bar, int total, int page, int pos, bool redraw)
{
    // The range ends at the last index: a total of 100 gives 0 to 99, and a total of 0 gives 0 to
    // 0.
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, total - 1),
        static_cast<UINT>(std::max(0, page)), pos, 0 };
    SetScrollInfo(hwnd, bar, &info, redraw ? TRUE : FALSE);
}

}
