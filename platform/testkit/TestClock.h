// Puts the one clock under the test's hand for its lifetime: time moves only
// through testkit::advance (or host::advance_clock), or by steps taken when the
// threads a test drives all wait on the clock (below), so that a late thread on a
// loaded machine finds the clock where it left it.
#pragma once

#include "platform/host/Clock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

namespace testkit {

class TestClock {
public:
    TestClock()
        : m_was_manual(host::clock_is_manual())
    {
        host::set_manual_clock(true);
    }
    ~TestClock() { host::set_manual_clock(m_was_manual); }

    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

private:
    bool m_was_manual { false };
};

// "Every waiter" below is every thread that has waited on the test clock and
// still runs, but the caller's; `threads` names a number of them instead.

// Waits until every waiter waits on the clock with nothing to do until it moves
// (at once when there is none: name the number of threads to wait for one that
// has not waited yet); false (with a failure) when they do not within a minute
// of real time.
bool wait_until_waiting(std::size_t threads = host::kEveryWaiter);

// Once every waiter waits, moves the clock to the earliest of their deadlines,
// by no more than max_step_ms (and by max_step_ms when they wait without one).
// False (with a failure) when they never all wait, or wait for nothing the
// clock can bring.
bool step_when_waiting(std::size_t threads = host::kEveryWaiter, std::optional<std::uint64_t> max_step_ms = std::nullopt);

// Steps as above until condition() holds, looking at it whenever the waiters
// wait; false (with a failure) when the clock passes limit_ms first.
bool step_until(const std::function<bool()>& condition, std::size_t threads = host::kEveryWaiter,
    std::optional<std::uint64_t> max_step_ms = std::nullopt, std::uint64_t limit_ms = 3'600'000);

// Steps the clock from a thread of its own whenever every waiter waits, for a
// test whose own thread is one of them (it waits in a call under test).
class ClockStepper {
public:
    explicit ClockStepper(std::size_t threads = host::kEveryWaiter, std::optional<std::uint64_t> max_step_ms = std::nullopt);
    ~ClockStepper();

    ClockStepper(const ClockStepper&) = delete;
    ClockStepper& operator=(const ClockStepper&) = delete;

private:
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

}
