// Active objects, the scheduler and its one-shot timers, on the test clock.
#include "base/Application.h"
#include "base/CActive.h"
#include "base/CActiveScheduler.h"
#include "base/Timer.h"
#include "platform/core/sync.h"
#include "platform/core/threads.h"
#include "platform/host/Clock.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"
#include "platform/user/messages.h"
#include "platform/user/timers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

namespace {

// One run of a listener, with the time in milliseconds since the fixture's start. The defaulted
// comparison is what lets whole vectors be compared.
struct Fired {
    char timer;
    std::uint64_t at;
    bool operator==(const Fired&) const = default;
};

// Found by argument-dependent lookup, so it has to stay in the namespace of Fired. A mismatch then
// prints as "A@1000".
std::ostream& operator<<(std::ostream& o, const Fired& f) { return o << f.timer << "@" << f.at; }

// Holds an application with its scheduler on a test clock, and records two things: which listener
// ran when, and each wait the scheduler asked of its system timer. The members are public because
// the scenario scripts and Named reach in from outside.
class Scheduler : public ::testing::Test {
public:
    void SetUp() override
    {
        // The application comes before the observer, which asks it for the scheduler's window.
        app = std::make_unique<os::Application>(nullptr, u"SchedulerTest");
        start = host::clock_ms();
        // Keeps only the setting of timer 1 on the scheduler's own window, so timers of other
        // windows and events without the set flag don't enter the list.
        platform::set_timer_observer([this](const platform::TimerEvent& e) {
            if (e.set && e.hwnd == app->get_scheduler().window() && e.id == 1)
                arming.push_back(e.elapse_ms);
        });
    }
    // The order matters. The observer captures this fixture and goes first; the timers go while
    // their scheduler still exists, because a scheduler that ends with live active objects ends
    // the program; the pump then drains what is queued before the window's owner is destroyed.
    void TearDown() override
    {
        platform::set_timer_observer(nullptr);
        timers.clear();
        testkit::pump();
        app.reset();
    }

    std::uint64_t now() const { return host::clock_ms() - start; }

    // A timer named by a letter; its listener records when it ran and may run an action.
    struct Named : liba::Timer::Listener {
        // Passes itself as the listener, so its address has to stay fixed; the map therefore holds
        // it by unique_ptr.
        Named(Scheduler& s, char name)
            : test(s)
            , name(name)
            , timer(this)
        {
        }
        void on_timer(liba::Timer& t) override
        {
            EXPECT_EQ(&t, &timer);
            EXPECT_FALSE(timer.is_active()) << "inactive once its listener runs";
            test.fired.push_back({ name, test.now() });
            if (then)
                then();
        }
        Scheduler& test;
        char name;
        liba::Timer timer;
        std::function<void()> then;
    };

    // Makes the timer on first use. The reference stays good when more letters are added, as only
    // the pointers belong to the map.
    liba::Timer& timer(char name)
    {
        auto& t = timers[name];
        if (!t)
            t = std::make_unique<Named>(*this, name);
        return t->timer;
    }
    std::function<void()>& then(char name)
    {
        // Called for its side effect: without it the entry for a new letter would be a null
        // pointer on the next line.
        timer(name);
        return timers[name]->then;
    }

    testkit::TestClock clock;
    std::unique_ptr<os::Application> app;
    std::uint64_t start { 0 };
    std::map<char, std::unique_ptr<Named>> timers;
    std::vector<Fired> fired;
    std::vector<UINT> arming;
};

// One scenario of the table: what is done, then what runs when and how the one system timer is armed.
struct Scenario {
    // Also becomes the suffix of the test's name, so it must be unique and made of characters that
    // gtest allows there.
    const char* name;
    std::function<void(Scheduler&)> script;
    std::vector<Fired> fired;
    std::vector<UINT> arming;
};

class SchedulerScenarios : public Scheduler, public ::testing::WithParamInterface<Scenario> { };

// Runs the WM_TIMER of the hidden window only, so that completions stay queued.
void service_without_completions(Scheduler& s, std::uint64_t ms)
{
    host::advance_clock(ms);
    MSG m;
    // The filter takes one message number of one window, so a timer can be left signalled with its
    // completion still in the queue, a state that a full pump would pass straight through.
    while (PeekMessageW(&m, s.app->get_scheduler().window(), WM_TIMER, WM_TIMER, PM_REMOVE))
        DispatchMessageW(&m);
}



// Delays are given in seconds, but the expected times and waits are in milliseconds. In each entry
// the first list holds the runs and the second the waits.
const Scenario kScenarios[] = {
    { "ZeroSecondsRunsAtTheNextDispatchNotInsideStart",
        [](Scheduler& s) {
            // The second list is empty: a zero delay completes through the queue without setting
            // the system timer.
            s.timer('A').start(0.0);
            EXPECT_TRUE(s.timer('A').is_active()) << "nothing ran inside start";
            testkit::pump();
        },
        { { 'A', 0 } }, {} },
    { "TheNearerTimerArmsTheOneSystemTimer",
        [](Scheduler& s) {
            // A arms 2000, then the nearer B arms 1000. When B comes due at 1000, A has 1000 left,
            // which is the third wait.
            s.timer('A').start(2.0);
            s.timer('B').start(1.0);
            testkit::advance(2500);
        },
        { { 'B', 1000 }, { 'A', 2000 } }, { 2000, 1000, 1000 } },
    { "TimersSignalledInOnePassCompleteInStartOrderNotDueOrder",
        [](Scheduler& s) {
            // After waits of 50 and 20, the clock jumps to 60 in one step. Both runs are stamped
            // 60, and A comes first because it was started first, though B was due earlier.
            s.timer('A').start(0.050);
            s.timer('B').start(0.020);
            // The thread is busy past both due times; one pass then finds both.
            host::advance_clock(60);
            testkit::pump();
        },
        { { 'A', 60 }, { 'B', 60 } }, { 50, 20 } },
    { "StopAfterTheSignalBeforeTheDispatchCallsNothing",
        [](Scheduler& s) {
            s.timer('A').start(0.1);
            service_without_completions(s, 100);
            EXPECT_TRUE(s.timer('A').is_active()) << "signalled, not yet dispatched";
            // The completion is already queued here, so stop has to make it void as well as end
            // the wait; the long advance would show it running.
            s.timer('A').stop();
            EXPECT_FALSE(s.timer('A').is_active());
            testkit::advance(1000);
        },
        {}, { 100 } },
    { "RestartingFromAnotherListenerDropsTheAbandonedRun",
        [](Scheduler& s) {
            // Both starts arm 1000, as A is the nearer each time. At 1000 the pass that signals A
            // arms 1000 for B's old run; A's listener then starts B afresh and arms 3000. B runs
            // once, at 1000 + 3000 = 4000, and not at 2000.
            s.then('A') = [&s] { s.timer('B').start(3.0); };
            s.timer('A').start(1.0);
            s.timer('B').start(2.0);
            testkit::advance(5000);
        },
        { { 'A', 1000 }, { 'B', 4000 } }, { 1000, 1000, 1000, 3000 } },
    { "ATimerFarAheadArmsAtTheLongestWaitAndArmsAgain",
        [](Scheduler& s) {
            // 20000 seconds are 20000000 ms, but one wait is at most 10000000. The first expiry
            // finds nothing due and arms the remaining 10000000.
            s.timer('A').start(20000.0);
            testkit::advance(20000000);
        },
        { { 'A', 20000000 } }, { 10000000, 10000000 } },
    { "AListenerMayStartItsOwnTimerAgain",
        [](Scheduler& s) {
            int runs = 0;
            // The counter is copied into the closure, and mutable lets the stored copy count on
            // from run to run. Runs one and two start the timer again and the third doesn't, which
            // gives 500, 1000 and 1500.
            s.then('A') = [&s, runs]() mutable {
                if (++runs < 3)
                    s.timer('A').start(0.5);
            };
            s.timer('A').start(0.5);
            testkit::advance(3000);
        },
        { { 'A', 500 }, { 'A', 1000 }, { 'A', 1500 } }, { 500, 500, 500 } },
};

TEST_P(SchedulerScenarios, CompletionOrderAndArming)
{
    const Scenario& s = GetParam();
    s.script(*this);
    EXPECT_EQ(fired, s.fired);
    EXPECT_EQ(arming, s.arming);
}

INSTANTIATE_TEST_SUITE_P(Table, SchedulerScenarios, ::testing::ValuesIn(kScenarios),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// An active object served by a worker thread, as the HTTP request is.
class Job : public CActive {
public:
    Job()
        : CActive(2)
    {
    }
    // Destroying a std::thread that is still joinable terminates the program, and the worker uses
    // this object, so it is joined before any member goes.
    ~Job() override
    {
        if (worker.joinable())
            worker.join();
    }
    void on_complete() override
    {
        completed_on = GetCurrentThreadId();
        ++completions;
        if (then)
            then();
    }
    // Supplies the completion that the cancel waits for, unless one has been sent already. With
    // post_on_cancel off, the cancel has to wait for a notice from elsewhere or for its bound.
    void DoCancel() override
    {
        if (post_on_cancel && !notified)
            finish();
    }
    void finish()
    {
        // Nothing sets this back, so finish suits a single run of the object; a later run calls
        // notify directly.
        notified = true;
        notify();
    }
    void run_on_worker()
    {
        // Has to come before the thread starts: a notice for an object that isn't active ends the
        // program.
        set_active();
        worker = std::thread([this] { notify(); });
    }

    std::thread worker;
    DWORD completed_on { 0 };
    int completions { 0 };
    bool post_on_cancel { true };
    bool notified { false };
    std::function<void()> then;
};

TEST_F(Scheduler, AWorkersNoticeCompletesOnTheUiThread)
{
    Job job;
    job.run_on_worker();
    // After the join the notice has certainly been sent, so a single pump is enough. The
    // completion itself runs in that pump, on this thread.
    job.worker.join();
    testkit::pump();
    EXPECT_EQ(job.completions, 1);
    EXPECT_EQ(job.completed_on, GetCurrentThreadId());
    EXPECT_FALSE(job.is_active());
}

TEST_F(Scheduler, CancelRunsTheCompletionsItPulledForOthersAfterwards)
{
    Job first, second;
    std::vector<int> order;
    first.then = [&] { order.push_back(1); };
    second.then = [&] { order.push_back(2); };
    first.set_active();
    second.set_active();
    // Queues the first job's completion ahead of the second's, so the cancel below can't reach its
    // own without meeting the other.
    first.finish();
    second.finish();
    // Cancelling the second pulls the first's completion on the way: it runs inside the cancel.
    second.cancel();
    EXPECT_EQ(order, std::vector<int> { 1 });
    EXPECT_FALSE(second.is_active());
    EXPECT_EQ(second.completions, 0);
    // Pumping again shows that the first completion was used up inside the cancel and doesn't run
    // a second time.
    testkit::pump();
    EXPECT_EQ(order, std::vector<int> { 1 });
}

TEST_F(Scheduler, AQuitMessageMetByCancelIsPostedAgain)
{
    Job job;
    job.post_on_cancel = false;
    job.set_active();
    // The quit message is pending before the cancel starts, so the cancel's own message loop is
    // bound to meet it.
    PostQuitMessage(9);
    // The completion comes once the cancel waits for it.
    std::thread late([&] {
        // Holds the notice back until a thread is waiting. Sent earlier, it could be found without
        // the cancel ever having to wait.
        testkit::wait_until_waiting(1);
        job.notify();
    });
    job.cancel();
    late.join();
    EXPECT_FALSE(job.is_active()) << "its own completion still ended the cancel";
    EXPECT_EQ(job.completions, 0);
    MSG m;
    // GetMessageW returns zero for WM_QUIT, and wParam carries the exit code, so the 9 shows that
    // the message outlived the cancel unchanged.
    EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 9u);
}

TEST_F(Scheduler, CancelGivesUpAfterItsBoundAndALateCompletionIsDropped)
{
    Job job;
    // No completion will come, so only the time bound can end this cancel.
    job.post_on_cancel = false;
    job.set_active();
    const std::uint64_t before = host::clock_ms();
    {
        // The clock moves only while the cancel waits, to the end of its bound.
        testkit::ClockStepper stepper;
        job.cancel();
    }
    // The stepper's scope has closed, so the clock stands still again and the elapsed time can be
    // compared exactly.
    EXPECT_EQ(host::clock_ms() - before, CActiveScheduler::kCancelBoundMs);
    EXPECT_FALSE(job.is_active());
    // The completion that never came in time comes now: nothing runs, nothing fails.
    PostMessageW(app->get_scheduler().window(), CActiveScheduler::kCompletionMessage, reinterpret_cast<WPARAM>(&job), 0);
    testkit::pump();
    EXPECT_EQ(job.completions, 0);
    // The dropped completion must leave no mark on the object: a new run with a single notice has
    // to complete once.
    job.set_active();
    job.notify();
    testkit::pump();
    EXPECT_EQ(job.completions, 1) << "the next run of the object is whole again";
}

using SchedulerDeath = Scheduler;

TEST_F(SchedulerDeath, MisuseEndsTheProgramWithItsReport)
{
    // The statement runs in a child process, so its exit with code 3 leaves this one running. The
    // text is a regular expression matched against the child's error output, hence the escaped
    // brackets.
    EXPECT_EXIT(
        {
            Job job;
            job.set_active();
            job.set_active();
        },
        ::testing::ExitedWithCode(3), "\\[CActiveScheduler::set_active\\] Object is already active");
    EXPECT_EXIT(
        {
            Job job;
            job.notify();
        },
        ::testing::ExitedWithCode(3), "\\[CActiveScheduler::notify\\(\\)\\] Active object is not active");
    EXPECT_EXIT(
        {
            auto* leaked = new Job;
            leaked->set_active();
            app.reset();
        },
        ::testing::ExitedWithCode(3), "\\[\\] Some active objects still live while scheduler is terminating");
}

}
