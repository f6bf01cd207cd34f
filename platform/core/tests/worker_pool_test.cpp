// Jobs on kept threads: each has a thread at once, the next one reuses a thread
// that is done, and to the clock a job is a thread that starts and ends.
#include "platform/core/WorkerPool.h"
#include "platform/core/threads.h"
#include "platform/host/Clock.h"
#include "platform/testkit/TestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The run of the test that last had a job on this thread.
std::atomic<int> g_run { 0 };
thread_local int t_run = 0;

TEST(WorkerPool, OneJobAfterAnotherMakesNoNewThread)
{
    constexpr int jobs = 20;
    const int run = ++g_run;
    int threads = 0;
    int ran = 0;
    platform::WorkerJob job;
    EXPECT_TRUE(job.done()) << "never started";
    for (int i = 0; i < jobs; ++i) {
        ASSERT_TRUE(job.start([&] {
            ++ran;
            if (t_run != run) {
                t_run = run;
                ++threads;
            }
        }));
        job.join();
        EXPECT_TRUE(job.done());
    }
    EXPECT_EQ(ran, jobs);
    // A thread for the first (unless one was kept already); each later one finds a kept one.
    EXPECT_LE(threads, platform::WorkerJob::max_idle_threads);
}

TEST(WorkerPool, EveryJobHasAThreadAtOnceBeyondTheKeptOnes)
{
    constexpr int jobs = platform::WorkerJob::max_idle_threads * 2 + 1;
    for (int round = 0; round < 2; ++round) {
        std::mutex lock;
        std::condition_variable changed;
        int inside = 0;
        bool all_in = false;
        std::vector<std::unique_ptr<platform::WorkerJob>> running;
        for (int i = 0; i < jobs; ++i) {
            running.push_back(std::make_unique<platform::WorkerJob>());
            // Each waits until all are inside: one waiting for a thread would hold up the rest.
            ASSERT_TRUE(running.back()->start([&] {
                std::unique_lock held(lock);
                if (++inside == jobs)
                    all_in = true;
                changed.notify_all();
                EXPECT_TRUE(changed.wait_for(held, std::chrono::minutes(1), [&] { return all_in; }));
            }));
        }
        for (auto& job : running)
            job->join();
        EXPECT_EQ(inside, jobs);
    }
}

TEST(WorkerPool, JoinComesAfterWhatTheWorkHeldIsReleased)
{
    auto held = std::make_shared<int>(7);
    platform::WorkerJob job;
    bool ran = false;
    ASSERT_TRUE(job.start([&job, &ran, held] {
        job.join(); // from the work itself: at once
        ran = *held == 7;
    }));
    job.join();
    EXPECT_TRUE(ran);
    EXPECT_EQ(held.use_count(), 1);
}

TEST(WorkerPool, AJobIsAThreadToTheClockFromItsStartToItsEnd)
{
    // Made first, so that a failure ends its sleep once the real clock is back.
    platform::WorkerJob job;
    testkit::TestClock clock;
    std::mutex lock;
    std::condition_variable changed;
    bool go = false;
    ASSERT_TRUE(job.start([&] {
        {
            std::unique_lock held(lock);
            changed.wait(held, [&] { return go; });
        }
        Sleep(5000);
    }));
    EXPECT_FALSE(job.start([] { })) << "the work still runs";
    // Held up off the clock: it runs, so the clock may not move for it.
    EXPECT_FALSE(host::clock_waiters_blocked());
    EXPECT_NE(host::step_clock_when_blocked(), host::ClockStep::stepped);
    const std::uint64_t before = host::clock_ms();
    {
        std::lock_guard held(lock);
        go = true;
    }
    changed.notify_all();
    ASSERT_TRUE(testkit::step_until([&] { return job.done(); }));
    EXPECT_GE(host::clock_ms() - before, 5000u);
    job.join();
    // The kept thread waits for work unknown to the clock: nothing to wait for.
    EXPECT_TRUE(host::clock_waiters_blocked());
}

}
