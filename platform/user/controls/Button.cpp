// The button control "BUTTON": pressed by the stylus (released over it) or by
// Space, it tells its parent BN_CLICKED; check boxes and radio buttons of the
// automatic kinds change their own check first.
#include "platform/user/controls/buttons.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/controls/look.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <algorithm>
#include <string>

namespace platform::controls {

namespace {

// State kept per button beside its window style. The kind of button is not stored here: type_of
// reads it from the style each time, so a BM_SETSTYLE takes effect at once.
struct ButtonState : ControlState {
    UINT check { BST_UNCHECKED };
    bool pushed { false }; // shown pressed
    bool space { false };  // Space holds it
    // Set by BM_SETIMAGE and not freed here; the handle it replaces goes back to the sender.
    HBITMAP image { nullptr };
};

UINT type_of(HWND hwnd) { return style_of(hwnd) & BS_TYPEMASK; }

bool is_radio(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool is_check(UINT type) { return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE; }
bool is_push(UINT type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }

// The one place that changes the check, for clicks and BM_SETCHECK alike. Push buttons, group
// boxes and owner-drawn buttons have none and are left alone.
void set_check(HWND hwnd, ButtonState& s, UINT check)
{
    const UINT type = type_of(hwnd);
    if (!is_radio(type) && !is_check(type))
        return;
    // Two-state kinds take any non-zero value as checked, so BST_INDETERMINATE sent to a
    // BS_CHECKBOX is stored as BST_CHECKED.
    if (type != BS_3STATE && type != BS_AUTO3STATE)
        check = check ? BST_CHECKED : BST_UNCHECKED;
    // The checked radio button of a group is the group's tab stop.
    if (is_radio(type)) {
        const DWORD style = style_of(hwnd);
        SetWindowLongW(hwnd, GWL_STYLE, check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
    }
    if (s.check != check) {
        s.check = check;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

// The other automatic radio buttons of the group lose their check.
void clear_group(HWND hwnd)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    // The walk goes round the group and ends when it comes back to the starting button. Sending
    // BM_SETCHECK runs the other button's own set_check, which also takes away its tab stop.
    for (HWND c = GetNextDlgGroupItem(parent, hwnd, FALSE); c && c != hwnd; c = GetNextDlgGroupItem(parent, c, FALSE)) {
        if (is_window_of_class(c, u"BUTTON") && type_of(c) == BS_AUTORADIOBUTTON)
            SendMessageW(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// Common end of a stylus release, the Space key and BM_CLICK. The check changes before the parent
// is told, so a parent that asks for it while handling BN_CLICKED gets the new value.
void click(HWND hwnd, ButtonState& s)
{
    switch (type_of(hwnd)) {
    case BS_AUTOCHECKBOX: set_check(hwnd, s, s.check ? BST_UNCHECKED : BST_CHECKED); break;
    // Steps unchecked, checked, indeterminate and back: 0, 1, 2, then (2 + 1) % 3 = 0.
    case BS_AUTO3STATE: set_check(hwnd, s, (s.check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
        set_check(hwnd, s, BST_CHECKED);
        clear_group(hwnd);
        break;
    default: break;
    }
    // Kept last, because the parent may destroy the button while handling it; nothing here uses
    // the state afterwards.
    notify_parent(hwnd, s, BN_CLICKED);
}

void set_pushed(HWND hwnd, ButtonState& s, bool pushed)
{
    // Repaints only on a real change, so stylus moves that stay inside the button cost no redraw.
    if (s.pushed != pushed) {
        s.pushed = pushed;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

UINT text_format(DWORD style, UINT type, bool centred_default)
{
    UINT f = DT_NOPREFIX;
    // BS_CENTER is the BS_LEFT and BS_RIGHT bits together, so it serves as the mask too. With
    // neither bit set, push buttons centre their text and check boxes and radio buttons start it
    // at the left.
    switch (style & BS_CENTER) {
    case BS_LEFT: f |= DT_LEFT; break;
    case BS_RIGHT: f |= DT_RIGHT; break;
    case BS_CENTER: f |= DT_CENTER; break;
    default: f |= centred_default ? DT_CENTER : DT_LEFT; break;
    }
    (void)type;
    if (style & BS_MULTILINE)
        f |= DT_WORDBREAK;
    else
        f |= DT_SINGLELINE | DT_VCENTER;
    return f;
}

// The text of a multi-line button stands in the middle of its area, as one line does.
void draw_label(HDC dc, const std::u16string& text, RECT r, UINT format, COLORREF colour, HFONT font)
{
    if (format & DT_WORDBREAK) {
        // DT_CALCRECT overwrites the rectangle it is given, so a copy is measured, with the same
        // font selected as the drawing uses, or the height would be wrong.
        RECT measure = r;
        HGDIOBJ old = SelectObject(dc, font ? font : look::dialog_font());
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure, format | DT_CALCRECT);
        SelectObject(dc, old);
        const int h = measure.bottom - measure.top;
        // In an area 40 high, text 24 high starts 8 lower. Text taller than the area starts at its
        // top instead of above it.
        r.top += std::max(0, (r.bottom - r.top - h) / 2);
    }
    look::text(dc, text, r, format, colour, font);
}

// The parent chooses the background and text colour of check boxes, radio buttons and group boxes.
COLORREF background(HWND hwnd, HDC dc, const RECT& r, UINT message, bool fill = true)
{
    HBRUSH brush = parent_colours(hwnd, GetParent(hwnd), dc, message, COLOR_BTNTEXT, COLOR_STATIC);
    // A push-like check box asks with WM_CTLCOLORBTN and gets no fill, as its face is drawn over
    // the area anyway.
    if (fill && message == WM_CTLCOLORSTATIC)
        fill_background(dc, r, brush, COLOR_STATIC);
    return GetTextColor(dc);
}

// Paints the whole button from its style and state. The kinds are tried in turn, owner-drawn,
// group box, push-like, and each branch returns; what is left is drawn as a check box or radio
// button.
void draw(HWND hwnd, ButtonState& s, HDC dc)
{
    const int k = look::scale();
    const DWORD style = style_of(hwnd);
    const UINT type = style & BS_TYPEMASK;
    const bool enabled = IsWindowEnabled(hwnd);
    const bool focused = GetFocus() == hwnd;
    RECT r;
    GetClientRect(hwnd, &r);
    const std::u16string text = window_text(hwnd);

    if (type == BS_OWNERDRAW) {
        DRAWITEMSTRUCT d {};
        d.CtlType = ODT_BUTTON;
        d.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        d.itemState = (s.pushed ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        d.hwndItem = hwnd;
        d.hDC = dc;
        d.rcItem = r;
        // The parent draws everything, the focus mark included; it learns of both from itemState.
        draw_by_owner(GetParent(hwnd), d);
        return;
    }

    if (type == BS_GROUPBOX) {
        // Only the label is filled: the controls inside the frame show through.
        const COLORREF chosen = background(hwnd, dc, r, WM_CTLCOLORSTATIC, false);
        const COLORREF ink = enabled ? chosen : GetSysColor(COLOR_GRAYTEXT);
        const SIZE t = look::text_size(text, s.font);
        RECT frame = r;
        // The frame starts at half the text height, so its top line runs through the middle of the
        // label: 8 down for text 16 high.
        frame.top += t.cy / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (!text.empty()) {
            // The label is 2 * k wider than its text, leaving k on each side. With k = 1 and text
            // 50 wide it spans 6 to 58 and the text starts at 7. A long label is cut 6 * k before
            // the right edge.
            RECT label { r.left + 6 * k, r.top, std::min(r.right - 6 * k, r.left + 8 * k + t.cx), r.top + t.cy };
            const COLORREF back = GetBkColor(dc);
            look::fill(dc, label, back);
            label.left += k;
            look::text(dc, text, label, DT_LEFT | DT_TOP | DT_SINGLELINE, ink, s.font);
        }
        return;
    }

    const bool push_like = is_push(type) || (style & BS_PUSHLIKE);
    if (push_like) {
        if (!is_push(type))
            background(hwnd, dc, r, WM_CTLCOLORBTN);
        // A push-like check box or radio button stays down while checked; a plain push button is
        // down only while pressed.
        const bool down = s.pushed || (!is_push(type) && s.check == BST_CHECKED);
        RECT face = r;
        if (type == BS_DEFPUSHBUTTON) {
            // The default button: a second dark ring around the face.
            look::frame(dc, r, GetSysColor(COLOR_WINDOWFRAME), k);
            // Drawn at full size, the face would cover the ring.
            InflateRect(&face, -k, -k);
        }
        look::button_face(dc, face, down);
        RECT label = face;
        InflateRect(&label, -2 * k, -k);
        if (down)
            OffsetRect(&label, k, k);
        const COLORREF ink = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        // With BS_BITMAP but no image set yet, the text is shown instead.
        if ((style & BS_BITMAP) && s.image)
            draw_bitmap(dc, s.image, face, true, down ? k : 0);
        else
            draw_label(dc, text, label, text_format(style, type, true), ink, s.font);
        if (focused) {
            RECT f = face;
            InflateRect(&f, -3 * k, -3 * k);
            DrawFocusRect(dc, &f);
        }
        return;
    }

    // A check box or radio button: the box at one side, the text beside it.
    const COLORREF chosen = background(hwnd, dc, r, WM_CTLCOLORSTATIC);
    const int side = 12 * k;
    // Centres the box vertically: with k = 1 in a button 20 high, the 12-high box starts at 4.
    const int top = r.top + (r.bottom - r.top - side) / 2;
    const bool left_text = (style & BS_LEFTTEXT) != 0;
    RECT box { left_text ? r.right - side : r.left, top, left_text ? r.right : r.left + side, top + side };
    UINT state = is_radio(type) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (s.check == BST_CHECKED)
        state |= DFCS_CHECKED;
    // The third state is drawn as a check mark in the inactive look.
    if (s.check == BST_INDETERMINATE)
        state |= DFCS_CHECKED | DFCS_INACTIVE;
    if (s.pushed)
        state |= DFCS_PUSHED;
    if (!enabled)
        state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &box, DFC_BUTTON, state);
    RECT label = r;
    if (left_text)
        label.right = box.left - 4 * k;
    else
        label.left = box.right + 4 * k;
    const COLORREF ink = enabled ? chosen : GetSysColor(COLOR_GRAYTEXT);
    draw_label(dc, text, label, text_format(style, type, false), ink, s.font);
    if (focused && !text.empty()) {
        const SIZE t = look::text_size(text, s.font);
        // The focus mark surrounds the text, not the box, with k to spare. With k = 1, text 14
        // high in a button 20 high gives a mark from 2 to 18.
        RECT f { label.left - k, r.top + (r.bottom - r.top - t.cy) / 2 - k, 0, 0 };
        f.right = std::min(label.right, f.left + t.cx + 2 * k);
        f.bottom = std::min(r.bottom, f.top + t.cy + 2 * k);
        DrawFocusRect(dc, &f);
    }
}

LRESULT handle(HWND hwnd, ButtonState& s, UINT message, WPARAM wparam, LPARAM lparam)
{
    const UINT type = type_of(hwnd);
    switch (message) {
    case WM_CREATE:
        if (type == BS_GROUPBOX)
            set_see_through(hwnd, true);
        return 0;
    case WM_GETDLGCODE:
        switch (type) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX)
            return 0;
        if (take_stylus(hwnd, s))
            set_pushed(hwnd, s, true);
        return 0;
    case WM_MOUSEMOVE:
        // While the stylus is held, the face follows it: it comes up when the stylus slides off
        // and goes down again when it returns.
        if (s.tracking) {
            RECT r;
            GetClientRect(hwnd, &r);
            set_pushed(hwnd, s, PtInRect(&r, { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) }) != FALSE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (let_stylus_go(hwnd, s)) {
            RECT r;
            GetClientRect(hwnd, &r);
            const bool inside = PtInRect(&r, { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) }) != FALSE;
            // The face comes up before the click is told, so a parent that opens a dialog in
            // answer does not leave it looking pressed. A release outside only lifts it.
            set_pushed(hwnd, s, false);
            if (inside)
                click(hwnd, s);
        }
        return 0;
    // Losing the capture ends the press without a click.
    case WM_CAPTURECHANGED: set_pushed(hwnd, s, false); return 0;
    case WM_KEYDOWN:
        if (wparam == VK_SPACE && type != BS_GROUPBOX) {
            s.space = true;
            set_pushed(hwnd, s, true);
        }
        return 0;
    case WM_KEYUP:
        // The click comes on release, and only if the press was seen here too; a Space pressed
        // elsewhere and let go here does nothing.
        if (wparam == VK_SPACE && s.space) {
            s.space = false;
            set_pushed(hwnd, s, false);
            click(hwnd, s);
        }
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled(hwnd))
            click(hwnd, s);
        return 0;
    case BM_GETCHECK: return s.check;
    // Tells the parent nothing and leaves the rest of a radio group as it is; only a click clears
    // the others.
    case BM_SETCHECK: set_check(hwnd, s, static_cast<UINT>(wparam)); return 0;
    case BM_GETSTATE:
        return s.check | (s.pushed ? BST_PUSHED : 0u) | (GetFocus() == hwnd ? BST_FOCUS : 0u);
    case BM_SETSTATE: set_pushed(hwnd, s, wparam != 0); return 0;
    case BM_SETSTYLE:
        // Replaces the low 16 bits, where the button styles are, and keeps the general window
        // styles above them: 0x50010000 with a new style of 1 becomes 0x50010001.
        SetWindowLongW(hwnd, GWL_STYLE, (style_of(hwnd) & ~0xFFFFu) | (static_cast<DWORD>(wparam) & 0xFFFFu));
        if (lparam)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_SETIMAGE: {
        HBITMAP old = s.image;
        s.image = reinterpret_cast<HBITMAP>(lparam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(s.image);
    case WM_SETFOCUS:
        if (is_push(type))
            show_default_ring(GetParent(hwnd), hwnd);
        focus_moved(hwnd, s, GetParent(hwnd), BN_SETFOCUS, (style_of(hwnd) & BS_NOTIFY) != 0);
        return 0;
    case WM_KILLFOCUS:
        // Focus lost while Space is down cancels the press: the flag is cleared, so the later
        // key-up cannot click.
        if (s.space) {
            s.space = false;
            set_pushed(hwnd, s, false);
        }
        // For this message wparam is the window gaining the focus, which may be null.
        if (is_push(type))
            show_default_ring(GetParent(hwnd), reinterpret_cast<HWND>(wparam));
        focus_moved(hwnd, s, GetParent(hwnd), BN_KILLFOCUS, (style_of(hwnd) & BS_NOTIFY) != 0);
        return 0;
    case WM_SETTEXT: return set_text_and_redraw(hwnd, wparam, lparam);
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

}

void register_button_class()
{
    register_layer_class(u"BUTTON", control_procedure<ButtonState, handle, draw>, 0, sizeof(void*));
}

}
