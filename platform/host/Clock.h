// The one clock of the layer: real monotonic time, or a manual clock that tests
// move by hand so that timers and time-outs are deterministic and fast.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace host {

// Milliseconds since the process started (real), or the manual clock's value.
std::uint64_t clock_ms();
bool clock_is_manual();
// Switching keeps the current value, so time never runs backwards.
void set_manual_clock(bool manual);
// Moves the manual clock forward (no effect on the real clock).
void advance_clock(std::uint64_t ms);

// Waits until pred() holds or timeout_ms have passed on the clock; true when pred()
// holds. Under the manual clock the wait wakes in short real slices to look at the
// clock again, since advance_clock knows nothing of the caller's condition.
template<class Pred>
bool wait_on_clock(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint32_t timeout_ms, Pred pred)
{
    if (timeout_ms == 0xFFFFFFFFu) {
        cv.wait(lock, pred);
        return true;
    }
    if (!clock_is_manual())
        return cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), pred);
    std::uint64_t deadline = clock_ms() + timeout_ms;
    while (!pred()) {
        if (clock_ms() >= deadline)
            return false;
        cv.wait_for(lock, std::chrono::milliseconds(2));
    }
    return true;
}

}
