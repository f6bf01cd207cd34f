#include "platform/testkit/ui.h"

#include "platform/core/wtext.h"
#include "platform/host/Clock.h"
#include "platform/host/Input.h"
#include "platform/host/Screen.h"
#include "platform/user/messages.h"
#include "platform/user/timers.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace testkit {

namespace {

constexpr int kSettleLimit = 100000;

void deliver(host::InputEvent::Kind kind, int x, int y)
{
    host::InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    host::deliver_input(e);
}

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
        GetWindowTextW(hwnd, buffer, 512);
        if (std::u16string_view(buffer) != s.text)
            return false;
    }
    return true;
}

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
    return s->found ? FALSE : TRUE;
}

}

int pump()
{
    MSG msg;
    int n = 0;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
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

void advance(std::uint64_t ms)
{
    EXPECT_TRUE(host::clock_is_manual()) << "advance needs the test clock (testkit::TestClock)";
    const std::uint64_t target = host::clock_ms() + ms;
    pump();
    for (;;) {
        auto due = platform::next_timer_due();
        std::uint64_t now = host::clock_ms();
        if (!due || *due > target)
            break;
        if (*due > now)
            host::advance_clock(*due - now);
        pump();
    }
    std::uint64_t now = host::clock_ms();
    if (target > now)
        host::advance_clock(target - now);
    pump();
}

void inject_tap(int x, int y)
{
    deliver(host::InputEvent::Kind::PointerDown, x, y);
    deliver(host::InputEvent::Kind::PointerUp, x, y);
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

void tap_window(HWND hwnd, int client_x, int client_y)
{
    POINT p = client_to_screen(hwnd, client_x, client_y);
    tap(p.x, p.y);
}

void drag(POINT from, POINT to, int steps)
{
    deliver(host::InputEvent::Kind::PointerDown, from.x, from.y);
    for (int i = 1; i <= steps; ++i)
        deliver(host::InputEvent::Kind::PointerMove, from.x + (to.x - from.x) * i / steps,
            from.y + (to.y - from.y) * i / steps);
    deliver(host::InputEvent::Kind::PointerUp, to.x, to.y);
    pump();
}

void stylus(host::InputEvent::Kind kind, int x, int y)
{
    deliver(kind, x, y);
    pump();
}

void inject_key(unsigned virtual_key, bool down)
{
    host::InputEvent e;
    e.kind = down ? host::InputEvent::Kind::KeyDown : host::InputEvent::Kind::KeyUp;
    e.virtual_key = virtual_key;
    host::deliver_input(e);
}

void press_key(unsigned virtual_key)
{
    inject_key(virtual_key, true);
    inject_key(virtual_key, false);
    pump();
}

void type_text(std::u16string_view text)
{
    for (char16_t c : text) {
        host::InputEvent e;
        e.kind = host::InputEvent::Kind::Char;
        e.character = c;
        host::deliver_input(e);
    }
    pump();
}

HWND find_window(LPCWSTR class_name, LPCWSTR text)
{
    Search s { class_name, text, nullptr };
    EnumWindows(search_top, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

}
