/*
 * Drives windows from a test by delivering host input events and then running the calling thread's
 * message loop. The inject_ functions only hand events to host::deliver_input, while tap, drag,
 * press_key and type_text build on them and end with pump, so the input has been dispatched when
 * they return. The send_ functions go round that path with SendMessageW. Searches either use the
 * system's enumeration, with a Search passed through the callbacks, or the recursive find_child.
 */
#include "platform/testkit/ui.h"

#include "platform/core/wtext.h"
#include "platform/host/Clock.h"
#include "platform/host/Input.h"
#include "platform/host/Screen.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/timers.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace testkit {

namespace {

// Dispatches allowed in one pump before the loop counts as endless, as with a window that keeps
// posting to itself.
constexpr int kSettleLimit = 100000;

// Query and answer of one find_window call, handed to the enumeration callbacks as their LPARAM; a
// null criterion is not tested.
struct Search {
    LPCWSTR class_name;
    LPCWSTR text;
    HWND found;
};

bool matches(HWND hwnd, const Search& s)
{
    WCHAR buffer[512];
    if (s.class_name) {
        if (!platform::is_window_of_class(hwnd, s.class_name))
            return false;
    }
    if (s.text) {
        // Text is cut at 511 units and a terminator, so a longer search text finds nothing.
        GetWindowTextW(hwnd, buffer, 512);
        if (std::u16string_view(buffer) != s.text)
            return false;
    }
    return true;
}

// EnumChildWindows also visits grandchildren and deeper windows, so this needs no recursion; FALSE
// stops the walk at the first match.
BOOL search_children(HWND hwnd, LPARAM l)
{
    auto* s = reinterpret_cast<Search*>(l);
    if (matches(hwnd, *s)) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL search_top(HWND hwnd, LPARAM l)
{
    auto* s = reinterpret_cast<Search*>(l);
    DWORD pid = 0;
    // Windows of other programs are not this test's to find.
    if (!GetWindowThreadProcessId(hwnd, &pid))
        return TRUE;
    if (matches(hwnd, *s)) {
        s->found = hwnd;
        return FALSE;
    }
    EnumChildWindows(hwnd, search_children, l);
    // The FALSE from search_children ends only the inner walk; a hit has to be passed on here to
    // stop the outer one as well.
    return s->found ? FALSE : TRUE;
}

}

int pump()
{
    MSG msg;
    int n = 0;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PM_REMOVE has already taken the quit message off the queue, so it is posted again
            // with its exit code for the loop that is meant to see it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (++n > kSettleLimit) {
            ADD_FAILURE() << "the message loop does not settle (last message " << platform::message_name(msg.message)
                          << ")";
            break;
        }
    }
    return n;
}

// With a timer every 100 ms and the clock at 0, advance(250) stops at 100 and 200 and ends at 250.
void advance(std::uint64_t ms)
{
    EXPECT_TRUE(host::clock_is_manual()) << "advance needs the test clock (testkit::TestClock)";
    const std::uint64_t target = host::clock_ms() + ms;
    // Messages already waiting run at the old time, and may set or kill timers before the first
    // due time is read.
    pump();
    for (;;) {
        // Read afresh on each turn, since the handlers just run may have changed the timers.
        auto due = platform::next_timer_due();
        std::uint64_t now = host::clock_ms();
        if (!due || *due > target)
            break;
        // An overdue timer is pumped without moving the clock; the unsigned difference would wrap.
        if (*due > now)
            host::advance_clock(*due - now);
        pump();
    }
    std::uint64_t now = host::clock_ms();
    if (target > now)
        host::advance_clock(target - now);
    pump();
}

void inject_pointer(host::InputEvent::Kind kind, int x, int y)
{
    host::InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    host::deliver_input(e);
}

void inject_pointer(host::InputEvent::Kind kind, POINT p) { inject_pointer(kind, p.x, p.y); }

void inject_tap(int x, int y)
{
    inject_pointer(host::InputEvent::Kind::PointerDown, x, y);
    inject_pointer(host::InputEvent::Kind::PointerUp, x, y);
}

void tap(int x, int y)
{
    inject_tap(x, y);
    pump();
}

POINT client_to_screen(HWND hwnd, int x, int y)
{
    POINT p { x, y };
    ClientToScreen(hwnd, &p);
    return p;
}

// The point goes through the screen, so a window lying over it there would get the tap instead.
void tap_window(HWND hwnd, int client_x, int client_y)
{
    POINT p = client_to_screen(hwnd, client_x, client_y);
    tap(p.x, p.y);
}

void tap_middle(HWND hwnd)
{
    RECT r {};
    GetWindowRect(hwnd, &r);
    tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Multiplying before dividing makes the last move land exactly on the end point: 0 to 10 in 4
// steps gives 2, 5, 7, 10. With steps at 0 there is only a press and a release. Nothing is pumped
// until the whole drag has been delivered.
void drag(POINT from, POINT to, int steps)
{
    inject_pointer(host::InputEvent::Kind::PointerDown, from.x, from.y);
    for (int i = 1; i <= steps; ++i)
        inject_pointer(host::InputEvent::Kind::PointerMove, from.x + (to.x - from.x) * i / steps,
            from.y + (to.y - from.y) * i / steps);
    inject_pointer(host::InputEvent::Kind::PointerUp, to.x, to.y);
    pump();
}

void held_drag(POINT from, POINT to, int steps)
{
    inject_pointer(host::InputEvent::Kind::PointerDown, from);
    // A press handler that loops until the release would keep this pump from returning, as the
    // release is delivered only further down.
    pump();
    for (int i = 1; i <= steps; ++i)
        inject_pointer(host::InputEvent::Kind::PointerMove, from.x + (to.x - from.x) * i / steps,
            from.y + (to.y - from.y) * i / steps);
    inject_pointer(host::InputEvent::Kind::PointerUp, to);
    pump();
}

void stylus(host::InputEvent::Kind kind, int x, int y)
{
    inject_pointer(kind, x, y);
    pump();
}

void stylus(host::InputEvent::Kind kind, POINT p) { stylus(kind, p.x, p.y); }

void inject_key(unsigned virtual_key, bool down)
{
    host::InputEvent e;
    e.kind = down ? host::InputEvent::Kind::KeyDown : host::InputEvent::Kind::KeyUp;
    e.virtual_key = virtual_key;
    host::deliver_input(e);
}

void inject_key_press(unsigned virtual_key)
{
    inject_key(virtual_key, true);
    inject_key(virtual_key, false);
}

void press_key(unsigned virtual_key)
{
    inject_key_press(virtual_key);
    pump();
}

// A character outside the basic plane goes out as two events, one for each surrogate.
void inject_text(std::u16string_view text)
{
    for (char16_t c : text) {
        host::InputEvent e;
        e.kind = host::InputEvent::Kind::Char;
        e.character = c;
        host::deliver_input(e);
    }
}

void type_text(std::u16string_view text)
{
    inject_text(text);
    pump();
}

// These return once the window procedure has answered and do not pump, so messages it posts stay
// queued.
void send_down(HWND hwnd, int x, int y) { SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point_lparam(x, y)); }
void send_move(HWND hwnd, int x, int y) { SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, point_lparam(x, y)); }
void send_up(HWND hwnd, int x, int y) { SendMessageW(hwnd, WM_LBUTTONUP, 0, point_lparam(x, y)); }

void send_click(HWND hwnd, int x, int y)
{
    send_down(hwnd, x, y);
    send_up(hwnd, x, y);
}

void send_click_middle(HWND hwnd)
{
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    RECT r {};
    GetClientRect(hwnd, &r);
    send_click(hwnd, r.right / 2, r.bottom / 2);
}

void send_key_down(HWND hwnd, unsigned virtual_key) { SendMessageW(hwnd, WM_KEYDOWN, virtual_key, 0); }
void send_key_up(HWND hwnd, unsigned virtual_key) { SendMessageW(hwnd, WM_KEYUP, virtual_key, 0); }

HWND find_window(LPCWSTR class_name, LPCWSTR text)
{
    Search s { class_name, text, nullptr };
    EnumWindows(search_top, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

bool has_class(HWND hwnd, LPCWSTR class_name)
{
    // Zeroed, so that a failed call compares as an empty name.
    WCHAR buffer[256] {};
    GetClassNameW(hwnd, buffer, 256);
    return platform::equal_nocase(buffer, class_name);
}

HWND find_child(HWND parent, const std::function<bool(HWND)>& accept)
{
    // The next sibling is read after accept has returned, so accept must not destroy or move the
    // window it is given.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (accept(c))
            return c;
        if (HWND inner = find_child(c, accept))
            return inner;
    }
    return nullptr;
}

std::vector<HWND> find_children(HWND parent, LPCWSTR class_name)
{
    std::vector<HWND> found;
    find_child(parent, [&](HWND c) {
        if (has_class(c, class_name))
            found.push_back(c);
        // Refusing each window makes find_child walk the whole subtree.
        return false;
    });
    // Screen coordinates compare across different parents; windows with the same left edge keep
    // their depth-first order.
    std::stable_sort(found.begin(), found.end(), [](HWND a, HWND b) {
        RECT ra {}, rb {};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return found;
}

}
