// The combo box "COMBOBOX": a face showing the chosen row (CBS_DROPDOWNLIST)
// or an edit box (CBS_DROPDOWN) with an arrow button, over a list box that
// drops below it. The rows live in the dropped list, a hidden pop-up while
// the box is closed; the box's height in its template is the dropped height.
//
// A row is chosen when the stylus is lifted over the dropped list, by Enter,
// or by a key that steps the closed box: the box then tells CBN_SELENDOK and,
// when the row is another, CBN_SELCHANGE right after it; a dropped list that
// closes tells CBN_CLOSEUP last. Escape, a press outside the list and losing
// the focus while the list is down cancel (CBN_SELENDCANCEL): the row before
// comes back, and a choice already told stays.
#include "platform/user/controls/buttons.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/controls/look.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/controls/edit.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

namespace platform::controls {

namespace {

// Posted by the window layer when the stylus goes down outside the dropped list.
constexpr UINT kComboOutsidePress = 0x03FC;
constexpr int kEditId = 1001;

struct ComboState : ControlState {
    HWND list { nullptr };
    HWND edit { nullptr };
    int dropped_height { 0 };
    bool dropped { false };
    int sel_at_drop { -1 };
    bool setting_text { false }; // the box writes its edit: no CBN_EDITCHANGE for that
    bool bar { false };          // WS_VSCROLL: the dropped list's, not the box's
    bool sizing { false };
};

bool editable(HWND hwnd) { return (style_of(hwnd) & 3u) == CBS_DROPDOWN; }

int face_height() { return look::text_size(u"").cy + 6 * look::scale(); }

RECT button_rect(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    const int k = look::scale();
    return { r.right - 2 * k - 13 * k, r.top + 2 * k, r.right - 2 * k, r.bottom - 2 * k };
}

int current(const ComboState& s) { return static_cast<int>(SendMessageW(s.list, LB_GETCURSEL, 0, 0)); }

std::u16string row_text(const ComboState& s, int i)
{
    const LRESULT n = SendMessageW(s.list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n < 0)
        return {};
    std::u16string t(static_cast<size_t>(n) + 1, u'\0');
    SendMessageW(s.list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t.data()));
    t.resize(static_cast<size_t>(n));
    return t;
}

// The face shows the current row; an editable box's edit takes its text (and
// is emptied when no row is chosen and clear_without_row says so).
void show_choice(HWND hwnd, ComboState& s, bool clear_without_row = false)
{
    if (s.edit) {
        const int i = current(s);
        if (i >= 0 || clear_without_row) {
            const std::u16string t = i >= 0 ? row_text(s, i) : std::u16string();
            s.setting_text = true;
            SetWindowTextW(s.edit, t.c_str());
            s.setting_text = false;
            SendMessageW(s.edit, EM_SETSEL, 0, -1);
        }
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

// CBN_SELENDOK, and CBN_SELCHANGE after it when the row is not the one before.
// False when the box was destroyed meanwhile.
bool tell_choice(HWND hwnd, ComboState& s, int before)
{
    show_choice(hwnd, s);
    if (!notify_parent(hwnd, s, CBN_SELENDOK))
        return false;
    return current(s) == before || notify_parent(hwnd, s, CBN_SELCHANGE);
}

void drop(HWND hwnd, ComboState& s)
{
    if (s.dropped || !IsWindowEnabled(hwnd))
        return;
    if (!notify_parent(hwnd, s, CBN_DROPDOWN))
        return;
    if (!s.edit && GetFocus() != hwnd) {
        SetFocus(hwnd);
        if (s.gone)
            return;
    }
    RECT r;
    GetWindowRect(hwnd, &r);
    const int rows = static_cast<int>(SendMessageW(s.list, LB_GETCOUNT, 0, 0));
    const int row_height = static_cast<int>(SendMessageW(s.list, LB_GETITEMHEIGHT, 0, 0));
    const int border = 2;
    // As high as the template asks, but no higher than the rows need.
    int h = std::max(row_height + border, std::min(s.dropped_height, std::max(1, rows) * row_height + border));
    const RECT area = work_area();
    int y = r.bottom;
    if (y + h > area.bottom) {
        if (r.top - h >= area.top)
            y = r.top - h;
        else
            h = area.bottom - y;
    }
    SetWindowPos(s.list, HWND_TOP, r.left, y, r.right - r.left, h, SWP_NOACTIVATE);
    s.sel_at_drop = current(s);
    if (s.sel_at_drop >= 0)
        SendMessageW(s.list, LB_SETCURSEL, static_cast<WPARAM>(s.sel_at_drop), 0);
    s.dropped = true;
    ShowWindow(s.list, SW_SHOWNA);
    watch_outside_presses(s.list, hwnd, kComboOutsidePress);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Closes the dropped list, keeping the row chosen in it (keep) or going back
// to the one before. The box is closed before it tells anything, so that what
// its parent does meanwhile (moving the focus, a dialog) finds it closed.
void close_up(HWND hwnd, ComboState& s, bool keep)
{
    if (!s.dropped)
        return;
    s.dropped = false;
    end_outside_press_watch(s.list);
    ShowWindow(s.list, SW_HIDE);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (keep) {
        if (!tell_choice(hwnd, s, s.sel_at_drop))
            return;
    } else {
        if (current(s) != s.sel_at_drop)
            SendMessageW(s.list, LB_SETCURSEL, static_cast<WPARAM>(s.sel_at_drop), 0);
        show_choice(hwnd, s);
        if (!notify_parent(hwnd, s, CBN_SELENDCANCEL))
            return;
    }
    notify_parent(hwnd, s, CBN_CLOSEUP);
}

void draw(HWND hwnd, ComboState& s, HDC dc)
{
    const int k = look::scale();
    RECT r;
    GetClientRect(hwnd, &r);
    const bool enabled = IsWindowEnabled(hwnd);
    RECT field = r;
    look::fill_sys(dc, r, enabled ? COLOR_WINDOW : COLOR_STATIC);
    DrawEdge(dc, &field, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    RECT button = button_rect(hwnd);
    DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (s.dropped ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
    if (s.edit)
        return;
    field.right = button.left;
    const int i = current(s);
    const bool focused = GetFocus() == hwnd && !s.dropped;
    RECT band = field;
    InflateRect(&band, -k, -k);
    if (focused)
        look::fill_sys(dc, band, COLOR_HIGHLIGHT);
    if (i >= 0) {
        if (style_of(hwnd) & CBS_OWNERDRAWFIXED) {
            DRAWITEMSTRUCT d {};
            d.CtlType = ODT_COMBOBOX;
            d.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
            d.itemID = static_cast<UINT>(i);
            d.itemState = (focused ? ODS_SELECTED | ODS_FOCUS : 0) | ODS_COMBOBOXEDIT | (enabled ? 0 : ODS_DISABLED);
            d.hwndItem = hwnd;
            d.hDC = dc;
            d.rcItem = band;
            d.itemData = static_cast<ULONG_PTR>(SendMessageW(s.list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
            draw_by_owner(GetParent(hwnd), d);
            return;
        }
        RECT text = band;
        text.left += 2 * k;
        look::text(dc, row_text(s, i), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS,
            GetSysColor(!enabled ? COLOR_GRAYTEXT : focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT), s.font);
    }
}

// The box's item messages are the list's, one for one.
UINT list_message(UINT message)
{
    switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_GETITEMHEIGHT: return LB_GETITEMHEIGHT;
    default: return 0;
    }
}

// Keys that choose and drop: F4 and Alt+Down drop or close; Enter and Escape
// close; the arrows and page keys step the closed box or move in the list.
void on_key(HWND hwnd, ComboState& s, WPARAM vk, LPARAM lparam)
{
    switch (vk) {
    case VK_F4: s.dropped ? close_up(hwnd, s, true) : drop(hwnd, s); return;
    case VK_RETURN: close_up(hwnd, s, true); return;
    case VK_ESCAPE: close_up(hwnd, s, false); return;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        if (!s.dropped && vk == VK_DOWN && GetKeyState(VK_MENU) < 0) {
            drop(hwnd, s);
            return;
        }
        if (s.edit && !s.dropped && (vk == VK_HOME || vk == VK_END))
            return; // the edit's own
        SendMessageW(s.list, WM_KEYDOWN, vk, lparam);
        return;
    default: return;
    }
}

bool combo_key(WPARAM vk)
{
    switch (vk) {
    case VK_F4:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: return true;
    default: return false;
    }
}

// The edit class's own procedure, under that of the boxes' edits.
std::atomic<WNDPROC> g_edit_class_procedure { nullptr };

// The edit of an editable box: the keys that step or drop the list go to the box.
LRESULT edit_procedure(HWND edit, UINT message, WPARAM wparam, LPARAM lparam)
{
    const WNDPROC own = g_edit_class_procedure.load();
    const auto s = state_of<ComboState>(GetParent(edit));
    if (!s)
        return CallWindowProcW(own, edit, message, wparam, lparam);
    switch (message) {
    case WM_KEYDOWN:
        if (combo_key(wparam) || (s->dropped && (wparam == VK_RETURN || wparam == VK_ESCAPE))) {
            on_key(GetParent(edit), *s, wparam, lparam);
            return 0;
        }
        break;
    case WM_GETDLGCODE: {
        LRESULT code = CallWindowProcW(own, edit, message, wparam, lparam);
        auto* msg = reinterpret_cast<const MSG*>(lparam);
        if (s->dropped && msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    default: break;
    }
    return CallWindowProcW(own, edit, message, wparam, lparam);
}

LRESULT on_create(HWND hwnd, ComboState& s, const CREATESTRUCTW& cs)
{
    const DWORD style = style_of(hwnd);
    s.list = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOPMOST, u"LISTBOX", u"",
        WS_POPUP | WS_BORDER | (s.bar ? WS_VSCROLL : 0u) | LBS_NOINTEGRALHEIGHT, 0, 0, cs.cx, 10, hwnd, nullptr, nullptr,
        nullptr);
    if (!s.list)
        return -1;
    set_list_combo(s.list, hwnd);
    // The owner-drawn styles only now, so that the list measures nothing of its own.
    DWORD list_style = 0;
    if (style & CBS_OWNERDRAWFIXED)
        list_style |= LBS_OWNERDRAWFIXED | ((style & CBS_HASSTRINGS) ? LBS_HASSTRINGS : 0);
    if (style & CBS_SORT)
        list_style |= LBS_SORT;
    if (list_style)
        SetWindowLongW(s.list, GWL_STYLE, GetWindowLongW(s.list, GWL_STYLE) | list_style);
    const int face = face_height();
    s.dropped_height = std::max(0, cs.cy - face);
    if (style & CBS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT m { ODT_COMBOBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, 0,
            static_cast<UINT>(SendMessageW(s.list, LB_GETITEMHEIGHT, 0, 0)), 0 };
        SendMessageW(GetParent(hwnd), WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
        SendMessageW(s.list, LB_SETITEMHEIGHT, 0, MAKELPARAM(static_cast<WORD>(m.itemHeight), 0));
    }
    SetWindowPos(hwnd, nullptr, 0, 0, cs.cx, face, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (editable(hwnd)) {
        const int k = look::scale();
        RECT b = button_rect(hwnd);
        s.edit = CreateWindowExW(0, u"EDIT", cs.lpszName, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 2 * k, 2 * k,
            b.left - 2 * k, face - 4 * k, hwnd, reinterpret_cast<HMENU>(kEditId), nullptr, nullptr);
        if (s.edit)
            g_edit_class_procedure.store(reinterpret_cast<WNDPROC>(
                SetWindowLongW(s.edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(edit_procedure))));
    }
    return 0;
}

// What the dropped list and the edit report.
void on_command(HWND hwnd, ComboState& s, WPARAM wparam, LPARAM lparam)
{
    const HWND from = reinterpret_cast<HWND>(lparam);
    const UINT code = HIWORD(static_cast<DWORD>(wparam));
    if (from == s.list && code == LBN_SELCHANGE) {
        // In the dropped list the row is only pointed at; a key on the closed box chooses it.
        if (!s.dropped)
            tell_choice(hwnd, s, -2);
        return;
    }
    if (!s.edit || from != s.edit || s.setting_text)
        return;
    switch (code) {
    case EN_CHANGE: notify_parent(hwnd, s, CBN_EDITCHANGE); return;
    case EN_UPDATE: notify_parent(hwnd, s, CBN_EDITUPDATE); return;
    case EN_SETFOCUS: notify_parent(hwnd, s, CBN_SETFOCUS); return;
    case EN_KILLFOCUS:
        close_up(hwnd, s, false);
        if (!s.gone)
            notify_parent(hwnd, s, CBN_KILLFOCUS);
        return;
    default: return;
    }
}

LRESULT get_text(HWND hwnd, ComboState& s, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (s.edit)
        return SendMessageW(s.edit, message, wparam, lparam);
    (void)hwnd;
    const int i = current(s);
    const std::u16string t = i >= 0 ? row_text(s, i) : std::u16string();
    if (message == WM_GETTEXTLENGTH)
        return static_cast<LRESULT>(t.size());
    auto* out = reinterpret_cast<LPWSTR>(lparam);
    if (!out || wparam == 0)
        return 0;
    const size_t n = std::min(t.size(), static_cast<size_t>(wparam) - 1);
    std::copy_n(t.begin(), n, out);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

// The CB_ messages the box answers itself (the others are the list's).
LRESULT item_message(HWND hwnd, ComboState& s, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case CB_RESETCONTENT:
        SendMessageW(s.list, LB_RESETCONTENT, 0, 0);
        show_choice(hwnd, s, true);
        return CB_OKAY;
    case CB_GETCURSEL: return current(s);
    case CB_SETCURSEL: {
        const LRESULT r = SendMessageW(s.list, LB_SETCURSEL, wparam, 0);
        show_choice(hwnd, s, true);
        return r;
    }
    case CB_SELECTSTRING: {
        const LRESULT r = SendMessageW(s.list, LB_SELECTSTRING, wparam, lparam);
        show_choice(hwnd, s);
        return r;
    }
    case CB_SHOWDROPDOWN:
        if (wparam)
            drop(hwnd, s);
        else
            close_up(hwnd, s, true);
        return TRUE;
    case CB_GETDROPPEDSTATE: return s.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* out = reinterpret_cast<RECT*>(lparam);
        if (!out)
            return CB_ERR;
        GetWindowRect(hwnd, out);
        out->bottom += s.dropped_height;
        return CB_OKAY;
    }
    case CB_SETITEMHEIGHT:
        if (static_cast<INT_PTR>(wparam) >= 0)
            SendMessageW(s.list, LB_SETITEMHEIGHT, 0, lparam);
        return CB_OKAY;
    case CB_LIMITTEXT: return s.edit ? SendMessageW(s.edit, EM_LIMITTEXT, wparam, 0) : TRUE;
    case CB_GETEDITSEL: return s.edit ? SendMessageW(s.edit, EM_GETSEL, wparam, lparam) : CB_ERR;
    case CB_SETEDITSEL:
        return s.edit ? SendMessageW(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(static_cast<DWORD>(lparam)))),
                            static_cast<LPARAM>(static_cast<SHORT>(HIWORD(static_cast<DWORD>(lparam)))))
                      : CB_ERR;
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

LRESULT handle(HWND hwnd, ComboState& s, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (UINT forwarded = list_message(message))
        return s.list ? SendMessageW(s.list, forwarded, wparam, lparam) : CB_ERR;
    if (message >= CB_GETEDITSEL && message <= CB_FINDSTRINGEXACT)
        return item_message(hwnd, s, message, wparam, lparam);
    switch (message) {
    case WM_NCCREATE: {
        const DWORD style = style_of(hwnd);
        s.bar = (style & WS_VSCROLL) != 0;
        SetWindowLongW(hwnd, GWL_STYLE, style & ~(WS_VSCROLL | WS_HSCROLL));
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    case WM_CREATE: return on_create(hwnd, s, *reinterpret_cast<CREATESTRUCTW*>(lparam));
    case WM_SIZE: {
        // A height given to the box is its dropped height; the box itself keeps its face's.
        const int face = face_height();
        const int h = HIWORD(static_cast<DWORD>(lparam));
        if (h != face && !s.sizing) {
            s.dropped_height = std::max(0, h - face);
            s.sizing = true;
            SetWindowPos(hwnd, nullptr, 0, 0, LOWORD(static_cast<DWORD>(lparam)), face,
                SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            s.sizing = false;
        }
        if (s.edit) {
            const int k = look::scale();
            const RECT b = button_rect(hwnd);
            MoveWindow(s.edit, 2 * k, 2 * k, b.left - 2 * k, face - 4 * k, TRUE);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_DESTROY:
        if (s.list) {
            end_outside_press_watch(s.list);
            if (IsWindow(s.list))
                DestroyWindow(s.list);
        }
        s.list = nullptr;
        return 0;
    case WM_GETDLGCODE: {
        // The dropped box keeps Enter and Escape, which close it, from the dialog.
        auto* msg = reinterpret_cast<const MSG*>(lparam);
        const bool closing_key
            = msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE);
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropped && closing_key ? DLGC_WANTMESSAGE : 0u);
    }
    case kComboListChosen: close_up(hwnd, s, wparam != 0); return 0;
    case kComboOutsidePress: close_up(hwnd, s, false); return 0;
    case WM_COMMAND: on_command(hwnd, s, wparam, lparam); return 0;
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_DRAWITEM:
        // The rows' colours and owner drawing are the box's parent's.
        return SendMessageW(GetParent(hwnd), message, wparam, lparam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const RECT button = button_rect(hwnd);
        if (s.dropped)
            close_up(hwnd, s, true);
        else if (!s.edit || PtInRect(&button, { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) }))
            drop(hwnd, s);
        return 0;
    }
    case WM_KEYDOWN: on_key(hwnd, s, wparam, lparam); return 0;
    case WM_CHAR:
        if (!s.edit)
            SendMessageW(s.list, WM_CHAR, wparam, lparam);
        return 0;
    case WM_SETFOCUS:
        if (s.edit) {
            SetFocus(s.edit);
            SendMessageW(s.edit, EM_SETSEL, 0, -1);
        } else {
            focus_moved(hwnd, s, GetParent(hwnd), CBN_SETFOCUS, true);
        }
        return 0;
    case WM_KILLFOCUS:
        // The focus leaving the box's edit for the box itself is no loss.
        if (!s.edit) {
            close_up(hwnd, s, false);
            if (s.gone)
                return 0;
            focus_moved(hwnd, s, GetParent(hwnd), CBN_KILLFOCUS, true);
        }
        return 0;
    case WM_SETTEXT:
        if (s.edit)
            return SendMessageW(s.edit, WM_SETTEXT, wparam, lparam);
        return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return get_text(hwnd, s, message, wparam, lparam);
    case WM_SETFONT:
        SendMessageW(s.list, WM_SETFONT, wparam, FALSE);
        if (s.edit)
            SendMessageW(s.edit, WM_SETFONT, wparam, FALSE);
        return 0;
    case WM_ENABLE:
        if (!wparam)
            close_up(hwnd, s, false);
        if (s.gone)
            return 0;
        if (s.edit)
            EnableWindow(s.edit, static_cast<BOOL>(wparam));
        return 0;
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

}

void register_combo_box_class()
{
    register_layer_class(u"COMBOBOX", control_procedure<ComboState, handle, draw>, CS_DBLCLKS, sizeof(void*));
}

}
