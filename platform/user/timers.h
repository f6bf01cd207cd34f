// Timers on the one clock. WM_TIMER is made when the queue has nothing else to
// give, for the earliest due timer first (ties in the order they were set).
#pragma once

#include "platform/core/windef.h"

#include <cstdint>
#include <functional>
#include <optional>

#define USER_TIMER_MINIMUM 10u

using TIMERPROC = void (*)(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

// With a window, the id is the caller's (any pointer-sized value) and is
// returned; setting it again restarts it. Without a window a fresh id is
// returned. Periods below USER_TIMER_MINIMUM are raised to it.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

namespace platform {

// The calling thread's next due time (clock milliseconds), none without timers.
std::optional<std::uint64_t> next_timer_due();

// Every SetTimer and KillTimer call (tests follow the arming of timers with it).
struct TimerEvent {
    bool set { false };
    HWND hwnd { nullptr };
    UINT_PTR id { 0 };
    UINT elapse_ms { 0 };
};
void set_timer_observer(std::function<void(const TimerEvent&)> observer);

}
