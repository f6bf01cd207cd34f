// Timers on the test clock.
#include "platform/host/Clock.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/messages.h"
#include "platform/user/timers.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace {

// Each WM_TIMER is recorded as its id and the milliseconds since SetUp, so expected times in the
// tests count from 0. Time moves only when a test advances the clock or lets a stepper do it,
// which makes exact comparisons possible.
class Timers : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        start = host::clock_ms();
        w = log.create("w", WS_POPUP, 0, 0, 10, 10);
        log.on(WM_TIMER, [this](HWND, UINT, WPARAM id, LPARAM) -> LRESULT {
            fired.push_back({ id, host::clock_ms() - start });
            return 0;
        });
    }

    testkit::TestClock clock;
    testkit::MessageLog log;
    HWND w { nullptr };
    std::uint64_t start { 0 };
    std::vector<std::pair<UINT_PTR, std::uint64_t>> fired;
};

// A timer procedure is a plain function and cannot reach the fixture, so it records here. The list
// outlives a test, and those using it clear it first. Only the ids matter; the time is left at 0.
std::vector<std::pair<UINT_PTR, std::uint64_t>> g_callbacks;
void on_callback(HWND hwnd, UINT message, UINT_PTR id, DWORD)
{
    EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
    EXPECT_FALSE(hwnd);
    g_callbacks.push_back({ id, 0 });
}

TEST_F(Timers, FireInOrderOfDueTimeAndTiesInOrderOfSetting)
{
    SetTimer(w, 1, 300, nullptr);
    SetTimer(w, 2, 500, nullptr);
    // One advance delivers all ticks on the way, each at its own due time. At 1500 both timers are
    // due, 5 x 300 and 3 x 500, and timer 1 goes first because it was set first.
    testkit::advance(1500);
    std::vector<std::pair<UINT_PTR, std::uint64_t>> expected = {
        { 1, 300 }, { 2, 500 }, { 1, 600 }, { 1, 900 }, { 2, 1000 }, { 1, 1200 }, { 1, 1500 }, { 2, 1500 },
    };
    EXPECT_EQ(fired, expected);
    KillTimer(w, 1);
    KillTimer(w, 2);
    fired.clear();
    testkit::advance(1000);
    EXPECT_TRUE(fired.empty());
}

TEST_F(Timers, IdsArePointerSizedAndSettingAgainRestarts)
{
    static int record;
    // An id made from an address, as programs do to find their record again; cut to 32 bits it
    // might not compare equal.
    const UINT_PTR id = reinterpret_cast<UINT_PTR>(&record) + 144;
    EXPECT_EQ(SetTimer(w, id, 100, nullptr), id);
    testkit::advance(60);
    // Set again at 60, the timer is due at 160 instead of 100. Nothing has fired at 120, and the
    // last 40 bring the tick.
    SetTimer(w, id, 100, nullptr);
    testkit::advance(60);
    EXPECT_TRUE(fired.empty()) << "the restart put the first tick at 160";
    testkit::advance(40);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, id);
    EXPECT_EQ(fired[0].second, 160u);
    KillTimer(w, id);
}

TEST_F(Timers, CallbackTimersWithoutAWindowGetFreshIds)
{
    g_callbacks.clear();
    // Without a window the requested id is not used, so the returned one is the only handle for
    // KillTimer.
    UINT_PTR a = SetTimer(nullptr, 0, 50, on_callback);
    UINT_PTR b = SetTimer(nullptr, 0, 70, on_callback);
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    // Up to 100 the first timer is due at 50 and 100 and the second at 70, which gives a, b, a.
    testkit::advance(100);
    std::vector<UINT_PTR> ids;
    for (auto& c : g_callbacks)
        ids.push_back(c.first);
    EXPECT_EQ(ids, (std::vector<UINT_PTR> { a, b, a }));
    EXPECT_TRUE(KillTimer(nullptr, a));
    EXPECT_TRUE(KillTimer(nullptr, b));
    EXPECT_FALSE(KillTimer(nullptr, b));
}

TEST_F(Timers, APostedTimerMessageCannotNameAProcedure)
{
    g_callbacks.clear();
    // No timer was set, so the address in lParam must not be called just because a message carries
    // it.
    PostMessageW(nullptr, WM_TIMER, 5, reinterpret_cast<LPARAM>(on_callback));
    testkit::pump();
    EXPECT_TRUE(g_callbacks.empty());
}

TEST_F(Timers, DestroyingTheWindowEndsItsTimersAndShortPeriodsAreRaised)
{
    std::vector<platform::TimerEvent> events;
    platform::set_timer_observer([&](const platform::TimerEvent& e) { events.push_back(e); });
    SetTimer(w, 9, 1, nullptr);
    // The observer holds a reference to a local vector, so it is removed before that vector goes
    // away.
    platform::set_timer_observer(nullptr);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].elapse_ms, USER_TIMER_MINIMUM);
    testkit::advance(10);
    // At the requested period of 1 there would be ten ticks by now.
    EXPECT_EQ(fired.size(), 1u);
    DestroyWindow(w);
    EXPECT_FALSE(platform::next_timer_due());
}

TEST_F(Timers, GetMessageWaitsForTheNextTimer)
{
    SetTimer(w, 3, 250, nullptr);
    MSG m;
    {
        // The clock steps while the window thread waits inside GetMessageW.
        testkit::ClockStepper stepper;
        // This thread is blocked here and cannot advance the clock itself. The block ends the
        // stepper before the checks.
        ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    }
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m.wParam, 3u);
    KillTimer(w, 3);
}

}
