/*
 * Exercises threads, events, the lock, the atomic counters and the stopwatch with real threads and
 * an adjustable clock. The worker classes override run, copy what they see into atomics and signal
 * an event or a flag, and the test body waits for that signal before it reads them. GateThread is
 * the common worker: it reports through entered and then stays inside run until go is set, so a
 * test can look at a thread that is surely running. The other workers cover deletion by the owner,
 * deletion from within run, and priorities.
 */
#include "base/CriticalSection.h"
#include "base/Event.h"
#include "base/ScopedLock.h"
#include "base/StopWatch.h"
#include "base/Thread.h"
#include "base/atomic.h"
#include "platform/core/threads.h"
#include "platform/host/Clock.h"
#include "platform/ole/com.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A worker that waits for its go event, then records what it saw.
class GateThread : public liba::Thread {
public:
    // The order matters: run may be blocked on go, so a join before go.set() would never return.
    // Joining in this body also keeps the events and atomics alive until run is done with them,
    // since members are destroyed only after it.
    ~GateThread() override
    {
        request_stop();
        go.set();
        join();
    }

    HANDLE handle() const { return impl().handle.get(); }

    liba::Event go;
    liba::Event entered;
    std::atomic<int> runs { 0 };
    // The starting values are ones the tests do not expect, so a false here or a 1 in com_count
    // can only have been stored by run.
    std::atomic<bool> stop_seen_at_start { true };
    std::atomic<int> com_count { -1 };

protected:
    void run() override
    {
        stop_seen_at_start = stop_requested();
        com_count = platform::com_init_count();
        ++runs;
        // Set after the records above, so a test that has waited on entered may read them.
        entered.set();
        // The event stays set until reset, so a go set before start lets run pass straight
        // through.
        go.wait();
    }
};

TEST(Thread, StartJoinAndRestart)
{
    GateThread t;
    EXPECT_FALSE(t.is_running());
    t.join(); // never started: returns at once

    ASSERT_TRUE(t.start());
    t.entered.wait();
    EXPECT_TRUE(t.is_running());
    EXPECT_FALSE(t.start()) << "still running";
    EXPECT_EQ(t.runs.load(), 1);
    EXPECT_EQ(t.com_count.load(), 1) << "run has COM started on its thread";
    EXPECT_FALSE(t.stop_seen_at_start.load());

    t.request_stop();
    EXPECT_TRUE(t.stop_requested());
    t.go.set();
    t.join();
    EXPECT_FALSE(t.is_running());
    t.join(); // finished: returns at once

    // Both events are still set from the first run. Without the resets entered.wait() could return
    // before the second run had counted itself, and go would not hold that run.
    t.go.reset();
    t.entered.reset();
    ASSERT_TRUE(t.start()) << "a finished thread object runs again";
    t.entered.wait();
    EXPECT_FALSE(t.stop_seen_at_start.load()) << "start clears the stop request";
    EXPECT_EQ(t.runs.load(), 2);
    t.go.set();
    t.join();
    EXPECT_EQ(platform::com_init_count(), 0) << "COM of the calling thread is untouched";
}

TEST(Thread, IsRunningTurnsFalseWhenRunReturnsWithoutJoin)
{
    GateThread t;
    // With go already open, run ends on its own and only is_running can tell the test so.
    t.go.set();
    ASSERT_TRUE(t.start());
    while (t.is_running())
        std::this_thread::yield();
    EXPECT_EQ(t.runs.load(), 1);
    // Go is still set, so this second run ends by itself too and the join below cannot hang.
    ASSERT_TRUE(t.start()) << "restart without join releases the old handle";
    t.join();
    EXPECT_EQ(t.runs.load(), 2);
}

// Keeps polling its own state after the stop request; with no join in the
// destructor this would read freed memory (AddressSanitizer reports it).
class PollingThread : public liba::Thread {
public:
    explicit PollingThread(std::atomic<int>* stops) : m_stops(stops) { }

    std::atomic<bool> started { false };

protected:
    void run() override
    {
        // Once the owner deletes the object only its Thread part lives on.
        liba::Thread& self = *this;
        // Copied while the object is still whole: m_stops belongs to the derived part, which is
        // gone once a delete has reached the base destructor.
        std::atomic<int>* stops = m_stops;
        started = true;
        while (!self.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Stretches the run well past the stop request. A destructor that did not wait would let
        // the test read stops while it is still 0.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (self.stop_requested())
            ++*stops;
    }

private:
    std::atomic<int>* m_stops;
};

TEST(Thread, DestroyedWhileRunningStopsAndWaits)
{
    std::atomic<int> stops { 0 };
    auto* t = new PollingThread(&stops);
    ASSERT_TRUE(t->start());
    // Started is set after run has copied m_stops, so the delete below cannot take the member away
    // before it was read.
    while (!t->started)
        std::this_thread::yield();
    delete t;
    EXPECT_EQ(stops.load(), 1) << "run ended, having seen the stop, before the object was freed";
}

class SelfDeletingThread : public liba::Thread {
public:
    explicit SelfDeletingThread(std::atomic<bool>* done) : m_done(done) { }

protected:
    void run() override
    {
        // The member goes with the object, so the pointer is taken out first. What it points to
        // lives in the test's frame and outlasts the delete.
        std::atomic<bool>* done = m_done;
        // The destructor runs on the very thread it would normally wait for; a join here would be
        // a thread waiting for itself.
        delete this;
        *done = true;
    }

private:
    std::atomic<bool>* m_done;
};

TEST(Thread, RunMayDestroyItsOwnObject)
{
    std::atomic<bool> done { false };
    auto* t = new SelfDeletingThread(&done);
    ASSERT_TRUE(t->start());
    // Done turns true only after delete has returned in the worker. The short sleep that follows
    // gives the thread time to leave its entry code while the test is still there.
    while (!done)
        std::this_thread::yield();
    // The thread entry ends on its own state; nothing of the object is touched.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

class PriorityThread : public GateThread {
public:
    std::atomic<bool> own_set { false };
    std::atomic<int> own_level { -1 };

protected:
    void run() override
    {
        // From the thread itself.
        own_set = set_priority(1);
        own_level = GetThreadPriority(GetCurrentThread());
        // Called last, because it sets entered: by then both own values are stored and the test
        // may read them.
        GateThread::run();
    }
};

TEST(Thread, PriorityLevelsAreClampedAndMapped)
{
    PriorityThread t;
    EXPECT_FALSE(t.set_priority(0)) << "no thread yet";
    ASSERT_TRUE(t.start());
    t.entered.wait();
    EXPECT_TRUE(t.own_set.load());
    EXPECT_EQ(t.own_level.load(), THREAD_PRIORITY_ABOVE_NORMAL);
    const struct {
        int level;
        int platform;
    } cases[] = {
        { -7, THREAD_PRIORITY_LOWEST },
        { -2, THREAD_PRIORITY_LOWEST },
        { -1, THREAD_PRIORITY_BELOW_NORMAL },
        { 0, THREAD_PRIORITY_NORMAL },
        { 1, THREAD_PRIORITY_ABOVE_NORMAL },
        { 2, THREAD_PRIORITY_HIGHEST },
        { 9, THREAD_PRIORITY_HIGHEST },
    };
    // Levels outside -2 to 2 take the nearest end, so -7 gives the lowest priority and 9 the
    // highest. The worker is held at go meanwhile, which keeps the handle on a live thread.
    for (const auto& c : cases) {
        EXPECT_TRUE(t.set_priority(c.level)) << c.level;
        EXPECT_EQ(GetThreadPriority(t.handle()), c.platform) << c.level;
    }
    t.go.set();
    t.join();
}

TEST(Event, StaysSetUntilReset)
{
    liba::Event e;
    e.set();
    // Two waits in a row return only if a wait does not use up the signal.
    e.wait();
    e.wait();
    std::atomic<bool> passed { false };
    std::thread waiter([&] {
        e.wait();
        passed = true;
    });
    waiter.join();
    EXPECT_TRUE(passed.load());
    e.reset();
    passed = false;
    std::thread blocked([&] {
        e.wait();
        passed = true;
    });
    // A slow start of the thread cannot make the check fail, as passed is false then as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(passed.load()) << "reset: the wait blocks";
    e.set();
    blocked.join();
    EXPECT_TRUE(passed.load());
}

TEST(CriticalSection, ReentrantAndExclusive)
{
    liba::CriticalSection cs;
    std::atomic<bool> other_in { false };
    // Declared outside the block so that it is joined after the outer lock is released; joined
    // inside, the two threads would wait for each other.
    std::thread other;
    {
        liba::ScopedLock outer(cs);
        {
            // The same thread enters a second time and leaves once, and the section must still be
            // held by the first entry.
            liba::ScopedLock inner(cs);
        }
        other = std::thread([&] {
            liba::ScopedLock lock(cs);
            other_in = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(other_in.load()) << "still held by the outer lock";
    }
    other.join();
    EXPECT_TRUE(other_in.load());
}

TEST(Atomic, CountersReturnTheNewValue)
{
    std::int32_t c = 0;
    EXPECT_EQ(liba::atomic_increment(&c), 1);
    EXPECT_EQ(liba::atomic_increment(&c), 2);
    EXPECT_EQ(liba::atomic_decrement(&c), 1);
    EXPECT_EQ(liba::atomic_decrement(&c), 0);
    // The counter goes on below zero instead of stopping there.
    EXPECT_EQ(liba::atomic_decrement(&c), -1);
}

TEST(StopWatch, CountsSecondsOfTheClockAcrossTheWrap)
{
    // From here time moves only through advance_clock. The last line of the test gives the clock
    // back, or later tests would run on a standing one.
    host::set_manual_clock(true);
    liba::StopWatch w;
    EXPECT_EQ(w.elapsed(), 0.0);
    host::advance_clock(1500);
    EXPECT_DOUBLE_EQ(w.elapsed(), 1.5);

    // Start 1 ms before the tick count wraps; 3 ms later it reads 3 ms, not -49.7 days.
    std::uint64_t now = host::clock_ms();
    // Brings the low 32 bits to their largest value. If they are 1500, the step is 4294967296 -
    // 1500 - 1 = 4294965795 and they become 4294967295; 3 ms later they read 2, and 2 - 4294967295
    // in 32-bit arithmetic is 3.
    host::advance_clock((std::uint64_t(1) << 32) - (now & 0xFFFFFFFFu) - 1);
    liba::StopWatch late;
    host::advance_clock(3);
    EXPECT_DOUBLE_EQ(late.elapsed(), 0.003);

    // The zero point of this count is not set by the test, so only the difference of two readings
    // is compared.
    double since = liba::seconds_since_start();
    host::advance_clock(250);
    EXPECT_NEAR(liba::seconds_since_start() - since, 0.25, 1e-6);
    host::set_manual_clock(false);
}

}
