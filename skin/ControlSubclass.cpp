/*
 * Replaces a window's procedure once and shares it among several handlers through a table keyed by
 * window. attach adds a handler and installs dispatch for the first one; detach removes it and
 * puts the previous procedure back after the last one. dispatch looks the table up again before
 * each handler, because a handler may change it while running.
 */
#include "skin/ControlSubclass.h"

#include "platform/user/windows.h"

#include <algorithm>
#include <map>
#include <vector>

namespace skinner {

namespace {

struct Hook {
    WNDPROC previous { nullptr };
    std::vector<ControlSubclass*> handlers;
};

// User-interface thread only.
std::map<HWND, Hook>& hooks()
{
    static std::map<HWND, Hook> table;
    return table;
}

}

// Takes the pointer out of the table, so that dispatch does not call a destroyed handler.
ControlSubclass::~ControlSubclass() { detach(); }

LRESULT ControlSubclass::handle(UINT, WPARAM, LPARAM, bool&) { return 0; }

void ControlSubclass::attach(HWND hwnd)
{
    // An object hooks one window at a time. Attaching again to the same window moves it to the end
    // of the list, so it is called first.
    detach();
    m_hwnd = hwnd;
    auto [it, fresh] = hooks().try_emplace(hwnd);
    // Only the first handler swaps the procedure; a second swap would save dispatch as its own
    // previous procedure and recurse without end.
    if (fresh) {
        it->second.previous = reinterpret_cast<WNDPROC>(GetWindowLongW(hwnd, GWL_WNDPROC));
        SetWindowLongW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlSubclass::dispatch));
    }
    it->second.handlers.push_back(this);
}

void ControlSubclass::detach()
{
    if (!m_hwnd)
        return;
    auto it = hooks().find(m_hwnd);
    if (it != hooks().end()) {
        auto& list = it->second.handlers;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (list.empty()) {
            // The window may already be gone by the time its last handler leaves.
            if (IsWindow(m_hwnd))
                SetWindowLongW(m_hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
            hooks().erase(it);
        }
    }
    m_hwnd = nullptr;
}

int ControlSubclass::handler_count(HWND hwnd)
{
    auto it = hooks().find(hwnd);
    return it == hooks().end() ? 0 : int(it->second.handlers.size());
}

LRESULT ControlSubclass::dispatch(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto it = hooks().find(hwnd);
    if (it == hooks().end())
        return 0;
    // Copied now, since the last detach erases the entry while the message still has to be passed
    // on.
    WNDPROC previous = it->second.previous;
    // A handler may detach itself or others while it runs: work on a copy and
    // skip the ones that left.
    std::vector<ControlSubclass*> handlers = it->second.handlers;
    bool handled = false;
    LRESULT result = 0;
    for (size_t i = handlers.size(); i-- > 0;) {
        auto now = hooks().find(hwnd);
        if (now == hooks().end())
            break;
        auto& live = now->second.handlers;
        if (std::find(live.begin(), live.end(), handlers[i]) == live.end())
            continue;
        bool pass_on = true;
        LRESULT r = handlers[i]->handle(message, wparam, lparam, pass_on);
        // The loop goes on after a handled message. With A attached before B and both clearing the
        // flag, B runs first and A's result is returned.
        if (!pass_on) {
            handled = true;
            result = r;
        }
    }
    // The window is going away: each detach shortens the list and clears that handler's m_hwnd,
    // and the last one erases the entry, which ends the loop.
    if (message == WM_DESTROY) {
        for (;;) {
            auto now = hooks().find(hwnd);
            if (now == hooks().end() || now->second.handlers.empty())
                break;
            now->second.handlers.back()->detach();
        }
    }
    if (handled)
        return result;
    return previous ? CallWindowProcW(previous, hwnd, message, wparam, lparam) : DefWindowProcW(hwnd, message, wparam, lparam);
}

}
