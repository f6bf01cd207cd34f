// The scroll bar control "SCROLLBAR" (SBS_HORZ, SBS_VERT) and the drawing of every scroll bar.
#include "platform/user/controls/controls.h"
#include "platform/user/controls/look.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

namespace platform::controls {

namespace {

// One per SCROLLBAR window. scroll holds the range, page and position the program set; press
// follows a stylus press from button down until release or loss of capture.
struct BarState : ControlState {
    ScrollState scroll;
    ScrollPress press;
};

bool vertical(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

// Worked out afresh from the client rectangle and the scroll state on each call, so a resize or a
// new range needs no cached layout to be refreshed.
ScrollGeometry geometry(HWND hwnd, const BarState& s)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return scroll_geometry(client, vertical(hwnd), s.scroll);
}

// Sends the code and then SB_ENDSCROLL to the parent, without touching s.scroll: a key moves the
// thumb only if the parent answers by setting a new position.
void report_key(HWND hwnd, const BarState& s, int code)
{
    const UINT message = vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
    HWND parent = GetParent(hwnd);
    SendMessageW(parent, message, MAKEWPARAM(static_cast<WORD>(code), 0), reinterpret_cast<LPARAM>(hwnd));
    // The parent's handler may destroy this window during the first send, so gone is read again
    // before hwnd is used a second time.
    if (!s.gone)
        SendMessageW(parent, message, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(hwnd));
}

void draw(HWND hwnd, BarState& s, HDC dc)
{
    // The bar looks inactive when the window is disabled and also when the scroll state leaves
    // nothing to move.
    draw_scroll_bar(dc, geometry(hwnd, s), s.press.shown_pressed(), IsWindowEnabled(hwnd) && scroll_can_move(s.scroll));
}

LRESULT handle(HWND hwnd, BarState& s, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    // wparam is the redraw flag. A null record leaves the state as it is, and the current position
    // is still returned.
    case SBM_SETSCROLLINFO: {
        auto* info = reinterpret_cast<const SCROLLINFO*>(lparam);
        if (info)
            apply_scroll_info(s.scroll, *info);
        if (wparam)
            InvalidateRect(hwnd, nullptr, FALSE);
        return s.scroll.pos;
    }
    case SBM_GETSCROLLINFO: {
        auto* info = reinterpret_cast<SCROLLINFO*>(lparam);
        if (!info)
            return FALSE;
        read_scroll_info(s.scroll, *info);
        return TRUE;
    }
    case SBM_SETPOS: {
        // Taken before the new position is applied, because SBM_SETPOS answers with the previous
        // one.
        const int old = s.scroll.pos;
        // The mask marks only the position as valid, so the zeros for range and page are not new
        // values. SBM_SETRANGE below does the same with SIF_RANGE.
        SCROLLINFO info { sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, static_cast<int>(wparam), 0 };
        apply_scroll_info(s.scroll, info);
        if (lparam)
            InvalidateRect(hwnd, nullptr, FALSE);
        return old;
    }
    case SBM_GETPOS: return s.scroll.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE, static_cast<int>(wparam), static_cast<int>(lparam), 0, 0, 0 };
        apply_scroll_info(s.scroll, info);
        if (message == SBM_SETRANGEREDRAW)
            InvalidateRect(hwnd, nullptr, FALSE);
        return s.scroll.pos;
    }
    case SBM_GETRANGE:
        // Either pointer may be null when the sender wants only one end of the range.
        if (auto* min = reinterpret_cast<int*>(wparam))
            *min = s.scroll.min;
        if (auto* max = reinterpret_cast<int*>(lparam))
            *max = s.scroll.max;
        return 0;
    case SBM_ENABLE_ARROWS:
        // One flag covers both arrows: ESB_DISABLE_BOTH sets it, and any other value clears it.
        s.scroll.disabled = wparam == ESB_DISABLE_BOTH;
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick taps arrives as a double click. It must
    // start a press as well, or every other fast tap on an arrow would be lost.
    case WM_LBUTTONDBLCLK: {
        if (!IsWindowEnabled(hwnd))
            return 0;
        POINT p { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        if (s.press.begin(hwnd, GetParent(hwnd), vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, hwnd, geometry(hwnd, s),
                s.scroll, p))
            SetCapture(hwnd);
        // begin is given the parent and the scroll message, and the window may be gone by the time
        // it returns; only a living window is invalidated.
        if (!s.gone)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.press.active()) {
            // The GET_X and GET_Y macros keep the sign, which matters under capture: a stylus left
            // of or above the bar gives negative coordinates.
            s.press.move(geometry(hwnd, s), s.scroll, { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) });
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s.press.active()) {
            // Brings the press to the point of release first, so that end works from the last
            // stylus position even if no move message came before it.
            s.press.move(geometry(hwnd, s), s.scroll, { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) });
            s.press.end(s.scroll);
            // ReleaseCapture makes the system send WM_CAPTURECHANGED to this window. The press is
            // ended before that, and the handler there acts only on an active press.
            if (GetCapture() == hwnd)
                ReleaseCapture();
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // lparam is the window gaining the capture. Losing it to another window ends the press
        // here, since no button-up may follow.
        if (s.press.active() && reinterpret_cast<HWND>(lparam) != hwnd) {
            s.press.end(s.scroll);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_TIMER:
        if (wparam == ScrollPress::kTimerId) {
            // The geometry is taken again at each tick because the parent may have moved the thumb
            // since the last one.
            s.press.repeat(geometry(hwnd, s), s.scroll);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_KEYDOWN: {
        int code = scroll_code_for_key(static_cast<UINT>(wparam), vertical(hwnd));
        // A negative code means the key does not scroll a bar of this direction.
        if (code >= 0)
            report_key(hwnd, s, code);
        return 0;
    }
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

}

void register_scroll_bar_class()
{
    register_layer_class(u"SCROLLBAR", control_procedure<BarState, handle, draw>, CS_DBLCLKS, sizeof(void*));
}

// Draws from back to front: the trough, the arrows, the pressed page area, then the thumb. The
// control and the window's own bars both come through here, so a change shows in both.
void draw_scroll_bar(HDC dc, const ScrollGeometry& g, ScrollPart pressed, bool enabled)
{
    look::fill_sys(dc, g.bar, COLOR_SCROLLBAR);
    const UINT inactive = enabled ? 0 : DFCS_INACTIVE;
    // Copies, because DrawFrameControl takes a pointer to a writable RECT and g is const.
    RECT a1 = g.arrow1, a2 = g.arrow2;
    DrawFrameControl(dc, &a1, DFC_SCROLL,
        (g.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive | (pressed == ScrollPart::Arrow1 ? DFCS_PUSHED : 0));
    DrawFrameControl(dc, &a2, DFC_SCROLL,
        (g.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive | (pressed == ScrollPart::Arrow2 ? DFCS_PUSHED : 0));
    if (pressed == ScrollPart::Page1)
        look::fill_sys(dc, g.page1, COLOR_BTNSHADOW);
    if (pressed == ScrollPart::Page2)
        look::fill_sys(dc, g.page2, COLOR_BTNSHADOW);
    // An empty thumb rectangle or a disabled bar leaves the trough without a thumb.
    if (enabled && g.thumb.right > g.thumb.left)
        look::button_face(dc, g.thumb, false);
}

// Coordinates count from the window's top left corner, not from the client area. The layout
// arrives ready-made, so nothing here decides where a part lies.
void paint_non_client(HDC dc, const NonClientLayout& l)
{
    const int k = look::scale();
    const RECT whole { 0, 0, l.size.cx, l.size.cy };
    if (l.border)
        look::frame(dc, whole, GetSysColor(COLOR_WINDOWFRAME), l.border);
    if (l.caption) {
        look::fill_sys(dc, l.caption_rect, l.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        RECT title = l.caption_rect;
        // With a scale of 2 the title starts 8 pixels inside the caption and stops 4 pixels short
        // of the close box; longer text ends in an ellipsis.
        title.left += 4 * k;
        if (l.close_box)
            title.right = l.close_rect.left - 2 * k;
        look::text(dc, l.title, title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS,
            GetSysColor(l.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        if (l.close_box) {
            RECT close = l.close_rect;
            DrawFrameControl(dc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE | (l.close_pressed ? DFCS_PUSHED : 0));
        }
    }
    if (l.vbar)
        draw_scroll_bar(dc, l.vgeometry, l.vpressed, scroll_can_move(l.vscroll));
    if (l.hbar)
        draw_scroll_bar(dc, l.hgeometry, l.hpressed, scroll_can_move(l.hscroll));
    // With both bars shown, the square where they meet belongs to neither and must be filled
    // separately.
    if (l.vbar && l.hbar)
        look::fill_sys(dc, l.corner, COLOR_BTNFACE);
}

}
