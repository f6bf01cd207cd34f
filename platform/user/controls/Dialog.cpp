// Dialogs from templates: creation and layout in dialog units, the dialog
// window procedure, modal runs and the keyboard of dialogs.
#include "platform/user/controls/dialogs.h"

#include "platform/user/controls/controls.h"
#include "platform/user/controls/look.h"

#include "platform/core/errors.h"
#include "platform/core/modules.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/MessageBox.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/controls/edit.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

// EndDialog from another thread reaches the dialog's own thread as this message.
constexpr UINT kEndDialogPosted = 0x03FE;
// The dialog's own record, after the three slots programs use.
constexpr int kStateSlot = 12;

// DefDlgProcW allocates one record per dialog at WM_NCCREATE and frees it at WM_NCDESTROY. A
// pointer to it may be dead after any call that runs the program's code, so look it up again with
// state_of after such a call.
struct DialogState {
    bool modal { false };
    bool ended { false };
    bool focused_once { false }; // the dialog has put the focus on a control of its own
    // Set by end() and read by the modal run; it stays 0 when a dialog is destroyed without
    // EndDialog.
    INT_PTR result { 0 };
    HWND focus { nullptr }; // the control that had the focus when the dialog was last active
    UINT def_id { 0 };      // the dialog's default button (0: none), whichever push button shows the ring now
};

// The class is checked before the slot is read, because a window of another class may keep
// something else at that offset. The result is null before WM_NCCREATE and after WM_NCDESTROY.
DialogState* state_of(HWND dialog)
{
    if (!is_window_of_class(dialog, WC_DIALOG))
        return nullptr;
    return reinterpret_cast<DialogState*>(GetWindowLongW(dialog, kStateSlot));
}

// The lock guards all three members. The observer and the filter are copied out under it and
// called after it is released, so they may themselves use the functions that take the lock.
struct Resources {
    std::mutex lock;
    std::map<std::pair<HINSTANCE, UINT>, DialogTemplate> table;
    std::function<void(HWND)> observer;
    std::function<bool(MSG*)> filter;
};

// Allocated once and never deleted, so templates can still be registered or looked up while other
// static objects are being destroyed.
Resources& resources()
{
    static auto* r = new Resources;
    return *r;
}

// The program's own handle and null become the same key, so a template registered under one is
// found under the other.
HINSTANCE resource_module(HINSTANCE module) { return module == GetModuleHandleW(nullptr) ? nullptr : module; }

using controls::style_of;

// The message goes along in lparam so that a control can decide by the key being pressed; without
// one, both parameters are 0 and the answer is general.
UINT dialog_code(HWND control, const MSG* msg = nullptr)
{
    return static_cast<UINT>(SendMessageW(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

// Direct children from the top of the z-order down. The snapshot lets callers send messages that
// change the child list without upsetting their loop. Tab and group order both rest on this order.
std::vector<HWND> controls_of(HWND dialog)
{
    std::vector<HWND> out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        out.push_back(c);
    return out;
}

// A plain push button, of the kinds that take the default ring in turn.
bool is_push_button(HWND c)
{
    const UINT type = style_of(c) & BS_TYPEMASK;
    return (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) && is_window_of_class(c, u"BUTTON");
}

// The push button that has the focus takes the ring; without one the dialog's default has it.
HWND ringed_button(HWND dialog, const DialogState& s, HWND focus)
{
    // Just a direct child counts: a button nested deeper leaves the ring with the default.
    if (focus && GetParent(focus) == dialog && is_push_button(focus))
        return focus;
    return s.def_id ? GetDlgItem(dialog, static_cast<int>(s.def_id)) : nullptr;
}

// Brings the button styles in line with ringed_button. If the default id names something other
// than a push button, no button shows the ring, since other controls are skipped here.
void show_ring(HWND dialog, const DialogState& s, HWND focus)
{
    const HWND ringed = ringed_button(dialog, s, focus);
    for (HWND c : controls_of(dialog)) {
        if (!is_push_button(c))
            continue;
        const UINT wanted = c == ringed ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        // Buttons already in the right style are left alone, which spares a redraw. The style bits
        // outside BS_TYPEMASK are carried over.
        if ((style_of(c) & BS_TYPEMASK) != wanted)
            SendMessageW(c, BM_SETSTYLE, (style_of(c) & ~BS_TYPEMASK) | wanted, TRUE);
    }
}

// The control's own visibility: a dialog is still hidden while it starts.
bool can_take_focus(HWND c) { return (style_of(c) & WS_VISIBLE) && IsWindowEnabled(c); }

// Focus moved by the keyboard or given at the start: an edit box shows its whole text selected.
void focus_control(HWND dialog, HWND control)
{
    // Start 0 and end -1 select the whole text. This comes before SetFocus, so the selection is in
    // place when the edit box gains the focus.
    if (dialog_code(control) & DLGC_HASSETSEL)
        SendMessageW(control, EM_SETSEL, 0, -1);
    SetFocus(control);
    // The state is looked up after SetFocus, because focus handlers run during that call and could
    // destroy the dialog.
    if (DialogState* s = state_of(dialog))
        s->focus = control;
}

// Handles Enter. A focused push button is pressed itself; otherwise the default button is, and
// IDOK stands in when there is no default. The dialog gets WM_COMMAND even if no control has that
// id, with a null handle in lparam.
void press_default(HWND dialog, HWND focus, UINT code)
{
    UINT id = IDOK;
    HWND target = nullptr;
    if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && focus != dialog) {
        target = focus;
        id = static_cast<UINT>(GetDlgCtrlID(focus));
    } else {
        // Asked by message rather than read from the state, so that the dialog procedure can give
        // its own answer.
        const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID)
            id = LOWORD(static_cast<DWORD>(def));
        target = GetDlgItem(dialog, static_cast<int>(id));
    }
    // A disabled button swallows Enter: no command is sent, and no other button is tried.
    if (target && !IsWindowEnabled(target))
        return;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(target));
}

void fill_background(HWND dialog, HDC dc)
{
    RECT r;
    GetClientRect(dialog, &r);
    HBRUSH brush = nullptr;
    // The dialog procedure is called directly, so its return value is the brush itself and
    // DWL_MSGRESULT plays no part. A null brush leads to the system colour below.
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongW(dialog, DWL_DLGPROC)))
        brush = reinterpret_cast<HBRUSH>(proc(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
            reinterpret_cast<LPARAM>(dialog)));
    if (brush)
        FillRect(dc, &r, brush);
    else
        look::fill_sys(dc, r, COLOR_STATIC);
}

// Messages whose answer is the dialog procedure's own result, not DWL_MSGRESULT.
bool answers_directly(UINT message)
{
    // For these the return value carries the answer, a brush or the choice about the focus, so
    // DefDlgProcW passes it on unchanged.
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG;
}

// Rounded to the nearest pixel, halves away from zero.
int scaled(int value, int unit, int per)
{
    // The product is formed in 64 bits so that large coordinates cannot overflow. With unit 6 and
    // per 4, a value of 7 gives (42 + 2) / 4 = 11, and -7 gives (-42 - 2) / 4 = -11.
    const long long v = static_cast<long long>(value) * unit;
    return static_cast<int>((v >= 0 ? v + per / 2 : v - per / 2) / per);
}

RECT to_pixels(short x, short y, short cx, short cy)
{
    const SIZE u = dialog_base_units();
    // Sizes are mapped on their own, so that equal controls come out equal wherever they stand.
    const int left = scaled(x, u.cx, 4), top = scaled(y, u.cy, 8);
    return { left, top, left + scaled(cx, u.cx, 4), top + scaled(cy, u.cy, 8) };
}

// Builds the window hidden, adds the controls, sends WM_INITDIALOG and then shows a modeless
// dialog. Returns null if the template is null, a window cannot be created, or the dialog
// procedure destroys the dialog during start-up. A modal dialog is returned hidden, for
// DialogBoxIndirectParamW to show.
HWND create_dialog(HINSTANCE instance, const DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM init, bool modal)
{
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    register_system_classes();
    // Visibility is held back so that the dialog does not appear before its controls exist and
    // WM_INITDIALOG has run. The original flag is read again from the template at the end.
    DWORD style = t->style & ~static_cast<DWORD>(WS_VISIBLE);
    const bool child = (style & WS_CHILD) != 0;
    RECT client = to_pixels(t->x, t->y, t->cx, t->cy);
    RECT r = client;
    // The template measures the client area; this grows it by the frame. The left and top edges
    // move outwards too, so the client area lands where the template puts it.
    AdjustWindowRectEx(&r, style, FALSE, t->ex_style);
    const int w = r.right - r.left, h = r.bottom - r.top;
    POINT at { r.left, r.top };
    // A pop-up is owned by the top-level window above the given parent, which may itself be a
    // control; a child dialog keeps the parent as given.
    HWND owner = child ? parent : (parent && IsWindow(parent) ? GetAncestor(parent, GA_ROOT) : nullptr);
    if (style & DS_CENTER) {
        // A child is centred in its parent's client area, a pop-up on the work area. A width of
        // 200 in an area from 0 to 240 starts at 20.
        RECT area = work_area();
        if (child && parent)
            GetClientRect(parent, &area);
        at = { area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2 };
    } else if (!child && parent && IsWindow(parent)) {
        // Without DS_CENTER, a pop-up's template position counts from the client corner of its
        // parent, or from the work area's corner when there is no parent.
        ClientToScreen(parent, &at);
    } else if (!child) {
        const RECT area = work_area();
        at.x += area.left;
        at.y += area.top;
    }
    if (!child) {
        // A pop-up is kept on the work area where it fits.
        const RECT area = work_area();
        // The left and top limits are applied last, so a dialog too large for the area keeps its
        // upper left corner in view. On an area from 0 to 240, a width of 100 at 180 moves to 140;
        // a width of 300 starts at 0.
        at.x = std::max(area.left, std::min(at.x, area.right - w));
        at.y = std::max(area.top, std::min(at.y, area.bottom - h));
    }
    HWND dialog = CreateWindowExW(t->ex_style, WC_DIALOG, t->title.c_str(), style, at.x, at.y, w, h, owner, nullptr,
        instance, nullptr);
    if (!dialog)
        return nullptr;
    SetWindowLongW(dialog, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    // Set before WM_INITDIALOG, because the dialog procedure may call EndDialog there and end()
    // acts on this flag.
    if (DialogState* s = state_of(dialog))
        s->modal = modal;
    HFONT font = look::dialog_font();
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const DialogItem& item : t->items) {
        const RECT ir = to_pixels(item.x, item.y, item.cx, item.cy);
        // The text of a bitmap control names its picture, so the control is created without it and
        // the text is read further down.
        const bool picture = same_class_name(item.class_name, u"STATIC") && (item.style & SS_TYPEMASK) == SS_BITMAP;
        HWND c = CreateWindowExW(item.ex_style, item.class_name.c_str(), picture ? u"" : item.text.c_str(),
            item.style | WS_CHILD, ir.left, ir.top, ir.right - ir.left, ir.bottom - ir.top, dialog,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
        if (!c) {
            // Destroying the dialog takes the controls made so far with it, so a half-built dialog
            // is never returned.
            DestroyWindow(dialog);
            return nullptr;
        }
        // Tab order is template order.
        SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The form is "#" followed by a decimal resource id, such as "#120" for bitmap 120. Ids
        // above 0xFFFF are refused because MAKEINTRESOURCEW holds 16 bits. If the id cannot be
        // read or the bitmap cannot be loaded, the control stays without a picture.
        if (picture && item.text.size() > 1 && item.text[0] == u'#') {
            unsigned id = 0;
            std::string digits(item.text.begin() + 1, item.text.end());
            if (std::from_chars(digits.data(), digits.data() + digits.size(), id).ec == std::errc() && id <= 0xFFFF)
                if (HBITMAP b = LoadBitmapW(instance, MAKEINTRESOURCEW(id)))
                    SendMessageW(c, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(b));
        }
    }
    // The first default push button in template order becomes the dialog's default. This comes
    // before WM_INITDIALOG, so a DM_SETDEFID sent from there has the last word.
    if (DialogState* s = state_of(dialog))
        for (HWND c : controls_of(dialog))
            if (is_push_button(c) && (style_of(c) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                s->def_id = static_cast<UINT>(GetDlgCtrlID(c));
                break;
            }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A nonzero answer accepts the proposed control; zero means the dialog procedure has dealt
    // with the focus itself. The handle is tested again because the procedure may have destroyed
    // the control.
    if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init) && first && IsWindow(first)) {
        if (DialogState* s = state_of(dialog))
            s->focus = first;
        // A child dialog is not activated like a pop-up, so it gets the focus here. A pop-up just
        // remembers the control, and WM_ACTIVATE or WM_SETFOCUS hands over the focus later.
        if (child) {
            focus_control(dialog, first);
            if (DialogState* s = state_of(dialog))
                s->focused_once = true;
        }
    }
    if (!IsWindow(dialog))
        return nullptr;
    DialogState* s = state_of(dialog);
    // A dialog that was already ended in WM_INITDIALOG is not shown.
    if (!modal && (t->style & WS_VISIBLE) && s && !s->ended)
        ShowWindow(dialog, SW_SHOW);
    return dialog;
}

// Records the outcome but destroys nothing. The modal run notices the flag and removes its window
// itself; a modeless dialog is hidden and remains for its creator to destroy.
void end(HWND dialog, INT_PTR result)
{
    DialogState* s = state_of(dialog);
    if (!s)
        return;
    s->ended = true;
    s->result = result;
    if (!s->modal)
        ShowWindow(dialog, SW_HIDE);
}

// Accepts integer ids and returns null for string names. The template is copied into the caller's
// storage, so registering the same id again from the dialog's own code cannot change it while the
// dialog is being built.
const DialogTemplate* template_of(HINSTANCE instance, LPCWSTR name, DialogTemplate& copy)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const DialogTemplate* t = find_dialog_resource(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
    if (!t)
        return nullptr;
    copy = *t;
    return &copy;
}

// Reached when the dialog procedure returned 0 or there is none. The state may be null here, so
// the cases that use it test it first.
LRESULT dialog_default(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    DialogState* s = state_of(dialog);
    switch (message) {
    case kEndDialogPosted: end(dialog, static_cast<INT_PTR>(lparam)); return 0;
    case WM_ERASEBKGND:
        if (HDC dc = reinterpret_cast<HDC>(wparam))
            fill_background(dialog, dc);
        return 1;
    case WM_PRINTCLIENT:
        if (HDC dc = reinterpret_cast<HDC>(wparam))
            fill_background(dialog, dc);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(look::dialog_font());
    case DM_GETDEFID: {
        // The button with the ring: the focused push button, else the dialog's default.
        HWND ringed = s ? ringed_button(dialog, *s, GetFocus()) : nullptr;
        const UINT id = ringed ? static_cast<UINT>(GetDlgCtrlID(ringed)) : (s ? s->def_id : 0);
        // The id sits in the low word and DC_HASDEFID in the high word. Zero means there is no
        // default, so a control with id 0 cannot be reported as one.
        return id ? MAKELRESULT(static_cast<WORD>(id), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        if (!s)
            return FALSE;
        // Changes the default for good, but a push button that has the focus keeps the ring until
        // the focus leaves it.
        s->def_id = static_cast<UINT>(wparam);
        show_ring(dialog, *s, GetFocus());
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND focus = GetFocus();
        // With lparam set, wparam is the control to go to; otherwise wparam is a direction,
        // nonzero for backwards. Windows outside the dialog are ignored.
        HWND next = lparam ? reinterpret_cast<HWND>(wparam)
                           : GetNextDlgTabItem(dialog, focus && IsChild(dialog, focus) ? focus : nullptr, wparam != 0);
        if (next && IsChild(dialog, next))
            focus_control(dialog, next);
        return 0;
    }
    case WM_CLOSE:
        // Closing is turned into the Cancel command, sent even when the dialog has no such button.
        // The window stays until the dialog procedure acts on the command.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
            reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // Remembered so that the focus returns to the same control when the dialog is
            // activated again.
            if (s && focus && IsChild(dialog, focus))
                s->focus = focus;
            return 0;
        }
        [[fallthrough]];
    case WM_SETFOCUS: {
        // The remembered control may have been destroyed or moved elsewhere since, in which case
        // the first tab stop takes its place.
        HWND target = s && s->focus && IsWindow(s->focus) && IsChild(dialog, s->focus) ? s->focus
                                                                                        : GetNextDlgTabItem(dialog, nullptr, FALSE);
        HWND focus = GetFocus();
        const bool inside = focus && (focus == dialog || IsChild(dialog, focus));
        // A control of this dialog that already has the focus keeps it, so activation does not
        // undo a choice made by the dialog procedure.
        if (target && !(focus && IsChild(dialog, focus))) {
            // The first focus of a dialog is given as the keyboard gives it: an edit's text selected.
            if (s && !s->focused_once)
                focus_control(dialog, target);
            else
                SetFocus(target);
        } else if (!target && !inside) {
            SetFocus(dialog); // a dialog without a control to focus takes the keys itself
        }
        if (s && GetFocus() && IsChild(dialog, GetFocus()))
            s->focused_once = true;
        return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return 0;
    default: return DefWindowProcW(dialog, message, wparam, lparam);
    }
}

}

void register_dialog_resource(HINSTANCE module, UINT id, DialogTemplate dialog)
{
    auto& r = resources();
    std::lock_guard guard(r.lock);
    r.table[{ resource_module(module), id }] = std::move(dialog);
}

// Falls back to the program's own templates when the module has none with this id. The pointer
// leads into the table: adding other ids leaves it valid, but registering the same id again
// changes the template behind it.
const DialogTemplate* find_dialog_resource(HINSTANCE module, UINT id)
{
    auto& r = resources();
    std::lock_guard guard(r.lock);
    auto it = r.table.find({ resource_module(module), id });
    if (it == r.table.end() && module)
        it = r.table.find({ nullptr, id });
    return it == r.table.end() ? nullptr : &it->second;
}

// Returns the previous observer, so a caller can put it back afterwards.
std::function<void(HWND)> set_dialog_observer(std::function<void(HWND)> observer)
{
    auto& r = resources();
    std::lock_guard guard(r.lock);
    std::swap(r.observer, observer);
    return observer;
}

std::function<bool(MSG*)> set_dialog_message_filter(std::function<bool(MSG*)> filter)
{
    auto& r = resources();
    std::lock_guard guard(r.lock);
    std::swap(r.filter, filter);
    return filter;
}

SIZE dialog_base_units()
{
    // The average width of the letters and the font's height, as the platform measures them.
    const SIZE letters = look::text_size(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const SIZE one = look::text_size(u"");
    // The alphabet is 52 letters, so dividing by 26 gives twice the average width, and adding 1
    // before halving rounds it. A total of 364 gives 14, then 15 / 2 = 7.
    return { (letters.cx / 26 + 1) / 2, one.cy };
}

namespace controls {

// The focus is passed in rather than read from the system, so the caller decides which control
// counts as focused.
void show_default_ring(HWND dialog, HWND focus)
{
    if (DialogState* s = platform::state_of(dialog))
        show_ring(dialog, *s, focus);
}

void register_dialog_class() { register_layer_class(WC_DIALOG, DefDlgProcW, CS_DBLCLKS, DLGWINDOWEXTRA); }

}

}

using namespace platform;

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The state is created before the dialog procedure is known, so messages sent during creation
    // already find it. The test keeps a repeated WM_NCCREATE from replacing it.
    if (message == WM_NCCREATE && !GetWindowLongW(dialog, kStateSlot))
        SetWindowLongW(dialog, kStateSlot, reinterpret_cast<LONG_PTR>(new DialogState));
    if (message == WM_NCDESTROY) {
        delete reinterpret_cast<DialogState*>(GetWindowLongW(dialog, kStateSlot));
        SetWindowLongW(dialog, kStateSlot, 0);
        return DefWindowProcW(dialog, message, wparam, lparam);
    }
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongW(dialog, DWL_DLGPROC))) {
        // Dialog procedures can be re-entered, so the slot is saved and restored around the call.
        // If a handler stores 5 and then sends a message whose handler stores 7, the inner call
        // answers 7 and puts the 5 back for the outer one.
        const LONG_PTR outer = GetWindowLongW(dialog, DWL_MSGRESULT);
        SetWindowLongW(dialog, DWL_MSGRESULT, 0);
        const INT_PTR handled = proc(dialog, message, wparam, lparam);
        // The procedure may have destroyed the dialog, and the slots and the state with it, so
        // nothing more may be read from the window.
        if (!IsWindow(dialog))
            return handled;
        const LONG_PTR answer = GetWindowLongW(dialog, DWL_MSGRESULT);
        SetWindowLongW(dialog, DWL_MSGRESULT, outer);
        if (handled)
            return answers_directly(message) ? handled : answer;
        // Zero must reach create_dialog as it is, since it means that the focus is not to be set.
        // Without a dialog procedure the answer is TRUE, and the first tab stop is used.
        if (message == WM_INITDIALOG)
            return FALSE;
    } else if (message == WM_INITDIALOG) {
        return TRUE;
    }
    return dialog_default(dialog, message, wparam, lparam);
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog, HWND parent, DLGPROC proc, LPARAM init)
{
    return create_dialog(instance, dialog, parent, proc, init, false);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM init)
{
    DialogTemplate copy;
    const DialogTemplate* t = template_of(instance, name, copy);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return create_dialog(instance, t, parent, proc, init, false);
}

// Runs the dialog to its end on the calling thread and returns the value given to EndDialog. It
// returns -1 if the dialog could not be created, and 0 if it was destroyed without being ended or
// the loop failed.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW t, HWND parent, DLGPROC proc, LPARAM init)
{
    HWND top = parent && IsWindow(parent) ? GetAncestor(parent, GA_ROOT) : nullptr;
    // A dialog takes the stylus from whoever held it.
    ReleaseCapture();
    HWND dialog = create_dialog(instance, t, parent, proc, init, true);
    if (!dialog)
        return -1;
    // An owner that was already disabled, for instance by another modal dialog, must stay so
    // afterwards; it is enabled again only if it was disabled here.
    const bool reenable = top && IsWindowEnabled(top);
    if (reenable)
        EnableWindow(top, FALSE);
    INT_PTR result = 0;
    // Tested by the loop as its stop condition. A missing state means the window is gone, which
    // also ends the run; the result is copied out while the state still exists.
    auto finished = [&] {
        DialogState* s = state_of(dialog);
        if (s && s->ended)
            result = s->result;
        return !s || s->ended;
    };
    if (!finished())
        ShowWindow(dialog, SW_SHOW);
    std::function<void(HWND)> observer;
    std::function<bool(MSG*)> filter;
    {
        auto& r = resources();
        std::lock_guard guard(r.lock);
        observer = r.observer;
        filter = r.filter;
    }
    bool told = false;
    const bool ok = run_modal_loop(finished,
        [&] {
            // Runs when the loop is idle. The observer is told once, at the first idle moment,
            // when the messages waiting from start-up have been handled.
            if (told || !observer)
                return false;
            told = true;
            observer(dialog);
            return true;
        },
        [&](const MSG& msg) {
            // The filter takes a pointer it may write through, so it gets a copy. Returning true
            // consumes the message; otherwise the keyboard handling sees the message as the filter
            // left it.
            MSG copy = msg;
            if (filter && filter(&copy))
                return true;
            return IsWindow(dialog) && IsDialogMessageW(dialog, &copy);
        });
    // A dialog ended before its loop first went idle (a worker done at once) came up all the same.
    if (!told && observer && IsWindow(dialog))
        observer(dialog);
    // The owner comes back before the dialog goes, so that it becomes the active window again.
    if (reenable)
        EnableWindow(top, TRUE);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return ok ? result : 0;
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM init)
{
    DialogTemplate copy;
    const DialogTemplate* t = template_of(instance, name, copy);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    return DialogBoxIndirectParamW(instance, t, parent, proc, init);
}

// TRUE means that the end was recorded, or posted if the dialog belongs to another thread; the
// window may still exist on return. The state is changed on the dialog's own thread, which is why
// other threads go through the message queue.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    if (!is_window_of_class(dialog, WC_DIALOG))
        return FALSE;
    if (GetWindowThreadProcessId(dialog, nullptr) != current_thread_id())
        return PostMessageW(dialog, kEndDialogPosted, 0, static_cast<LPARAM>(result));
    if (!state_of(dialog))
        return FALSE;
    end(dialog, result);
    return TRUE;
}

// TRUE means the message has been dealt with, including dispatch, so the caller must not dispatch
// it again. FALSE is returned for messages of windows outside the dialog.
BOOL IsDialogMessageW(HWND dialog, LPMSG msg)
{
    if (!dialog || !msg || !msg->hwnd || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    if (msg->message == WM_KEYDOWN) {
        HWND focus = msg->hwnd;
        const UINT code = dialog_code(focus, msg);
        switch (msg->wParam) {
        case VK_TAB:
            // A control that asks for Tab, or for this message, gets the key through the normal
            // dispatch below. Otherwise Tab is used up even if there is nowhere to move.
            if (!(code & (DLGC_WANTTAB | DLGC_WANTMESSAGE))) {
                const bool back = GetKeyState(VK_SHIFT) < 0;
                if (HWND next = GetNextDlgTabItem(dialog, focus == dialog ? nullptr : focus, back))
                    focus_control(dialog, next);
                return TRUE;
            }
            break;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (!(code & (DLGC_WANTARROWS | DLGC_WANTMESSAGE)) && focus != dialog) {
                const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                HWND next = GetNextDlgGroupItem(dialog, focus, back);
                if (next && next != focus) {
                    focus_control(dialog, next);
                    // A radio button reached by the keyboard is chosen.
                    if (dialog_code(next) & DLGC_RADIOBUTTON)
                        SendMessageW(next, BM_CLICK, 0, 0);
                }
                return TRUE;
            }
            break;
        case VK_RETURN:
            if (!(code & DLGC_WANTALLKEYS)) {
                press_default(dialog, focus, code);
                return TRUE;
            }
            break;
        case VK_ESCAPE:
            if (!(code & DLGC_WANTALLKEYS)) {
                // Escape works without a Cancel button, but a disabled one blocks it: the key is
                // used up and no command is sent.
                HWND cancel = GetDlgItem(dialog, IDCANCEL);
                if (!cancel || IsWindowEnabled(cancel))
                    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
                return TRUE;
            }
            break;
        default: break;
        }
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

// Searches the direct children in a circle for an enabled, visible tab stop. Without one it
// returns the given control, which may be null; a dialog without children gives null.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> all = controls_of(dialog);
    if (previous)
        std::reverse(all.begin(), all.end());
    auto start = control ? std::find(all.begin(), all.end(), control) : all.end();
    const size_t n = all.size();
    if (n == 0)
        return nullptr;
    // With no starting control, or one that is not a direct child, the search starts from the last
    // place so that the first step lands on index 0. With four controls, (3 + 1) % 4 = 0.
    const size_t from = start == all.end() ? n - 1 : static_cast<size_t>(start - all.begin());
    // Running up to n tries the starting control last, after the others have been passed over.
    for (size_t i = 1; i <= n; ++i) {
        HWND c = all[(from + i) % n];
        if ((style_of(c) & WS_TABSTOP) && can_take_focus(c))
            return c;
    }
    return control;
}

// Moves in a circle within one group and does not ask for WS_TABSTOP. If no other control in the
// group can take the focus, the given control comes back, which the arrow keys treat as no move.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    const std::vector<HWND> all = controls_of(dialog);
    auto at = std::find(all.begin(), all.end(), control);
    if (at == all.end())
        return GetNextDlgTabItem(dialog, nullptr, previous);
    // The group: from the last control at or before this one that starts a group, to before the next that does.
    size_t first = static_cast<size_t>(at - all.begin());
    while (first > 0 && !(style_of(all[first]) & WS_GROUP))
        --first;
    size_t last = first + 1;
    while (last < all.size() && !(style_of(all[last]) & WS_GROUP))
        ++last;
    const size_t n = last - first, here = static_cast<size_t>(at - all.begin()) - first;
    for (size_t i = 1; i < n; ++i) {
        // Adding n before subtracting keeps the index from going below zero. In a group of three
        // starting at index 2, going back from its first control gives (0 + 3 - 1) % 3 = 2, so
        // index 4, the last of the group.
        HWND c = all[first + (previous ? here + n - i : here + i) % n];
        if (can_take_focus(c))
            return c;
    }
    return control;
}

// The four edges are scaled separately, so the resulting width can differ by a pixel from that of
// a control laid out by to_pixels.
BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    if (!rect || !IsWindow(dialog))
        return FALSE;
    const SIZE u = dialog_base_units();
    *rect = { scaled(rect->left, u.cx, 4), scaled(rect->top, u.cy, 8), scaled(rect->right, u.cx, 4),
        scaled(rect->bottom, u.cy, 8) };
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    const SIZE u = dialog_base_units();
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(u.cx), static_cast<WORD>(u.cy)));
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam)
{
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessageW(c, message, wparam, lparam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND c = GetDlgItem(dialog, id);
    return c ? SetWindowTextW(c, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity)
{
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        // The buffer is left as an empty string when the control is missing, so the caller can
        // read it without testing the result.
        if (buffer && capacity > 0)
            buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(c, buffer, capacity));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed)
{
    // The same bits read two ways: 0xFFFFFFFF is written as "-1" when signed and as "4294967295"
    // otherwise.
    const std::string digits = is_signed ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    const std::u16string text(digits.begin(), digits.end());
    return SetDlgItemTextW(dialog, id, text.c_str());
}

// The return value 0 can be a real zero or a failure; translated tells them apart, being set to
// TRUE after a full conversion.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed)
{
    if (translated)
        *translated = FALSE;
    HWND c = GetDlgItem(dialog, id);
    if (!c)
        return 0;
    // One place more than the text length is needed for the terminating null; the string is then
    // cut to the characters actually copied.
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(c)) + 1, u'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(c, text.data(), static_cast<int>(text.size()))));
    // Spaces around the number are allowed; anything else is not a number.
    const size_t b = text.find_first_not_of(u' '), e = text.find_last_not_of(u' ');
    if (b == std::u16string::npos)
        return 0;
    std::string digits;
    for (size_t i = b; i <= e; ++i) {
        // Checked before narrowing, since the cast could turn another character into a digit:
        // U+0131 would become 0x31, which is "1".
        if (text[i] > 0x7F)
            return 0;
        digits += static_cast<char>(text[i]);
    }
    const char* first = digits.data();
    const char* last = first + digits.size();
    if (is_signed) {
        int v = 0;
        auto r = std::from_chars(first, last, v);
        // The whole text must be used up, so "12a" fails, as does a number out of range. A leading
        // plus sign is refused by from_chars, and the unsigned reading below refuses a minus sign
        // too.
        if (r.ec != std::errc() || r.ptr != last)
            return 0;
        if (translated)
            *translated = TRUE;
        return static_cast<UINT>(v);
    }
    unsigned v = 0;
    auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last)
        return 0;
    if (translated)
        *translated = TRUE;
    return v;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND c = GetDlgItem(dialog, id);
    if (!c)
        return FALSE;
    SendMessageW(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND c = GetDlgItem(dialog, id);
    return c ? static_cast<UINT>(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}

// Sets one button and clears the others whose ids lie from first to last, both included. A check
// id outside that range clears them all; FALSE means that no control was in the range.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    bool any = false;
    for (HWND c : controls_of(dialog)) {
        const int id = GetDlgCtrlID(c);
        if (id < first || id > last)
            continue;
        SendMessageW(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
        any = true;
    }
    return any ? TRUE : FALSE;
}
