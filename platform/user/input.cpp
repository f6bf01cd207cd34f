/*
 * Turns the host's pointer and key events into window messages, and keeps the active window,
 * focus, capture and hot keys. Events enter through route_input, which updates the key and stylus
 * state, picks a target from the window tree and posts to it. Activation, focus and capture
 * changes are sent instead, so their handlers run before the call returns. InputState and the
 * window tree have a lock each. The functions here take them one after the other, and release them
 * before sending, because a handler may call straight back in.
 */
#include "platform/user/input.h"

#include "platform/core/errors.h"
#include "platform/host/Clock.h"
#include "platform/host/DeviceProfile.h"
#include "platform/user/WindowTree.h"
#include "platform/user/ShellHooks.h"
#include "platform/user/NonClient.h"
#include "platform/user/layer.h"
#include "platform/user/system.h"

#include <array>
#include <cstdlib>

using namespace platform;

namespace {

WindowTree& tree() { return WindowTree::instance(); }

// The modifiers are held without MOD_KEYUP and the key code as its low byte, the form route_key
// compares with.
struct HotKey {
    HWND hwnd { nullptr };
    int id { 0 };
    UINT modifiers { 0 };
    UINT vk { 0 };
};

// Key state, the stylus and hot keys: one set for the device.
struct InputState {
    std::mutex lock;
    std::array<bool, 256> down {};
    // Flipped by each fresh press of a key, whichever key it is; for VK_CAPITAL this is the Caps
    // Lock state.
    std::array<bool, 256> toggled {};
    POINT pointer { 0, 0 };
    bool pointer_down { false };
    // The press that a following one may complete to a double click; null when there is none.
    HWND last_click_window { nullptr };
    std::uint64_t last_click_time { 0 };
    POINT last_click_point { 0, 0 };
    std::vector<HotKey> hot_keys;
    // The pop-up that closes on a press elsewhere.
    HWND watched_popup { nullptr };
    HWND watch_owner { nullptr };
    UINT watch_message { 0 };
};

InputState& input()
{
    // Allocated and not freed, so it can still be used while static objects are being destroyed at
    // exit.
    static auto* s = new InputState;
    return *s;
}

constexpr UINT kDoubleClickMs = 500;

// The caller holds s.lock. Shift, Control and Alt are read from the side-blind codes that set_key
// keeps up to date.
UINT modifiers_locked(const InputState& s)
{
    UINT m = 0;
    if (s.down[VK_MENU])
        m |= MOD_ALT;
    if (s.down[VK_CONTROL])
        m |= MOD_CONTROL;
    if (s.down[VK_SHIFT])
        m |= MOD_SHIFT;
    if (s.down[VK_LWIN])
        m |= MOD_WIN;
    return m;
}

// The caller holds s.lock, and adds MK_LBUTTON itself from the event or the stylus state.
WPARAM mouse_keys_locked(const InputState& s)
{
    WPARAM k = 0;
    if (s.down[VK_SHIFT])
        k |= MK_SHIFT;
    if (s.down[VK_CONTROL])
        k |= MK_CONTROL;
    return k;
}

void set_key(InputState& s, unsigned vk, bool down)
{
    vk &= 0xFF;
    // Compared with the old state before it is overwritten: a key held down repeats its press, and
    // must not flip the toggle each time.
    if (down && !s.down[vk])
        s.toggled[vk] = !s.toggled[vk];
    s.down[vk] = down;
    // The side-blind codes follow either side.
    if (vk == VK_LSHIFT || vk == VK_RSHIFT)
        s.down[VK_SHIFT] = s.down[VK_LSHIFT] || s.down[VK_RSHIFT] || (down && vk == VK_SHIFT);
    // With both Control keys held, releasing the left one leaves VK_CONTROL down because of the
    // right one.
    if (vk == VK_LCONTROL || vk == VK_RCONTROL)
        s.down[VK_CONTROL] = s.down[VK_LCONTROL] || s.down[VK_RCONTROL];
}

// Where key input goes: the focus window, else the active window.
HWND key_target()
{
    std::lock_guard guard(tree().lock());
    // The handle is looked up as well, so one whose window is gone falls through to the active
    // window.
    if (tree().focus && tree().find(tree().focus))
        return tree().focus;
    if (tree().active && tree().find(tree().active))
        return tree().active;
    return nullptr;
}

// Works in stages: record the stylus, find the target, deal with a press outside a watched pop-up,
// then with the window frame, and last turn a second press into a double click. The result is
// posted, so the window handles it when it takes its messages.
void route_pointer(const host::InputEvent& e)
{
    auto& s = input();
    UINT message = 0;
    WPARAM keys = 0;
    {
        std::lock_guard guard(s.lock);
        // Stored before the early return below, so pointer_position also follows moves that make
        // no message.
        s.pointer = { e.x, e.y };
        keys = mouse_keys_locked(s);
        switch (e.kind) {
        case host::InputEvent::Kind::PointerDown:
            s.pointer_down = true;
            message = WM_LBUTTONDOWN;
            keys |= MK_LBUTTON;
            break;
        case host::InputEvent::Kind::PointerMove:
            // A stylus in the air gives nothing; the desktop's mouse hovers.
            if (!s.pointer_down && host::profile().kind != host::DeviceKind::Desktop)
                return;
            message = WM_MOUSEMOVE;
            if (s.pointer_down)
                keys |= MK_LBUTTON;
            break;
        default:
            s.pointer_down = false;
            message = WM_LBUTTONUP;
            break;
        }
    }
    HWND target = nullptr;
    POINT client {};
    UINT class_style = 0;
    int hit = HTCLIENT;
    HWND watched = nullptr, watch_owner = nullptr;
    UINT watch_message = 0;
    if (message == WM_LBUTTONDOWN) {
        // The watch is copied out here so that the input lock is free again before the tree's lock
        // is taken.
        std::lock_guard guard(s.lock);
        watched = s.watched_popup;
        watch_owner = s.watch_owner;
        watch_message = s.watch_message;
    }
    bool outside = false;
    {
        std::lock_guard guard(tree().lock());
        // A window with the capture gets the pointer wherever it is, ahead of whatever lies under
        // it.
        target = tree().capture ? tree().capture : tree().hit_test({ e.x, e.y });
        // Only a press can be outside, as watched stays null for other events. The owner is left
        // out so that a press on it reaches it as usual. Both windows must still exist, and a
        // press on no window at all counts as outside.
        outside = watched && !tree().capture && tree().find(watched) && tree().find(watch_owner) && target != watch_owner
            && !(target && tree().is_ancestor(watched, target));
        Window* w = target && !outside ? tree().find(target) : nullptr;
        if (!w && !outside)
            return;
        if (w) {
            // A window disabled by a modal box above it gets no pointer input, nor do its children.
            if (!tree().capture)
                for (Window* a = w; a; a = a->parent ? tree().find(a->parent) : nullptr)
                    if (a->style & WS_DISABLED)
                        return;
            // Under capture the point may lie outside the window, which gives negative client
            // coordinates.
            POINT o = tree().client_screen_origin(*w);
            client = { e.x - o.x, e.y - o.y };
            class_style = w->cls->style;
            // With the capture set, hit stays HTCLIENT, so the window gets client messages even
            // while the stylus is over a frame.
            if (!tree().capture) {
                RECT r = tree().window_screen_rect(*w);
                hit = non_client_hit(*w, { e.x - r.left, e.y - r.top });
            }
        }
    }
    if (outside) {
        // A press outside the dropped pop-up closes it and goes no further.
        post_to_window(watch_owner, watch_message, 0, point_lparam(e.x, e.y), false);
        return;
    }
    // These messages carry screen coordinates, unlike the client ones below. Moves over the frame
    // are dropped, and a press here leaves the double-click record as it was.
    if (hit != HTCLIENT) {
        // The caption, the close box, the border and the window scroll bars.
        if (message == WM_LBUTTONDOWN)
            post_to_window(target, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), point_lparam(e.x, e.y), true);
        else if (message == WM_LBUTTONUP)
            post_to_window(target, WM_NCLBUTTONUP, static_cast<WPARAM>(hit), point_lparam(e.x, e.y), true);
        return;
    }
    if (message == WM_LBUTTONDOWN) {
        std::lock_guard guard(s.lock);
        std::uint64_t now = host::clock_ms();
        int slop = GetSystemMetrics(SM_CXDOUBLECLK);
        // The second press must hit the same window, whose class asks for double clicks, within
        // 500 ms and the slop on both axes. After a press at 1000 ms, one at 1500 still counts and
        // one at 1501 starts afresh.
        bool second = (class_style & CS_DBLCLKS) && s.last_click_window == target
            && now - s.last_click_time <= kDoubleClickMs && std::abs(e.x - s.last_click_point.x) <= slop
            && std::abs(e.y - s.last_click_point.y) <= slop;
        if (second) {
            message = WM_LBUTTONDBLCLK;
            // Forgetting the pair makes a third quick press a plain WM_LBUTTONDOWN, not another
            // double click.
            s.last_click_window = nullptr;
        } else {
            s.last_click_window = target;
            s.last_click_time = now;
            s.last_click_point = { e.x, e.y };
        }
    }
    post_to_window(target, message, keys, point_lparam(client.x, client.y), true);
}

// Updates the key state first, then offers the key to the shell's filter, then to the hot keys,
// and only then to the focus or active window. A key taken on the way goes no further, but its
// state is recorded all the same.
void route_key(const host::InputEvent& e)
{
    auto& s = input();
    const bool down = e.kind == host::InputEvent::Kind::KeyDown;
    const unsigned vk = e.virtual_key & 0xFF;
    bool alt = false;
    bool was_down = false;
    std::uint8_t keys = 0;
    HotKey hot {};
    {
        std::lock_guard guard(s.lock);
        // Read before set_key overwrites it; it tells a fresh press from a repeat.
        was_down = s.down[vk];
        set_key(s, vk, down);
        alt = s.down[VK_MENU];
        const UINT mods = modifiers_locked(s);
        // Modifiers and Caps Lock as they stand at this event travel with the message, since they
        // may have changed by the time the window takes it.
        keys = static_cast<std::uint8_t>(kKeysKnown | mods | (s.toggled[VK_CAPITAL] ? kKeysCapsOn : 0));
        // Hot keys answer to presses alone, and the held modifiers must match exactly: one
        // registered with Control does not fire for Control and Shift.
        if (down) {
            for (auto& h : s.hot_keys)
                if (h.vk == vk && h.modifiers == mods)
                    hot = h;
        }
    }
    // Called with no lock held. The last argument is false for a fresh press and true for a repeat
    // or a release.
    if (auto filter = shell_hooks().key; filter && filter(vk, down, !down || was_down || e.repeat))
        return;
    if (hot.hwnd) {
        post_to_window(hot.hwnd, WM_HOTKEY, static_cast<WPARAM>(hot.id),
            MAKELPARAM(static_cast<WORD>(hot.modifiers), static_cast<WORD>(vk)), true);
        return;
    }
    HWND target = key_target();
    if (!target)
        return;
    // F10 counts as a system key even without Alt.
    const bool sys = alt || vk == VK_F10;
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is a repeat count of 1 and the key code sits from bit 16; bit 29 is Alt, bit 30
    // a key that was already down, bit 31 a release. Releasing 'A' (0x41) without Alt gives
    // 0xC0410001.
    LPARAM lparam = 1 | (static_cast<LPARAM>(vk & 0xFF) << 16);
    if (alt)
        lparam |= LPARAM(1) << 29;
    if (!down || was_down || e.repeat)
        lparam |= LPARAM(1) << 30;
    if (!down)
        lparam |= LPARAM(1) << 31;
    post_to_window(target, message, vk, lparam, true, keys);
}

// Waits for the window's answer without a time limit, so it must be called with no lock held. The
// window is checked first because an earlier handler may have destroyed it.
void send_activate(HWND hwnd, int state, HWND other)
{
    if (hwnd && IsWindow(hwnd))
        send_message(hwnd, WM_ACTIVATE, MAKEWPARAM(static_cast<WORD>(state), 0), reinterpret_cast<LPARAM>(other),
            INFINITE, nullptr);
}

// The caller holds the tree's lock.
bool can_be_activated(const Window& w)
{
    return !w.is_child() && (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED) && !(w.ex_style & WS_EX_NOACTIVATE)
        && !w.destroying;
}

}

namespace platform {

// There is one watch for the device, so a new pop-up replaces the one before.
void watch_outside_presses(HWND popup, HWND owner, UINT message)
{
    auto& s = input();
    std::lock_guard guard(s.lock);
    s.watched_popup = popup;
    s.watch_owner = owner;
    s.watch_message = message;
}

void end_outside_press_watch(HWND popup)
{
    auto& s = input();
    std::lock_guard guard(s.lock);
    // A pop-up that closes late must not end the watch of the one that took its place.
    if (s.watched_popup == popup)
        s.watched_popup = s.watch_owner = nullptr;
}

POINT pointer_position()
{
    auto& s = input();
    std::lock_guard guard(s.lock);
    return s.pointer;
}

void route_input(const host::InputEvent& e)
{
    using Kind = host::InputEvent::Kind;
    switch (e.kind) {
    case Kind::PointerDown:
    case Kind::PointerMove:
    case Kind::PointerUp: route_pointer(e); return;
    case Kind::KeyDown:
    case Kind::KeyUp: route_key(e); return;
    case Kind::Char:
        // Characters that the host has already composed go straight to the target, with a repeat
        // count of 1 and no pass through hot keys or the filter.
        if (HWND target = key_target())
            post_to_window(target, WM_CHAR, e.character, 1, true);
        return;
    case Kind::CloseRequest: {
        HWND target = nullptr;
        {
            std::lock_guard guard(tree().lock());
            // Without an active window, the first visible one in the top-level list is asked to
            // close.
            target = tree().active;
            if (!target)
                for (HWND h : tree().top_level())
                    if (Window* w = tree().find(h); w && (w->style & WS_VISIBLE)) {
                        target = h;
                        break;
                    }
        }
        if (target)
            post_to_window(target, WM_CLOSE, 0, 0, true);
        return;
    }
    }
}

// Raises the root of the window, makes it active, then sends WA_INACTIVE to the old one and the
// given state to the new one. Returns the window that was active before; null can mean there was
// none or that nothing was activated.
HWND activate(HWND hwnd, int how)
{
    HWND old = nullptr;
    std::vector<DWORD> wake;
    {
        std::lock_guard guard(tree().lock());
        hwnd = tree().root(hwnd);
        Window* w = hwnd ? tree().find(hwnd) : nullptr;
        if (!w || tree().is_desktop(hwnd))
            return nullptr;
        // The order is compared before and after, so a window already in front is not repainted
        // for nothing.
        auto before = tree().top_level();
        tree().raise(hwnd);
        if (before != tree().top_level()) {
            // What covered the window before shows it now.
            tree().walk_from(hwnd, [&](Window& x) { tree().invalidate(x, nullptr, true, false, wake); });
            // Windows owned by the raised one are repainted along with it.
            for (HWND h : tree().top_level())
                if (Window* o = tree().find(h); o && o->owner == hwnd)
                    tree().walk_from(h, [&](Window& x) { tree().invalidate(x, nullptr, true, false, wake); });
        }
        old = tree().active;
        // Set before any message goes out, so handlers that call GetActiveWindow already see the
        // new window.
        tree().active = hwnd;
    }
    // The threads collected during invalidation are woken once the tree's lock is released.
    wake_threads(wake);
    if (old == hwnd)
        return old;
    send_activate(old, WA_INACTIVE, hwnd);
    send_activate(hwnd, how, old);
    if (auto notice = shell_hooks().activated)
        notice(hwnd);
    // A focus left in the window that lost activation goes.
    bool stray = false;
    {
        std::lock_guard guard(tree().lock());
        // The active window is checked again because a handler may have activated another one
        // meanwhile; the focus is then no longer this call's to clear.
        stray = tree().focus && tree().active == hwnd && !tree().is_ancestor(hwnd, tree().focus);
    }
    if (stray)
        SetFocus(nullptr);
    return old;
}

// Used when a window gives up activation. Its owner comes first, so closing a dialog returns to
// the window behind it; otherwise the first fitting top-level window that does not belong to hwnd
// is taken.
void activate_other_than(HWND hwnd)
{
    HWND next = nullptr;
    {
        std::lock_guard guard(tree().lock());
        Window* w = tree().find(hwnd);
        if (w && w->owner)
            if (Window* o = tree().find(w->owner); o && can_be_activated(*o))
                next = o->handle;
        if (!next)
            for (HWND h : tree().top_level()) {
                Window* c = tree().find(h);
                if (h != hwnd && c && can_be_activated(*c) && !tree().is_ancestor(hwnd, h)) {
                    next = h;
                    break;
                }
            }
        // With no successor, active is cleared here under the lock, as activate will not run to
        // replace it.
        if (!next && tree().active == hwnd)
            tree().active = nullptr;
    }
    if (next) {
        activate(next, WA_ACTIVE);
        return;
    }
    send_activate(hwnd, WA_INACTIVE, nullptr);
    if (auto notice = shell_hooks().activated)
        notice(nullptr);
}

// Acts only when the focus is on or below hwnd. A child hands it to its parent if that is visible
// and not being destroyed; otherwise nobody has the focus.
void move_focus_out_of(HWND hwnd)
{
    HWND to = nullptr;
    bool inside = false;
    {
        std::lock_guard guard(tree().lock());
        inside = tree().focus && tree().is_ancestor(hwnd, tree().focus);
        Window* w = tree().find(hwnd);
        if (inside && w && w->is_child() && w->parent)
            if (Window* p = tree().find(w->parent); p && tree().visible(*p) && !p->destroying)
                to = p->handle;
    }
    if (inside)
        SetFocus(to);
}

void activate_on_click(HWND hwnd)
{
    HWND root = nullptr;
    {
        std::lock_guard guard(tree().lock());
        root = tree().root(hwnd);
        Window* w = root ? tree().find(root) : nullptr;
        // A click in the window that is already active changes nothing, so no activation messages
        // are sent for it.
        if (!w || tree().active == root || !can_be_activated(*w))
            return;
    }
    activate(root, WA_CLICKACTIVE);
}

// Gives the character for a key press, or 0 when the key makes none.
WCHAR character_for_key(UINT vk)
{
    auto& s = input();
    bool shift = false, caps = false, ctrl = false;
    // The modifiers that came with the key message are preferred to the present state: Shift may
    // already be up when a queued letter is translated.
    if (std::uint8_t keys = 0; modifiers_of_taken_key(keys)) {
        shift = keys & MOD_SHIFT;
        caps = keys & kKeysCapsOn;
        ctrl = keys & MOD_CONTROL;
    } else {
        std::lock_guard guard(s.lock);
        shift = s.down[VK_SHIFT];
        caps = s.toggled[VK_CAPITAL];
        ctrl = s.down[VK_CONTROL];
    }
    if (vk >= 'A' && vk <= 'Z') {
        // Control with a letter gives the control codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3.
        if (ctrl)
            return static_cast<WCHAR>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other: with both on, 'A' (65) becomes 65 + 32 = 97, a
        // small 'a'.
        return static_cast<WCHAR>((shift != caps) ? vk : vk + 32);
    }
    // Past the letters Control makes no character, not even with Return or Tab.
    if (ctrl)
        return 0;
    if (vk >= '0' && vk <= '9')
        return static_cast<WCHAR>(shift ? u")!@#$%^&*("[vk - '0'] : vk);
    // The number pad gives its digit with or without Shift.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<WCHAR>(u'0' + (vk - VK_NUMPAD0));
    struct Pair {
        UINT vk;
        WCHAR plain;
        WCHAR shifted;
    };
    static const Pair pairs[] = {
        { VK_SPACE, u' ', u' ' }, { VK_RETURN, u'\r', u'\r' }, { VK_BACK, 8, 8 }, { VK_TAB, 9, 9 },
        { VK_ESCAPE, 27, 27 }, { VK_MULTIPLY, u'*', u'*' }, { VK_ADD, u'+', u'+' }, { VK_SUBTRACT, u'-', u'-' },
        { VK_DECIMAL, u'.', u'.' }, { VK_DIVIDE, u'/', u'/' }, { VK_OEM_1, u';', u':' }, { VK_OEM_PLUS, u'=', u'+' },
        { VK_OEM_COMMA, u',', u'<' }, { VK_OEM_MINUS, u'-', u'_' }, { VK_OEM_PERIOD, u'.', u'>' },
        { VK_OEM_2, u'/', u'?' }, { VK_OEM_3, u'`', u'~' }, { VK_OEM_4, u'[', u'{' }, { VK_OEM_5, u'\\', u'|' },
        { VK_OEM_6, u']', u'}' }, { VK_OEM_7, u'\'', u'"' },
    };
    for (auto& p : pairs)
        if (p.vk == vk)
            return shift ? p.shifted : p.plain;
    return 0;
}

void forget_window_hot_keys(HWND hwnd)
{
    auto& s = input();
    std::lock_guard guard(s.lock);
    std::erase_if(s.hot_keys, [&](const HotKey& h) { return h.hwnd == hwnd; });
    // A handle value may be used again; without this the first press in a new window could pass
    // for the second half of a double click.
    if (s.last_click_window == hwnd)
        s.last_click_window = nullptr;
}

}

HWND SetActiveWindow(HWND hwnd)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return activate(hwnd, WA_ACTIVE);
}

HWND GetActiveWindow()
{
    std::lock_guard guard(tree().lock());
    return tree().active;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    // Programs set the handle's lowest bit to ask for the owned pop-ups too;
    // it names the same window.
    hwnd = reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(hwnd) & ~ULONG_PTR(1));
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The result of activate is not passed on, since null there can also mean that no window was
    // active before.
    activate(hwnd, WA_ACTIVE);
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// Activates the window's root if need be, moves the focus, then sends WM_KILLFOCUS and
// WM_SETFOCUS. A null window takes the focus from everyone. Returns the previous focus window.
HWND SetFocus(HWND hwnd)
{
    if (hwnd) {
        HWND root = nullptr;
        bool inactive = false;
        {
            std::lock_guard guard(tree().lock());
            if (!tree().find(hwnd) || tree().is_desktop(hwnd)) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            root = tree().root(hwnd);
            inactive = tree().active != root;
        }
        // Done before the focus is set, because activate clears a focus that lies outside the
        // window it activates.
        if (inactive)
            activate(root, WA_ACTIVE);
    }
    HWND old = nullptr;
    {
        std::lock_guard guard(tree().lock());
        old = tree().focus;
        if (old == hwnd)
            return old;
        // The activation handlers ran without the lock and may have destroyed the window, so it is
        // looked up again.
        if (hwnd && !tree().find(hwnd))
            return nullptr;
        tree().focus = hwnd;
    }
    if (old && IsWindow(old))
        send_message(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0, INFINITE, nullptr);
    // The WM_KILLFOCUS handler may itself have moved the focus; the window then hears nothing, as
    // it no longer has it.
    if (hwnd && GetFocus() == hwnd)
        send_message(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0, INFINITE, nullptr);
    return old;
}

HWND GetFocus()
{
    std::lock_guard guard(tree().lock());
    return tree().focus;
}

// Null is accepted and clears the capture. The window that loses it is told after the lock is
// released, and setting the same window again sends nothing.
HWND SetCapture(HWND hwnd)
{
    HWND old = nullptr;
    {
        std::lock_guard guard(tree().lock());
        if (hwnd && !tree().find(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        old = tree().capture;
        tree().capture = hwnd;
    }
    if (old && old != hwnd)
        send_message(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd), INFINITE, nullptr);
    return old;
}

BOOL ReleaseCapture()
{
    HWND old = nullptr;
    {
        std::lock_guard guard(tree().lock());
        old = tree().capture;
        // Cleared before the message is sent, so a handler that calls GetCapture or ReleaseCapture
        // finds no capture left.
        tree().capture = nullptr;
    }
    if (old)
        send_message(old, WM_CAPTURECHANGED, 0, 0, INFINITE, nullptr);
    return TRUE;
}

HWND GetCapture()
{
    std::lock_guard guard(tree().lock());
    return tree().capture;
}

SHORT GetKeyState(int virtual_key)
{
    auto& s = input();
    std::lock_guard guard(s.lock);
    unsigned vk = static_cast<unsigned>(virtual_key) & 0xFF;
    // The stylus counts as the left button, which has no key event of its own here.
    bool down = s.down[vk] || (vk == VK_LBUTTON && s.pointer_down);
    // The top bit makes the SHORT negative while the key is down, and bit 0 is the toggle: Caps
    // Lock on but not held gives 1.
    return static_cast<SHORT>((down ? 0x8000 : 0) | (s.toggled[vk] ? 1 : 0));
}

SHORT GetAsyncKeyState(int virtual_key) { return GetKeyState(virtual_key); }

UINT GetDoubleClickTime() { return kDoubleClickMs; }

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT virtual_key)
{
    // Checked before the input lock is taken, which keeps the window lookup out of it.
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto& s = input();
    std::lock_guard guard(s.lock);
    UINT mods = modifiers & ~MOD_KEYUP;
    for (auto& h : s.hot_keys) {
        // Another window or id holding the same combination is a conflict; the same window and id
        // is not, and its old entry is replaced below. One id can thus be moved to a new key by
        // registering it again.
        if (h.vk == (virtual_key & 0xFF) && h.modifiers == mods && !(h.hwnd == hwnd && h.id == id)) {
            SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
            return FALSE;
        }
    }
    std::erase_if(s.hot_keys, [&](const HotKey& h) { return h.hwnd == hwnd && h.id == id; });
    s.hot_keys.push_back({ hwnd, id, mods, virtual_key & 0xFF });
    return TRUE;
}

BOOL UnregisterHotKey(HWND hwnd, int id)
{
    auto& s = input();
    std::lock_guard guard(s.lock);
    size_t n = std::erase_if(s.hot_keys, [&](const HotKey& h) { return h.hwnd == hwnd && h.id == id; });
    if (!n) {
        SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
        return FALSE;
    }
    return TRUE;
}
