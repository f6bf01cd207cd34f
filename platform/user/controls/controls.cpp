/*
 * Common steps that the standard controls' message handlers take: reading a window's text, holding
 * and releasing the stylus, reporting focus changes, and painting backgrounds, owner-drawn items
 * and bitmaps. A press goes through take_stylus, which sets tracking, and let_stylus_go clears it
 * at the lift; control_procedure clears it too when the capture is lost. Moving or reporting the
 * focus can run a handler that destroys the control, so a caller must stop when take_stylus or
 * focus_moved answers false.
 */
#include "platform/user/controls/controls.h"

#include "platform/gdi/gdi.h"
#include "platform/user/controls/look.h"
#include "platform/user/input.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

namespace platform::controls {

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

std::u16string window_text(HWND hwnd)
{
    // The extra place is for the terminating null, which GetWindowTextW counts in its capacity:
    // "OK" needs 3, and the 2 characters copied then set the final length.
    std::u16string t(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    t.resize(static_cast<size_t>(GetWindowTextW(hwnd, t.data(), static_cast<int>(t.size()))));
    return t;
}

LRESULT set_text_and_redraw(HWND hwnd, WPARAM wparam, LPARAM lparam)
{
    const LRESULT r = DefWindowProcW(hwnd, WM_SETTEXT, wparam, lparam);
    InvalidateRect(hwnd, nullptr, FALSE);
    return r;
}

bool take_stylus(HWND hwnd, ControlState& s, bool take_focus)
{
    if (take_focus) {
        SetFocus(hwnd);
        if (s.gone)
            return false;
    }
    SetCapture(hwnd);
    s.tracking = true;
    return true;
}

bool let_stylus_go(HWND hwnd, ControlState& s)
{
    if (!s.tracking)
        return false;
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise pass through
    // control_procedure to Handle as a press cut off.
    s.tracking = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    return true;
}

bool focus_moved(HWND hwnd, ControlState& s, HWND to, UINT code, bool tell)
{
    InvalidateRect(hwnd, nullptr, FALSE);
    return !tell || notify(to, hwnd, s, code);
}

HBRUSH parent_colours(HWND hwnd, HWND to, HDC dc, UINT message, int text_colour, int back_colour)
{
    SetTextColor(dc, GetSysColor(text_colour));
    SetBkColor(dc, GetSysColor(back_colour));
    if (!to)
        return nullptr;
    return reinterpret_cast<HBRUSH>(SendMessageW(to, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
}

void fill_background(HDC dc, const RECT& r, HBRUSH brush, int back_colour)
{
    if (brush)
        FillRect(dc, &r, brush);
    else
        look::fill_sys(dc, r, back_colour);
}

void draw_by_owner(HWND to, DRAWITEMSTRUCT item)
{
    item.itemAction = ODA_DRAWENTIRE;
    if (to)
        SendMessageW(to, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

bool draw_bitmap(HDC dc, HBITMAP image, const RECT& r, bool centred, int shift)
{
    BITMAP bm {};
    if (!image || !GetObjectW(image, sizeof bm, &bm))
        return false;
    int x = r.left + shift, y = r.top + shift;
    if (centred) {
        // A bitmap 8 wide in an r 40 wide starts 16 in; one wider than r gets a negative offset
        // and sticks out on both sides.
        x += (r.right - r.left - bm.bmWidth) / 2;
        y += (r.bottom - r.top - bm.bmHeight) / 2;
    }
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, image);
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
    return true;
}

}
