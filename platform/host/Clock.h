// The one clock of the layer: real monotonic time, or a manual clock that tests
// move by hand so that timers and time-outs are deterministic and fast.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

namespace host {

// Milliseconds since the process started (real), or the manual clock's value.
std::uint64_t clock_ms();
bool clock_is_manual();
// Switching keeps the current value, so time never runs backwards.
void set_manual_clock(bool manual);
// Moves the manual clock forward (no effect on the real clock).
void advance_clock(std::uint64_t ms);

// Every wait on the clock is listed while it lasts, so that a test on the manual
// clock can tell when the threads it drives all wait and step the clock to the
// earliest deadline, instead of moving it from a loop that races them.
class ClockWait {
public:
    static constexpr std::uint64_t kNoDeadline = UINT64_MAX;
    // `lock` is the waiter's own, free while it waits; ready(context) is its
    // condition, read under that lock.
    ClockWait(std::uint64_t deadline, std::mutex* lock, std::condition_variable* cv, bool (*ready)(const void*),
        const void* context);
    ~ClockWait();

    ClockWait(const ClockWait&) = delete;
    ClockWait& operator=(const ClockWait&) = delete;

    std::uint64_t deadline() const { return m_deadline; }
    std::mutex* lock() const { return m_lock; }
    std::condition_variable* cv() const { return m_cv; }
    bool ready() const { return m_ready(m_context); }

private:
    std::uint64_t m_deadline { kNoDeadline };
    std::mutex* m_lock { nullptr };
    std::condition_variable* m_cv { nullptr };
    bool (*m_ready)(const void*) { nullptr };
    const void* m_context { nullptr };
    bool m_listed { false };
};

// Looks at the waits on the manual clock at one moment, with every waiter's lock
// held so that none wakes meanwhile. A thread that has once waited on the manual
// clock is known to it until it ends. When every known thread but the caller is
// blocked (its condition false, its deadline ahead), or `threads` of them when
// given, the clock moves to the earliest of their deadlines, by no more than
// max_step_ms (or by max_step_ms when none has a deadline).
enum class ClockStep { stepped, busy, no_deadline };
constexpr std::size_t kEveryWaiter = 0;
ClockStep step_clock_when_blocked(std::size_t threads = kEveryWaiter, std::optional<std::uint64_t> max_step_ms = std::nullopt);
// Whether every known thread but the caller (true when there is none), or
// `threads` of them, is blocked on the manual clock.
bool clock_waiters_blocked(std::size_t threads = kEveryWaiter);
// A thread is known to the clock from its first wait on it; a creator that
// announces a thread makes it known, as running, before it starts, so that
// a test cannot take it for one that does not exist. The new thread claims
// the ticket first thing; a creator whose thread did not start withdraws it.
std::uint64_t announce_clock_thread();
void claim_clock_thread(std::uint64_t ticket);
void withdraw_clock_thread(std::uint64_t ticket);
// The calling thread leaves the clock's threads as an ending one does, though it
// goes on: a kept worker between two pieces of work.
void forget_clock_thread();

// Waits in real time until a wait on the clock begins or ends, or limit_ms pass.
void wait_for_clock_waits(std::uint32_t limit_ms);

// Waits until pred() holds or timeout_ms have passed on the clock; true when pred()
// holds. The wait is listed (above); under the manual clock it also wakes in short
// real slices to look at the clock again, since a wake-up from advance_clock can
// come between the waiter's look and its wait.
template<class Pred>
bool wait_on_clock(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint32_t timeout_ms, Pred pred)
{
    if (pred())
        return true;
    const bool forever = timeout_ms == 0xFFFFFFFFu;
    const std::uint64_t deadline = forever ? ClockWait::kNoDeadline : clock_ms() + timeout_ms;
    // Listed under the real clock too: a test may put the clock under its hand while this waits.
    ClockWait listed(deadline, lock.mutex(), &cv, [](const void* p) { return (*static_cast<const Pred*>(p))(); }, &pred);
    if (!clock_is_manual()) {
        if (forever) {
            cv.wait(lock, pred);
            return true;
        }
        return cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), pred);
    }
    while (!pred()) {
        if (clock_ms() >= deadline)
            return false;
        if (forever)
            cv.wait(lock);
        else
            cv.wait_for(lock, std::chrono::milliseconds(2));
    }
    return true;
}

}
