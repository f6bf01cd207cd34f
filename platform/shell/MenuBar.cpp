// Menu bars: the bar window, its buttons and looks, taps, soft keys and the
// keys that windows take over.
#include "platform/shell/menubar.h"

#include "platform/core/Guarded.h"
#include "platform/core/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/host/DeviceProfile.h"
#include "platform/shell/MenuBarResources.h"
#include "platform/shell/ShellParts.h"
#include "platform/shell/sip.h"
#include "platform/shell/taskbar.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/cursors.h"
#include "platform/user/input.h"
#include "platform/user/menus.h"
#include "platform/user/paint.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

const WCHAR kClassName[] = u"MenuBar";
// Posted by the key routing: press soft key wParam (0 left, 1 right).
constexpr UINT kPressSoftKey = WM_USER + 500;
// The device's size of SHMENUBARINFO.
constexpr DWORD kDeviceInfoSize = 36;

// One button, kept as the raw values that the tool-bar messages carry. It owns no handle, so it
// can be copied freely; paint and act work on such copies after giving up the lock.
struct Button {
    int image { I_IMAGENONE };
    int command { 0 };
    BYTE state { TBSTATE_ENABLED };
    BYTE style { TBSTYLE_BUTTON };
    DWORD_PTR data { 0 };
    std::u16string text;
    RECT rect {}; // client coordinates; empty while hidden
    bool separator() const { return (style & TBSTYLE_SEP) != 0; }
    bool hidden() const { return (state & TBSTATE_HIDDEN) != 0; }
    bool enabled() const { return (state & TBSTATE_ENABLED) != 0; }
    // data is a menu handle only on a drop-down button, and a program may store any value there.
    // IsMenu sorts out values that are not, or no longer, a menu; such a button then acts like a
    // plain one.
    HMENU popup() const { return (style & TBSTYLE_DROPDOWN) && IsMenu(reinterpret_cast<HMENU>(data)) ? reinterpret_cast<HMENU>(data) : nullptr; }
};

struct Bar {
    HWND window { nullptr };
    HWND parent { nullptr };
    DWORD flags { 0 };
    std::vector<Button> buttons;
    // Just the number of images, which lets TB_ADDBITMAP answer with the index of the first one
    // added.
    int images { 0 };
    HMENU menu { nullptr }; // the menu resource loaded with the template; the bar's own
    // Key code to override flags, written by SHCMBM_OVERRIDEKEY and read by menu_bar_key.
    std::map<UINT, WORD> overrides;
    // Index into buttons of the one held by the stylus or showing its popup; -1 for none.
    int pressed { -1 };
    bool sip_pressed { false };
    bool has_background { false };
    COLORREF background { 0 };
    RECT sip_rect {};
};

// The lock guards the list and the bars in it. New bars go to the end, and the lookups by parent
// search from there, so the newest bar of a window wins.
struct Bars {
    std::mutex lock;
    std::vector<std::unique_ptr<Bar>> list;
};

Bars& bars()
{
    // Never deleted, so the lock and the list are still there for a window destroyed while the
    // program ends.
    static auto* b = new Bars;
    return *b;
}

// Needs bars().lock held, like the other functions ending in _locked. The pointer is good only
// while the lock stays held, because WM_DESTROY erases the bar.
Bar* find_locked(HWND window)
{
    for (auto& b : bars().list)
        if (b->window == window)
            return b.get();
    return nullptr;
}

bool smartphone() { return host::profile().kind == host::DeviceKind::Smartphone; }

// The device kind decides first, then the system version, then the buttons: a single picture, or
// more than two visible buttons, makes a tool bar. Three text buttons are a tool bar, and hiding
// one of them turns the bar into soft keys. An empty bar on version 5 or later counts as soft
// keys.
platform::MenuBarLook look_of(const Bar& bar)
{
    if (smartphone())
        return platform::MenuBarLook::Smartphone;
    if (host::profile().os_major < 5)
        return platform::MenuBarLook::ToolBar;
    int shown = 0;
    for (auto& b : bar.buttons) {
        if (b.separator() || b.hidden())
            continue;
        ++shown;
        // I_IMAGENONE is negative, so zero and above means that the button has a picture.
        if (b.image >= 0)
            return platform::MenuBarLook::ToolBar;
    }
    return shown <= 2 ? platform::MenuBarLook::SoftKeys : platform::MenuBarLook::ToolBar;
}

// The buttons that stand under the two soft keys, left then right.
std::vector<size_t> soft_keys(const Bar& bar)
{
    // Indices into buttons, at most two. A disabled button keeps its place under the key; a hidden
    // one gives it to the next.
    std::vector<size_t> out;
    for (size_t i = 0; i < bar.buttons.size() && out.size() < 2; ++i)
        if (!bar.buttons[i].separator() && !bar.buttons[i].hidden())
            out.push_back(i);
    return out;
}

// Gives the buttons and the input panel button their rectangles in client coordinates. All are
// cleared first, so hidden buttons, and any beyond the second soft key, end up empty and paint
// skips them. Must run after every change to text, style, visibility or screen size; changed does
// that.
void lay_out_locked(Bar& bar)
{
    const int k = platform::screen_scale();
    const int W = GetSystemMetrics(SM_CXSCREEN);
    const int H = platform::top_bar_height();
    for (auto& b : bar.buttons)
        b.rect = {};
    bar.sip_rect = {};
    const bool sip = !smartphone() && !(bar.flags & SHCMBF_HIDESIPBUTTON);
    switch (look_of(bar)) {
    case platform::MenuBarLook::ToolBar: {
        int x = 0;
        for (auto& b : bar.buttons) {
            if (b.hidden())
                continue;
            int w = b.separator() ? 6 * k
                : b.text.empty()  ? 24 * k
                                  : platform::shell_text_width(b.text, false) + 12 * k;
            // Room for the arrow, which a button that drops down as a whole does not show. At
            // scale 1 a label 30 wide gives 30 + 12 = 42, and with the arrow 52.
            if ((b.style & TBSTYLE_DROPDOWN) && !(b.style & BTNS_WHOLEDROPDOWN) && !b.separator())
                w += 10 * k;
            b.rect = { x, 0, x + w, H };
            x += w;
        }
        if (sip)
            bar.sip_rect = { W - 28 * k, 0, W, H };
        break;
    }
    case platform::MenuBarLook::SoftKeys:
    case platform::MenuBarLook::Smartphone: {
        // With a screen 240 wide at scale 1 and the panel button shown, middle is 32 and left_end
        // 104: the left key takes 0 to 104, the panel button 104 to 136, the right key 136 to 240.
        const int middle = sip ? 32 * k : 0;
        auto keys = soft_keys(bar);
        const int left_end = (W - middle) / 2;
        if (keys.size() > 0)
            bar.buttons[keys[0]].rect = { 0, 0, left_end, H };
        if (keys.size() > 1)
            bar.buttons[keys[1]].rect = { left_end + middle, 0, W, H };
        if (sip)
            bar.sip_rect = { left_end, 0, left_end + middle, H };
        break;
    }
    }
}

// Lays the bar out again and asks for a repaint. It takes the lock itself and the mutex is not
// recursive, so a caller must have released it. A bar that is already gone is passed over.
void changed(HWND window)
{
    {
        std::lock_guard guard(bars().lock);
        if (Bar* b = find_locked(window))
            lay_out_locked(*b);
    }
    InvalidateRect(window, nullptr, FALSE);
}

// The label of a tool-bar record: an address, or below 0x10000 nothing.
std::u16string label_of(INT_PTR i_string)
{
    // -1 means no label. Its high bits are set, so the address test alone would take it for a
    // pointer.
    if (i_string == -1 || (static_cast<UINT_PTR>(i_string) >> 16) == 0)
        return {};
    return reinterpret_cast<LPCWSTR>(i_string);
}

// The label is copied, so the caller's record and string need not outlive the message.
Button from_record(const TBBUTTON& r)
{
    Button b;
    b.image = r.iBitmap;
    b.command = r.idCommand;
    b.state = r.fsState;
    b.style = r.fsStyle;
    b.data = r.dwData;
    b.text = label_of(r.iString);
    return b;
}

// Returns -1 for an index past the end or an unknown command. Commands need not be unique; the
// first button that carries one is found.
int index_of_locked(const Bar& bar, WPARAM command_or_index, bool by_index)
{
    if (by_index)
        return command_or_index < bar.buttons.size() ? static_cast<int>(command_or_index) : -1;
    for (size_t i = 0; i < bar.buttons.size(); ++i)
        if (bar.buttons[i].command == static_cast<int>(command_or_index))
            return static_cast<int>(i);
    return -1;
}

void draw_keyboard(HDC dc, const RECT& r, COLORREF ink, COLORREF face)
{
    const int k = platform::screen_scale();
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // At scale 1 this is 18 by 12. It is filled with the ink, then the inside, one unit smaller on
    // each side, with the face, which leaves a frame one unit wide.
    RECT outline { cx - 9 * k, cy - 6 * k, cx + 9 * k, cy + 6 * k };
    HBRUSH b = CreateSolidBrush(ink);
    FillRect(dc, &outline, b);
    RECT inside = outline;
    InflateRect(&inside, -k, -k);
    HBRUSH f = CreateSolidBrush(face);
    FillRect(dc, &inside, f);
    // Three rows of keys, the last one the space bar.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col) {
            // Keys two units wide with gaps of one: five of them span 14 of the 16 units inside
            // the frame.
            int x = inside.left + k + col * 3 * k, y = inside.top + k + row * 3 * k;
            RECT key { x, y, x + 2 * k, y + 2 * k };
            FillRect(dc, &key, b);
        }
    RECT space { inside.left + 4 * k, inside.top + 7 * k, inside.right - 4 * k, inside.top + 9 * k };
    FillRect(dc, &space, b);
    DeleteObject(f);
    DeleteObject(b);
}

// Draws from a copy taken under the lock, so no lock is held during the drawing and text calls.
// The rectangles come from the last layout; nothing is measured here apart from the client area.
void paint(HWND window)
{
    Bar copy;
    platform::MenuBarLook look {};
    {
        std::lock_guard guard(bars().lock);
        Bar* b = find_locked(window);
        if (!b)
            return;
        copy = *b;
        // The menu stays with the bar in the list; the copy is for drawing only.
        copy.menu = nullptr;
        look = look_of(*b);
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc) {
        EndPaint(window, &ps);
        return;
    }
    const int k = platform::screen_scale();
    RECT client;
    GetClientRect(window, &client);
    // Both soft-key looks use the caption colours, the tool bar the button colours. A background
    // set by the program replaces the face alone; the ink and grey stay the system's.
    const bool keys = look != platform::MenuBarLook::ToolBar;
    const COLORREF face = copy.has_background ? copy.background : GetSysColor(keys ? COLOR_ACTIVECAPTION : COLOR_BTNFACE);
    const COLORREF ink = GetSysColor(keys ? COLOR_CAPTIONTEXT : COLOR_BTNTEXT);
    const COLORREF grey = GetSysColor(keys ? COLOR_INACTIVECAPTIONTEXT : COLOR_GRAYTEXT);
    platform::shell_fill(dc, client, face);
    platform::shell_fill(dc, { client.left, client.top, client.right, client.top + k }, GetSysColor(COLOR_BTNSHADOW));
    for (size_t i = 0; i < copy.buttons.size(); ++i) {
        const Button& b = copy.buttons[i];
        // An empty rectangle marks a button that is hidden or has no soft key to stand under.
        if (platform::rect_empty(b.rect))
            continue;
        if (b.separator()) {
            int x = (b.rect.left + b.rect.right) / 2;
            platform::shell_fill(dc, { x, b.rect.top + 4 * k, x + k, b.rect.bottom - 4 * k }, GetSysColor(COLOR_BTNSHADOW));
            continue;
        }
        // Down either because the stylus or an open popup holds it, or because a program set the
        // state bits.
        const bool down = copy.pressed == static_cast<int>(i) || (b.state & (TBSTATE_PRESSED | TBSTATE_CHECKED));
        RECT face_rect = b.rect;
        // Leaves the shadow line along the top of the bar visible above a pressed button.
        face_rect.top += k;
        // A soft key held down turns light on its dark bar; a tool-bar button takes the highlight.
        if (down)
            platform::shell_fill(dc, face_rect, GetSysColor(keys ? COLOR_BTNFACE : COLOR_HIGHLIGHT));
        // Disabled comes before down: such a button stays grey even when its checked bit is set.
        COLORREF colour = !b.enabled() ? grey : down ? GetSysColor(keys ? COLOR_BTNTEXT : COLOR_HIGHLIGHTTEXT) : ink;
        RECT text_rect = face_rect;
        // The same ten units that lay_out_locked added for the arrow.
        if ((b.style & TBSTYLE_DROPDOWN) && !(b.style & BTNS_WHOLEDROPDOWN))
            text_rect.right -= 10 * k;
        platform::draw_shell_text(dc, b.text, text_rect, colour, true, keys);
        if ((b.style & TBSTYLE_DROPDOWN) && !(b.style & BTNS_WHOLEDROPDOWN)) {
            // The drop-down arrow: a small triangle pointing up, where the popup opens.
            int cx = b.rect.right - 5 * k, cy = (b.rect.top + b.rect.bottom) / 2 + k;
            // Each row is two pixels wider than the one above: at scale 1 they are 1, 3 and 5
            // wide.
            for (int dy = 0; dy < 3 * k; ++dy)
                platform::shell_fill(dc, { cx - dy, cy - 3 * k + dy, cx + dy + 1, cy - 3 * k + dy + 1 }, colour);
        }
    }
    if (!platform::rect_empty(copy.sip_rect)) {
        // The picture stays lit for as long as the input panel is up, not just during the tap.
        const bool up = platform::input_panel_up() || copy.sip_pressed;
        if (up)
            platform::shell_fill(dc, { copy.sip_rect.left, copy.sip_rect.top + k, copy.sip_rect.right, copy.sip_rect.bottom },
                GetSysColor(COLOR_HIGHLIGHT));
        draw_keyboard(dc, copy.sip_rect, up ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink, up ? GetSysColor(COLOR_HIGHLIGHT) : face);
    }
    EndPaint(window, &ps);
}

// A tap or a soft key on a button: its command, or its popup above the bar.
void act(HWND window, size_t index, bool by_key)
{
    // What is needed is copied out under the lock. The rest runs without it, because showing a
    // popup runs messages that come back to the bar's own procedure and take the lock there.
    Button b;
    HWND parent = nullptr;
    platform::MenuBarLook look {};
    size_t key_side = 0;
    {
        std::lock_guard guard(bars().lock);
        Bar* bar = find_locked(window);
        if (!bar || index >= bar->buttons.size())
            return;
        b = bar->buttons[index];
        parent = bar->parent;
        look = look_of(*bar);
        auto keys = soft_keys(*bar);
        // With a single soft key the side is 0, so its menu opens at the left.
        key_side = keys.size() > 1 && keys[1] == index ? 1 : 0;
        if (!b.enabled() || b.separator())
            return;
        // A check button flips its state before the command is posted, so a parent that asks on
        // receipt sees the new one. With a popup it does not flip.
        if ((b.style & TBSTYLE_CHECK) && !b.popup()) {
            bar->buttons[index].state ^= TBSTATE_CHECKED;
            b = bar->buttons[index];
        }
        // Keeps the button drawn down while its popup is open; it is reset once the tracking ends.
        if (b.popup())
            bar->pressed = static_cast<int>(index);
    }
    (void)by_key;
    if (HMENU popup = b.popup()) {
        InvalidateRect(window, nullptr, FALSE);
        // Paints the pressed look at once, before the popup begins to track.
        UpdateWindow(window);
        RECT bar_rect;
        GetWindowRect(window, &bar_rect);
        UINT flags = TPM_BOTTOMALIGN | TPM_LEFTALIGN;
        int x = bar_rect.left + b.rect.left;
        if (look != platform::MenuBarLook::ToolBar) {
            // A soft key's menu rises from its own corner of the screen.
            x = key_side ? bar_rect.right : bar_rect.left;
            flags = TPM_BOTTOMALIGN | (key_side ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
        }
        UINT chosen = platform::track_popup_menu(popup, flags, x, bar_rect.top, parent,
            MAKELPARAM(static_cast<WORD>(b.command), 0));
        {
            std::lock_guard guard(bars().lock);
            // Looked up anew, because the bar may have been destroyed while the popup was open.
            if (Bar* bar = find_locked(window))
                bar->pressed = -1;
        }
        InvalidateRect(window, nullptr, FALSE);
        // Zero means that nothing was chosen. A choice from the popup arrives like a menu command,
        // with lparam 0, whereas a plain button sends the bar's window there.
        if (chosen && IsWindow(parent))
            PostMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
        return;
    }
    InvalidateRect(window, nullptr, FALSE);
    // Posted and not sent, so the parent handles it after this call has returned and may destroy
    // the bar then.
    if (IsWindow(parent))
        PostMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.command), 0), reinterpret_cast<LPARAM>(window));
}

// Separators are never hit. Disabled buttons are, and the caller decides what that means.
int hit_locked(const Bar& bar, int x, int y)
{
    for (size_t i = 0; i < bar.buttons.size(); ++i)
        if (!bar.buttons[i].separator() && platform::rect_contains(bar.buttons[i].rect, x, y))
            return static_cast<int>(i);
    return -1;
}

// A press arms a button or the panel button; the release acts only when it falls on the same one.
// Sliding off before letting go therefore cancels the tap.
LRESULT on_pointer(HWND window, UINT message, int x, int y)
{
    int act_on = -1;
    bool toggle_sip = false;
    {
        std::lock_guard guard(bars().lock);
        Bar* bar = find_locked(window);
        if (!bar)
            return 0;
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
            int i = hit_locked(*bar, x, y);
            // A tap on a disabled button arms nothing, so its release has no effect.
            bar->pressed = i >= 0 && bar->buttons[static_cast<size_t>(i)].enabled() ? i : -1;
            bar->sip_pressed = platform::rect_contains(bar->sip_rect, x, y);
        } else {
            if (bar->pressed >= 0 && hit_locked(*bar, x, y) == bar->pressed)
                act_on = bar->pressed;
            toggle_sip = bar->sip_pressed && platform::rect_contains(bar->sip_rect, x, y);
            bar->pressed = -1;
            bar->sip_pressed = false;
        }
    }
    // The lock is released by now, because changing the capture can bring WM_CAPTURECHANGED
    // straight back to this window, where it is taken again. On a release pressed has already been
    // cleared, and act_on holds the button.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        // With the capture, the release reaches the bar even when the stylus has left it.
        SetCapture(window);
    } else if (GetCapture() == window) {
        ReleaseCapture();
    }
    InvalidateRect(window, nullptr, FALSE);
    if (toggle_sip)
        SipShowIM(platform::input_panel_up() ? SIPF_OFF : SIPF_ON);
    // Comes last: a popup needs the stylus, so the bar has to have given up the capture first.
    if (act_on >= 0)
        act(window, static_cast<size_t>(act_on), false);
    return 0;
}

// Answers the tool-bar and menu-bar messages. The lock is a unique_lock so that a branch that
// changes the looks can release it before calling changed, which takes it again; bar, list and any
// Button pointer must not be used after that. wparam is a command for most messages but a position
// for inserting, deleting, TB_GETBUTTON and TB_GETITEMRECT.
LRESULT button_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    std::unique_lock guard(bars().lock);
    Bar* bar = find_locked(window);
    if (!bar)
        return 0;
    auto& list = bar->buttons;
    auto at = [&](WPARAM command) -> Button* {
        int i = index_of_locked(*bar, command, false);
        return i < 0 ? nullptr : &list[static_cast<size_t>(i)];
    };
    // Releases the lock itself, so a caller has to return its result straight away.
    auto set_state_bit = [&](BYTE bit, bool on) -> LRESULT {
        Button* b = at(wparam);
        if (!b)
            return FALSE;
        b->state = static_cast<BYTE>(on ? (b->state | bit) : (b->state & ~bit));
        guard.unlock();
        changed(window);
        return TRUE;
    };
    switch (message) {
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(list.size());
    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_ADDBITMAP: {
        if (!lparam)
            return -1;
        // A bar that has 2 images and is given 3 more answers 2 and then counts 5.
        int first = bar->images;
        bar->images += static_cast<int>(wparam);
        return first;
    }
    case TB_INSERTBUTTON:
    case TB_ADDBUTTONS: {
        auto* records = reinterpret_cast<const TBBUTTON*>(lparam);
        if (!records)
            return FALSE;
        size_t count = message == TB_ADDBUTTONS ? wparam : 1;
        // For TB_ADDBUTTONS wparam is the number of records and they go to the end. For
        // TB_INSERTBUTTON it is the position: a negative one appends, and one past the end is cut
        // to the end.
        size_t pos = message == TB_ADDBUTTONS || static_cast<INT_PTR>(wparam) < 0
            ? list.size()
            : std::min<size_t>(wparam, list.size());
        for (size_t i = 0; i < count; ++i)
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos + i), from_record(records[i]));
        guard.unlock();
        changed(window);
        return TRUE;
    }
    case TB_DELETEBUTTON:
        if (wparam >= list.size())
            return FALSE;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(wparam));
        guard.unlock();
        changed(window);
        return TRUE;
    case TB_GETBUTTON: {
        auto* out = reinterpret_cast<TBBUTTON*>(lparam);
        if (wparam >= list.size() || !out)
            return FALSE;
        const Button& b = list[wparam];
        *out = {};
        out->iBitmap = b.image;
        out->idCommand = b.command;
        out->fsState = b.state;
        out->fsStyle = b.style;
        out->dwData = b.data;
        // Points at the bar's own string and not at a copy, so it holds only until the buttons
        // change.
        out->iString = b.text.empty() ? -1 : reinterpret_cast<INT_PTR>(list[wparam].text.c_str());
        return TRUE;
    }
    case TB_COMMANDTOINDEX: return index_of_locked(*bar, wparam, false);
    // In these four messages the flag is the low word of lparam; the bits above it are ignored.
    case TB_ENABLEBUTTON: return set_state_bit(TBSTATE_ENABLED, LOWORD(static_cast<DWORD_PTR>(lparam)) != 0);
    case TB_CHECKBUTTON: return set_state_bit(TBSTATE_CHECKED, LOWORD(static_cast<DWORD_PTR>(lparam)) != 0);
    case TB_PRESSBUTTON: return set_state_bit(TBSTATE_PRESSED, LOWORD(static_cast<DWORD_PTR>(lparam)) != 0);
    case TB_HIDEBUTTON: return set_state_bit(TBSTATE_HIDDEN, LOWORD(static_cast<DWORD_PTR>(lparam)) != 0);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN: {
        Button* b = at(wparam);
        if (!b)
            return -1;
        BYTE bit = message == TB_ISBUTTONENABLED ? TBSTATE_ENABLED
            : message == TB_ISBUTTONCHECKED      ? TBSTATE_CHECKED
            : message == TB_ISBUTTONPRESSED      ? TBSTATE_PRESSED
                                                 : TBSTATE_HIDDEN;
        return (b->state & bit) ? TRUE : FALSE;
    }
    case TB_GETSTATE: {
        Button* b = at(wparam);
        // -1 marks an unknown command, since 0 is a valid state.
        return b ? b->state : -1;
    }
    case TB_SETSTATE: {
        Button* b = at(wparam);
        if (!b)
            return FALSE;
        b->state = static_cast<BYTE>(LOWORD(static_cast<DWORD_PTR>(lparam)));
        guard.unlock();
        changed(window);
        return TRUE;
    }
    case TB_GETRECT:
    case TB_GETITEMRECT: {
        // The two messages differ only here: TB_GETITEMRECT takes a position, TB_GETRECT a
        // command.
        int i = index_of_locked(*bar, wparam, message == TB_GETITEMRECT);
        auto* out = reinterpret_cast<RECT*>(lparam);
        if (i < 0 || !out)
            return FALSE;
        *out = list[static_cast<size_t>(i)].rect;
        // A hidden button fills the caller's rectangle with an empty one and answers FALSE.
        return !platform::rect_empty(*out);
    }
    case TB_SETBUTTONINFO:
    case TB_GETBUTTONINFO: {
        auto* info = reinterpret_cast<TBBUTTONINFOW*>(lparam);
        // Reading answers with the button's index, so 0 is a success there and failure has to be
        // -1; setting answers TRUE or FALSE.
        if (!info)
            return message == TB_SETBUTTONINFO ? FALSE : -1;
        int i = index_of_locked(*bar, wparam, (info->dwMask & TBIF_BYINDEX) != 0);
        if (i < 0)
            return message == TB_SETBUTTONINFO ? FALSE : -1;
        Button& b = list[static_cast<size_t>(i)];
        if (message == TB_GETBUTTONINFO) {
            if (info->dwMask & TBIF_COMMAND)
                info->idCommand = b.command;
            if (info->dwMask & TBIF_IMAGE)
                info->iImage = b.image;
            if (info->dwMask & TBIF_STATE)
                info->fsState = b.state;
            if (info->dwMask & TBIF_STYLE)
                info->fsStyle = b.style;
            if (info->dwMask & TBIF_LPARAM)
                info->lParam = b.data;
            if (info->dwMask & TBIF_SIZE)
                info->cx = static_cast<WORD>(b.rect.right - b.rect.left);
            if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0) {
                // One character is kept back for the closing null: with cchText 4, "Options" is
                // returned as "Opt".
                size_t n = std::min(b.text.size(), static_cast<size_t>(info->cchText - 1));
                std::copy_n(b.text.begin(), n, info->pszText);
                info->pszText[n] = 0;
            }
            return i;
        }
        // Only the fields named in the mask change. TBIF_SIZE is not taken up, because the layout
        // works out the width itself.
        if (info->dwMask & TBIF_COMMAND)
            b.command = info->idCommand;
        if (info->dwMask & TBIF_IMAGE)
            b.image = info->iImage;
        if (info->dwMask & TBIF_STATE)
            b.state = info->fsState;
        if (info->dwMask & TBIF_STYLE)
            b.style = info->fsStyle;
        if (info->dwMask & TBIF_LPARAM)
            b.data = info->lParam;
        if (info->dwMask & TBIF_TEXT)
            b.text = info->pszText ? std::u16string(info->pszText) : std::u16string();
        guard.unlock();
        changed(window);
        return TRUE;
    }
    case SHCMBM_GETSUBMENU: {
        // This message carries the command in lparam; SHCMBM_SETSUBMENU carries it in wparam, with
        // the new menu in lparam.
        Button* b = at(static_cast<WPARAM>(lparam));
        return b ? reinterpret_cast<LRESULT>(b->popup()) : 0;
    }
    case SHCMBM_SETSUBMENU: {
        Button* b = at(wparam);
        if (!b)
            return 0;
        LRESULT old = static_cast<LRESULT>(b->data);
        b->data = static_cast<DWORD_PTR>(lparam);
        // Without this style popup() would not look at the handle just stored.
        b->style |= TBSTYLE_DROPDOWN;
        return old;
    }
    case SHCMBM_GETMENU: return reinterpret_cast<LRESULT>(bar->menu);
    case SHCMBM_OVERRIDEKEY: {
        WORD mask = LOWORD(static_cast<DWORD_PTR>(lparam)), value = HIWORD(static_cast<DWORD_PTR>(lparam));
        WORD& flags = bar->overrides[static_cast<UINT>(wparam) & 0xFF];
        // Only the bits named in the mask change: stored flags 1, mask 3 and value 2 give 2. A key
        // seen for the first time starts from 0.
        flags = static_cast<WORD>((flags & ~mask) | (value & mask));
        return TRUE;
    }
    case SHCMBM_SETBKCOLOR:
        bar->has_background = true;
        bar->background = static_cast<COLORREF>(lparam);
        guard.unlock();
        InvalidateRect(window, nullptr, FALSE);
        return TRUE;
    default: return 0;
    }
}

LRESULT bar_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: paint(window); return 0;
    // paint fills the whole client area itself, so there is nothing to erase beforehand.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP: return on_pointer(window, message, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
    case WM_CAPTURECHANGED: {
        bool repaint = false;
        {
            std::lock_guard guard(bars().lock);
            // lparam names the window that takes the capture. Losing it to another window cancels
            // the press, so the button does not stay down without a release to follow.
            if (Bar* bar = find_locked(window); bar && reinterpret_cast<HWND>(lparam) != window && bar->pressed >= 0) {
                // A popup of the bar's own takes the stylus while the button stays down.
                if (!platform::menu_tracking()) {
                    bar->pressed = -1;
                    repaint = true;
                }
            }
        }
        if (repaint)
            InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case kPressSoftKey: {
        size_t index = 0;
        {
            std::lock_guard guard(bars().lock);
            Bar* bar = find_locked(window);
            // A bar that has gone yields no keys, so the range test below covers that case too.
            auto keys = bar ? soft_keys(*bar) : std::vector<size_t> {};
            if (wparam >= keys.size())
                return 0;
            index = keys[wparam];
        }
        act(window, index, true);
        return 0;
    }
    case WM_SETTINGCHANGE:
        // A turned screen: the bar stays along the bottom, as wide as the screen.
        if (wparam == SETTINGCHANGE_RESET) {
            const int H = platform::top_bar_height();
            MoveWindow(window, 0, GetSystemMetrics(SM_CYSCREEN) - H, GetSystemMetrics(SM_CXSCREEN), H, FALSE);
            // MoveWindow was told not to repaint; this computes the rectangles for the new screen
            // width and then invalidates.
            changed(window);
            return 0;
        }
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_DESTROY: {
        HMENU menu = nullptr;
        {
            std::lock_guard guard(bars().lock);
            auto& list = bars().list;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& b) { return b->window == window; });
            if (it != list.end()) {
                // Taken out before the erase, which frees the bar. The menu is destroyed after the
                // lock is released, and the popups that buttons got from it go with it.
                menu = (*it)->menu;
                list.erase(it);
            }
        }
        if (menu)
            DestroyMenu(menu);
        return 0;
    }
    default:
        // Takes the whole range of tool-bar and menu-bar messages; those that button_message does
        // not know are answered with 0 and do not reach DefWindowProcW.
        if (message >= TB_ENABLEBUTTON && message <= SHCMBM_SETBKCOLOR)
            return button_message(window, message, wparam, lparam);
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

void register_class()
{
    platform::register_layer_class(kClassName, bar_procedure);
}

BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

platform::Guarded<std::function<void()>>& navigate_back_handler()
{
    static auto* h = new platform::Guarded<std::function<void()>>;
    return *h;
}

std::atomic<int> g_navigate_back_requests { 0 };

}

namespace platform {

// Returns true when the key is used up and must not go on to the window. Overrides set by the
// program come first, then the two soft keys.
bool menu_bar_key(UINT vk, bool down, bool repeat)
{
    // While a popup is open the keys belong to it.
    if (menu_tracking())
        return false;
    HWND active = GetActiveWindow();
    if (!active)
        return false;
    HWND bar_window = nullptr, parent = nullptr;
    WORD flags = 0;
    bool has_override = false;
    std::vector<size_t> keys;
    bool keys_shown = false;
    {
        std::lock_guard guard(bars().lock);
        for (auto it = bars().list.rbegin(); it != bars().list.rend(); ++it) {
            Bar& b = **it;
            // Bars are matched through the top-level window of their parent. The first match from
            // the newest end decides, and older bars of the same window are not asked.
            if (GetAncestor(b.parent, GA_ROOT) != active)
                continue;
            bar_window = b.window;
            parent = b.parent;
            if (auto o = b.overrides.find(vk); o != b.overrides.end()) {
                has_override = true;
                flags = o->second;
            }
            keys = soft_keys(b);
            keys_shown = look_of(b) != MenuBarLook::ToolBar;
            break;
        }
    }
    if (!bar_window)
        return false;
    // Notifying and swallowing are separate. With SHMBOF_NOTIFY alone the parent gets its
    // WM_HOTKEY, on press and on release, and the key still goes on; SHMBOF_NODEFAULT alone
    // swallows it without a message.
    if (has_override && (flags & (SHMBOF_NOTIFY | SHMBOF_NODEFAULT))) {
        if (flags & SHMBOF_NOTIFY)
            PostMessageW(parent, WM_HOTKEY, vk,
                MAKELPARAM(static_cast<WORD>(down ? 0 : MOD_KEYUP), static_cast<WORD>(vk)));
        return (flags & SHMBOF_NODEFAULT) != 0;
    }
    if ((vk == VK_TSOFT1 || vk == VK_TSOFT2) && keys_shown && IsWindowVisible(bar_window)) {
        size_t which = vk == VK_TSOFT1 ? 0 : 1;
        // Repeats and releases are used up as well but press nothing, so holding the key acts
        // once. A soft key with no button above it is swallowed too. The press is posted, so that
        // a popup runs from the bar's own procedure.
        if (down && !repeat && which < keys.size())
            PostMessageW(bar_window, kPressSoftKey, which, 0);
        return true;
    }
    return false;
}

// Finds the newest bar made for this very window or for another one under the same top-level
// window; null when there is none.
HWND menu_bar_of(HWND hwnd)
{
    HWND root = GetAncestor(hwnd, GA_ROOT);
    std::lock_guard guard(bars().lock);
    for (auto it = bars().list.rbegin(); it != bars().list.rend(); ++it)
        if ((*it)->parent == hwnd || ((*it)->parent && GetAncestor((*it)->parent, GA_ROOT) == root))
            return (*it)->window;
    return nullptr;
}

// A snapshot for callers outside, in screen coordinates: the client rectangles are moved by the
// corner of the bar's window. Hidden buttons are included and keep an empty rectangle, so indices
// match the bar's own.
std::optional<MenuBarState> menu_bar_state(HWND window)
{
    RECT r {};
    GetWindowRect(window, &r);
    std::lock_guard guard(bars().lock);
    Bar* bar = find_locked(window);
    if (!bar)
        return std::nullopt;
    MenuBarState s;
    s.look = look_of(*bar);
    for (auto& b : bar->buttons) {
        MenuBarState::Button out;
        out.command = b.command;
        out.text = b.text;
        out.state = b.state;
        out.style = b.style;
        out.popup = b.popup();
        out.rect = rect_empty(b.rect) ? RECT {} : rect_offset(b.rect, r.left, r.top);
        s.buttons.push_back(std::move(out));
    }
    s.input_panel_button = !rect_empty(bar->sip_rect);
    s.input_panel_rect = s.input_panel_button ? rect_offset(bar->sip_rect, r.left, r.top) : RECT {};
    return s;
}

void set_navigate_back_handler(std::function<void()> handler) { navigate_back_handler().exchange(std::move(handler)); }

int navigate_back_requests() { return g_navigate_back_requests.load(); }

}

// Fills a Bar from one of three sources, a menu, a button template or nothing, then makes its
// window and puts it in the list. hwndMB is written only on success; on failure the result is
// FALSE.
BOOL SHCreateMenuBar(SHMENUBARINFO* info)
{
    using namespace platform;
    // The stated size may be that of this build's structure or the 36 of the device; the fields
    // are read in the same way for both.
    if (!info || (info->cbSize != sizeof(SHMENUBARINFO) && info->cbSize != kDeviceInfoSize))
        return fail(ERROR_INVALID_PARAMETER);
    if (!IsWindow(info->hwndParent))
        return fail(ERROR_INVALID_WINDOW_HANDLE);
    auto bar = std::make_unique<Bar>();
    bar->parent = info->hwndParent;
    bar->flags = info->dwFlags;
    bar->images = info->nBmpId ? std::max(0, info->cBmpImages) : 0;
    if (info->dwFlags & SHCMBF_COLORBK) {
        bar->has_background = true;
        bar->background = info->clrBk;
    }
    if (info->dwFlags & SHCMBF_HMENU) {
        bar->menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(info->nToolBarId));
        if (!bar->menu)
            return fail(ERROR_RESOURCE_NAME_NOT_FOUND);
        // Each entry of the menu is a button; a popup entry drops its popup down.
        int n = GetMenuItemCount(bar->menu);
        for (int i = 0; i < n; ++i) {
            // Labels longer than 127 characters are cut, one place being needed for the closing
            // null.
            WCHAR text[128] = {};
            GetMenuStringW(bar->menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
            Button b;
            b.text = text;
            b.style = TBSTYLE_AUTOSIZE;
            if (HMENU popup = GetSubMenu(bar->menu, i)) {
                // A popup entry of a menu has no command of its own, so it gets one from its
                // position: the third entry becomes 0xF002.
                b.command = static_cast<int>(0xF000 + i);
                b.style |= TBSTYLE_DROPDOWN | BTNS_WHOLEDROPDOWN;
                b.data = reinterpret_cast<DWORD_PTR>(popup);
            } else {
                b.command = static_cast<int>(GetMenuItemID(bar->menu, i));
            }
            bar->buttons.push_back(std::move(b));
        }
    } else if (!(info->dwFlags & SHCMBF_EMPTYBAR)) {
        auto buttons = find_menu_bar_resource(info->hInstRes, info->nToolBarId);
        if (!buttons)
            return fail(ERROR_RESOURCE_NAME_NOT_FOUND);
        // A template may come without a menu. Its buttons then get no popup, whatever index they
        // name.
        if (has_menu_resource(info->hInstRes, info->nToolBarId))
            bar->menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(info->nToolBarId));
        for (auto& t : *buttons) {
            Button b;
            b.image = t.image;
            b.command = static_cast<int>(t.command);
            b.state = t.state;
            b.style = t.style;
            b.text = t.text;
            if (t.popup >= 0 && bar->menu)
                if (HMENU popup = GetSubMenu(bar->menu, t.popup)) {
                    b.style |= TBSTYLE_DROPDOWN;
                    b.data = reinterpret_cast<DWORD_PTR>(popup);
                }
            bar->buttons.push_back(std::move(b));
        }
    }
    install_shell_input();
    task_bar();
    register_class();
    const int H = top_bar_height();
    const int W = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    HWND owner = GetAncestor(info->hwndParent, GA_ROOT);
    DWORD style = WS_POPUP | ((info->dwFlags & SHCMBF_HIDDEN) ? 0 : WS_VISIBLE);
    // Created hidden even when it is to be shown, because the window procedure finds its Bar
    // through the list, and the bar is entered there only below.
    HWND window = CreateWindowExW(WS_EX_NOACTIVATE, kClassName, u"", style & ~WS_VISIBLE, 0, screen_h - H, W, H,
        owner, nullptr, nullptr, nullptr);
    if (!window) {
        // The bar is not in the list yet, so no WM_DESTROY would free the menu.
        if (bar->menu)
            DestroyMenu(bar->menu);
        return FALSE;
    }
    bar->window = window;
    {
        std::lock_guard guard(bars().lock);
        // Has to come before the push, which moves the bar out of this pointer.
        lay_out_locked(*bar);
        bars().list.push_back(std::move(bar));
    }
    // SW_SHOWNA shows the bar without activating it, so the parent keeps the activation.
    if (style & WS_VISIBLE)
        ShowWindow(window, SW_SHOWNA);
    info->hwndMB = window;
    return TRUE;
}

void SHSendBackToFocusWindow(UINT message, WPARAM wparam, LPARAM lparam)
{
    // Sent, so the focus window has handled the message before this returns. Without a focus
    // window it is dropped.
    if (HWND focus = GetFocus())
        SendMessageW(focus, message, wparam, lparam);
}

void SHNavigateBack()
{
    // Counted whether or not a handler is set, so navigate_back_requests reports every call.
    ++g_navigate_back_requests;
    if (auto handler = navigate_back_handler().get())
        handler();
}
