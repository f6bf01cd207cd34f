/*
 * Moves the manual clock on behalf of a test once the threads it drives are blocked on it. The
 * waits go through one polling loop bounded by real time, which asks the host clock whether enough
 * threads wait and, for a step, moves it in the same call. step_until repeats such steps until its
 * condition holds, while ClockStepper takes them from its own thread until it is destroyed.
 */
#include "platform/testkit/TestClock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace testkit {

namespace {

// Measured on the steady clock, since the manual clock stands still while a thread is late. The
// minute is for one polling loop, so step_until gets a new one for each step.
constexpr auto kPatience = std::chrono::minutes(1);

// Looks again whenever a wait begins or ends, and every millisecond, since a
// waiter's condition or lock changes without telling the clock.
template<class Try>
bool until_settled(Try attempt)
{
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < give_up) {
        if (attempt())
            return true;
        host::wait_for_clock_waits(1);
    }
    return false;
}

}

bool wait_until_waiting(std::size_t threads)
{
    bool ok = until_settled([&] { return host::clock_waiters_blocked(threads); });
    EXPECT_TRUE(ok) << "the threads never all waited on the test clock";
    return ok;
}

bool step_when_waiting(std::size_t threads, std::optional<std::uint64_t> max_step_ms)
{
    EXPECT_TRUE(host::clock_is_manual()) << "stepping needs the test clock (testkit::TestClock)";
    host::ClockStep result = host::ClockStep::busy;
    bool settled = until_settled([&] {
        // Only busy is tried again: no_deadline also ends the polling, so it fails at once and not
        // after a minute.
        result = host::step_clock_when_blocked(threads, max_step_ms);
        return result != host::ClockStep::busy;
    });
    EXPECT_TRUE(settled) << "the threads never all waited on the test clock";
    EXPECT_NE(result, host::ClockStep::no_deadline) << "the threads wait for nothing the clock brings";
    return settled && result == host::ClockStep::stepped;
}

bool step_until(const std::function<bool()>& condition, std::size_t threads, std::optional<std::uint64_t> max_step_ms,
    std::uint64_t limit_ms)
{
    EXPECT_TRUE(host::clock_is_manual()) << "stepping needs the test clock (testkit::TestClock)";
    // The limit is in test clock time: from 5000 with a limit of 3000 it gives up at 8000. The
    // condition is looked at before the limit, so one that the last step fulfils still counts,
    // even if that step went past 8000.
    const std::uint64_t give_up = host::clock_ms() + limit_ms;
    for (;;) {
        if (condition())
            return true;
        if (host::clock_ms() >= give_up) {
            ADD_FAILURE() << "the condition did not come within " << limit_ms << " ms of the test clock";
            return false;
        }
        // A thread that ends meets the condition instead of waiting again.
        host::ClockStep result = host::ClockStep::busy;
        bool met = false;
        bool settled = until_settled([&] {
            if (condition())
                return met = true;
            result = host::step_clock_when_blocked(threads, max_step_ms);
            return result != host::ClockStep::busy;
        });
        if (met)
            return true;
        if (!settled || result != host::ClockStep::stepped) {
            ADD_FAILURE() << (settled ? "the threads wait for nothing the clock brings"
                                      : "the threads never all waited on the test clock");
            return false;
        }
    }
}

// The thread starts in the initialiser list and reads m_stop at once, so m_stop has to stay
// declared before m_thread.
ClockStepper::ClockStepper(std::size_t threads, std::optional<std::uint64_t> max_step_ms)
    : m_thread([this, threads, max_step_ms] {
        while (!m_stop.load()) {
            if (host::step_clock_when_blocked(threads, max_step_ms) != host::ClockStep::stepped)
                host::wait_for_clock_waits(1);
        }
    })
{
}

ClockStepper::~ClockStepper()
{
    m_stop.store(true);
    // Destroying a thread that is still joinable would end the process.
    m_thread.join();
}

}
