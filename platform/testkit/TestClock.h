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

// Waits until `threads` threads wait on the clock with nothing to do until it
// moves; false (with a failure) when they do not within a minute of real time.
bool wait_until_waiting(std::size_t threads = 1);

// Once `threads` threads wait on the clock, moves it to the earliest of their
// deadlines, by no more than max_step_ms (and by max_step_ms when they wait
// without one). False (with a failure) when they never all wait, or when they
// wait for nothing the clock can bring.
bool step_when_waiting(std::size_t threads = 1, std::optional<std::uint64_t> max_step_ms = std::nullopt);

// Steps as above until condition() holds, looking at it whenever the threads wait;
// false (with a failure) when the clock passes limit_ms first.
bool step_until(const std::function<bool()>& condition, std::size_t threads = 1,
    std::optional<std::uint64_t> max_step_ms = std::nullopt, std::uint64_t limit_ms = 3'600'000);

// Steps the clock from a thread of its own whenever `threads` threads wait on it,
// for a test whose own thread is one of them (it waits in a call under test).
class ClockStepper {
public:
    explicit ClockStepper(std::size_t threads, std::optional<std::uint64_t> max_step_ms = std::nullopt);
    ~ClockStepper();

    ClockStepper(const ClockStepper&) = delete;
    ClockStepper& operator=(const ClockStepper&) = delete;

private:
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

}
