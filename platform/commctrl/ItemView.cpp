/*
 * Keeps a view of equal-height rows, its scroll position and its window scroll bars in step, and
 * passes messages it does not handle to the derived control. Moves go through scroll_to, which
 * clamps the target, calls scrolling(), stores the position, updates the bars and invalidates.
 * Changes of rows, size or font go through rows_changed, which clamps the old position again
 * without calling scrolling(). While redraw is off, bars, invalidation and drawing are held back
 * until WM_SETREDRAW turns it on.
 */
#include "platform/commctrl/ItemView.h"

#include "platform/commctrl/Look.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/Scrolling.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"

#include <algorithm>

namespace commctrl {

using platform::controls::scroll_target;

namespace {

void set_bar(HWND hwnd, int bar, int total, int page, int pos) { platform::controls::set_scroll_bar(hwnd, bar, total, page, pos); }

}

HFONT ItemView::font() const { return m_font ? m_font : default_font(); }

int ItemView::row_height() const { return line_height(font()) + 4 * scale(); }

RECT ItemView::client() const
{
    RECT r;
    GetClientRect(hwnd(), &r);
    return r;
}

int ItemView::rows_per_page() const
{
    RECT c = client();
    // Whole rows only: 190 pixels under the header with rows of 18 give 10. A client area shorter
    // than the header gives 0.
    return std::max(0, static_cast<int>(c.bottom - c.top - header_height()) / row_height());
}

int ItemView::max_hscroll() const
{
    RECT c = client();
    return std::max(0, content_width() - static_cast<int>(c.right - c.left));
}

void ItemView::scroll_to(int top, int hscroll)
{
    top = std::clamp(top, 0, max_top());
    hscroll = std::clamp(hscroll, 0, max_hscroll());
    // An unchanged position returns before scrolling(), so a request that moves nothing does not
    // end a label edit in the list view.
    if (top == m_top && hscroll == m_hscroll)
        return;
    scrolling();
    m_top = top;
    m_hscroll = hscroll;
    set_bars();
    invalidate();
}

void ItemView::show_row(int row)
{
    // With top 0 and a page of 10, row 12 gives top 3, so rows 3 to 12 are shown; a row already on
    // the page moves nothing.
    const int page = std::max(1, rows_per_page());
    int top = m_top;
    if (row < top)
        top = row;
    else if (row >= top + page)
        top = row - page + 1;
    scroll_to(top, m_hscroll);
}

void ItemView::rows_changed()
{
    m_top = std::clamp(m_top, 0, max_top());
    m_hscroll = std::clamp(m_hscroll, 0, max_hscroll());
    set_bars();
    invalidate();
}

void ItemView::set_bars()
{
    // Showing or hiding a bar can resize the client area and come back here through WM_SIZE and
    // rows_changed; the flag stops that recursion.
    if (m_setting_bars || !m_redraw)
        return;
    m_setting_bars = true;
    // A bar that comes or goes changes the client area, and with it the other bar's page.
    for (int pass = 0; pass < 3; ++pass) {
        const RECT before = client();
        set_bar(hwnd(), SB_VERT, row_count(), rows_per_page(), m_top);
        set_bar(hwnd(), SB_HORZ, content_width(), static_cast<int>(before.right - before.left), m_hscroll);
        const RECT after = client();
        m_top = std::clamp(m_top, 0, max_top());
        m_hscroll = std::clamp(m_hscroll, 0, max_hscroll());
        if (after.right == before.right && after.bottom == before.bottom)
            break;
    }
    m_setting_bars = false;
}

void ItemView::paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd(), &ps);
    // BeginPaint and EndPaint run even with redraw off, so that the update region is cleared and
    // WM_PAINT does not keep coming.
    if (dc && m_redraw) {
        HGDIOBJ old = SelectObject(dc, font());
        draw(dc);
        if (!gone())
            SelectObject(dc, old);
    }
    EndPaint(hwnd(), &ps);
}

LRESULT ItemView::handle(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: paint(); return 0;
    // Claims the background is erased; draw has to cover it.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: rows_changed(); return 0;
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wparam);
        rows_changed();
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(m_font);
    case WM_SETREDRAW:
        // The window layer holds invalidation back too; the view also skips its bars and painting.
        DefWindowProcW(hwnd(), message, wparam, lparam);
        m_redraw = wparam != 0;
        if (m_redraw) {
            set_bars();
            InvalidateRect(hwnd(), nullptr, TRUE);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_STYLECHANGED:
        invalidate();
        return handle_view(message, wparam, lparam);
    // Arrows and typing move within the view, not between a dialog's controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_VSCROLL:
        scroll_to(scroll_target({ m_top, 1, std::max(1, rows_per_page()), max_top() }, wparam), m_hscroll);
        return 0;
    case WM_HSCROLL: {
        const RECT c = client();
        scroll_to(m_top, scroll_target({ m_hscroll, 8 * scale(), static_cast<int>(c.right - c.left), max_hscroll() }, wparam));
        return 0;
    }
    default: return handle_view(message, wparam, lparam);
    }
}

}
