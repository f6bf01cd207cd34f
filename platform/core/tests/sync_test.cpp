// Threads, events, waits and interlocked operations, timed on the manual clock.
#include "platform/core/errors.h"
#include "platform/core/handles.h"
#include "platform/core/sync.h"
#include "platform/core/threads.h"
#include "platform/host/Clock.h"
#include "platform/testkit/TestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// With the manual clock on, time-outs and sleeps run by advance_clock rather than by real time.
// TearDown turns it off again, as the setting is shared by the whole process.
class Sync : public ::testing::Test {
protected:
    void SetUp() override { host::set_manual_clock(true); }
    void TearDown() override { host::set_manual_clock(false); }

    // Spins (in real time) until the object behind the handle has this many waiters.
    static void await_waiters(HANDLE handle, size_t count)
    {
        // The count must be met exactly, or the loop goes on. A failed ASSERT leaves this helper
        // alone; the calling test continues.
        auto object = platform::handle_cast<platform::Waitable>(handle);
        ASSERT_TRUE(object);
        while (object->waiter_count() != count)
            std::this_thread::yield();
    }
};

// Runs a function on a thread made by CreateThread; the handle is the thread's.
struct Worker {
    // The thread gets a pointer to this object, so a Worker must stay where it was built. The
    // members are initialised before the constructor's body runs, so body is ready when the thread
    // starts. handle and id may not be filled in yet at that moment, so body should not read them.
    explicit Worker(std::function<DWORD()> body)
        : body(std::move(body))
    {
        handle = CreateThread(nullptr, 0, &Worker::entry, this, 0, &id);
    }
    // Waits without limit for the thread to end, so a test must let its worker go before the scope
    // closes. In return, whatever body wrote can be read after the scope, and the locals it
    // captured by reference outlive it.
    ~Worker()
    {
        WaitForSingleObject(handle, INFINITE);
        CloseHandle(handle);
    }
    static DWORD entry(LPVOID self) { return static_cast<Worker*>(self)->body(); }

    std::function<DWORD()> body;
    HANDLE handle { nullptr };
    DWORD id { 0 };
};

TEST_F(Sync, ManualEventStaysSignalledUntilReset)
{
    // The second argument asks for manual reset, the third gives the starting state.
    HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(e);
    EXPECT_EQ(WaitForSingleObject(e, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(SetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    // Waiting without limit returns at once here, since the earlier wait did not reset the event.
    EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(e);
}

TEST_F(Sync, AutoEventReleasesOneWaiterPerSet)
{
    // An automatic event that starts signalled: one wait may pass, and passing resets it.
    HANDLE e = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the first wait consumed it";

    std::atomic<int> released { 0 };
    {
        Worker a([&] { WaitForSingleObject(e, INFINITE); ++released; return 0u; });
        Worker b([&] { WaitForSingleObject(e, INFINITE); ++released; return 0u; });
        // Both workers must be in their waits before the set, or the count of 1 below could mean a
        // worker that had not arrived yet.
        await_waiters(e, 2);
        SetEvent(e);
        await_waiters(e, 1);
        // Leaving the waiter list comes before the worker's own increment, so the test spins until
        // the increment is seen.
        while (released.load() == 0)
            std::this_thread::yield();
        EXPECT_EQ(released.load(), 1);
        // The released worker used up the signal, so none is left for this thread.
        EXPECT_EQ(WaitForSingleObject(e, 0), static_cast<DWORD>(WAIT_TIMEOUT));
        // Frees the second worker; without this the destructors at the end of the scope would wait
        // for ever.
        SetEvent(e);
    }
    EXPECT_EQ(released.load(), 2);
    CloseHandle(e);
}

TEST_F(Sync, PulseReleasesOnlyCurrentWaiters)
{
    HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE automatic = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    EXPECT_TRUE(PulseEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "nobody waited";

    std::atomic<int> released { 0 };
    {
        Worker a([&] { WaitForSingleObject(manual, INFINITE); ++released; return 0u; });
        Worker b([&] { WaitForSingleObject(manual, INFINITE); ++released; return 0u; });
        await_waiters(manual, 2);
        PulseEvent(manual);
        // Read straight after the pulse, with no spinning: the waiters are already off the list
        // when PulseEvent returns.
        EXPECT_EQ(platform::handle_cast<platform::Waitable>(manual)->waiter_count(), 0u) << "a manual pulse frees all";
        EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    EXPECT_EQ(released.load(), 2);
    {
        Worker a([&] { WaitForSingleObject(automatic, INFINITE); return 0u; });
        Worker b([&] { WaitForSingleObject(automatic, INFINITE); return 0u; });
        await_waiters(automatic, 2);
        PulseEvent(automatic);
        EXPECT_EQ(platform::handle_cast<platform::Waitable>(automatic)->waiter_count(), 1u) << "an auto pulse frees one";
        EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_TIMEOUT));
        // The other worker is still waiting and needs a pulse of its own before it can be joined.
        PulseEvent(automatic);
    }
    CloseHandle(manual);
    CloseHandle(automatic);
}

TEST_F(Sync, TimeOutRunsOnTheManualClock)
{
    HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // 0xDEAD is no result these waits give, so it marks a wait that has not returned.
    std::atomic<DWORD> result { 0xDEAD };
    {
        Worker w([&] { result = WaitForSingleObject(e, 100); return 0u; });
        await_waiters(e, 1);
        host::advance_clock(99);
        // Back in its wait, with its deadline still ahead.
        ASSERT_TRUE(testkit::wait_until_waiting());
        EXPECT_EQ(result.load(), 0xDEADu) << "99 ms of the clock are not 100";
        // Brings the total to exactly 100 ms, which ends the wait; closing the scope then joins
        // the worker before the result is read.
        host::advance_clock(1);
    }
    EXPECT_EQ(result.load(), static_cast<DWORD>(WAIT_TIMEOUT));

    // A set before the time-out ends the wait with the object.
    {
        // The event is set at 500 ms of a 1000 ms limit, so the wait must report the object and
        // not the time-out.
        Worker w([&] { result = WaitForSingleObject(e, 1000); return 0u; });
        await_waiters(e, 1);
        host::advance_clock(500);
        SetEvent(e);
    }
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    CloseHandle(e);
}

TEST_F(Sync, WaitAnyAndWaitAll)
{
    // a resets itself when a wait takes it, while b and c stay set, so the checks below can tell
    // which objects a wait consumed.
    HANDLE a = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE b = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE c = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE abc[] = { a, b, c };

    EXPECT_EQ(WaitForMultipleObjects(3, abc, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // c is set before b, yet the wait reports b: position in the array decides, not the order of
    // setting.
    SetEvent(c);
    SetEvent(b);
    EXPECT_EQ(WaitForMultipleObjects(3, abc, FALSE, 0), WAIT_OBJECT_0 + 1) << "the lowest signalled index";

    SetEvent(a);
    ResetEvent(c);
    // a and b are set but c is not. The wait-all must leave a untouched, which the next wait
    // proves by taking it.
    EXPECT_EQ(WaitForMultipleObjects(3, abc, TRUE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0) << "a failed wait-all takes nothing";

    // The wait above consumed a, so it is set again. b is still set, which leaves c as the one
    // object the worker waits for.
    SetEvent(a);
    std::atomic<DWORD> result { 0xDEAD };
    {
        Worker w([&] { result = WaitForMultipleObjects(3, abc, TRUE, INFINITE); return 0u; });
        await_waiters(c, 1);
        SetEvent(c);
    }
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(a, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the wait-all consumed the auto event";
    // b is a manual event, so the successful wait-all left it set.
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);

    for (HANDLE h : abc)
        CloseHandle(h);
}

TEST_F(Sync, BadWaitsFail)
{
    // The event starts signalled, so a bad argument that slipped through would show up as a
    // successful wait.
    HANDLE e = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    HANDLE twice[] = { e, e };
    struct Case {
        DWORD count;
        const HANDLE* handles;
        BOOL all;
        DWORD error;
    };
    HANDLE forged = reinterpret_cast<HANDLE>(0x7777);
    // The second case names more handles than the array holds, so the count has to be refused
    // before any handle is read. The third repeats an object in a wait-all, which is an error,
    // though wait-any accepts it.
    const Case cases[] = {
        { 0, twice, FALSE, ERROR_INVALID_PARAMETER },
        { MAXIMUM_WAIT_OBJECTS + 1, twice, FALSE, ERROR_INVALID_PARAMETER },
        { 2, twice, TRUE, ERROR_INVALID_PARAMETER },
        { 1, &forged, FALSE, ERROR_INVALID_HANDLE },
    };
    for (const auto& c : cases) {
        // Cleared so that an error left by the previous case cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.all, 0), WAIT_FAILED) << c.count;
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_OBJECT_0) << "wait-any may name one object twice";
    CloseHandle(e);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_FAILED) << "a closed handle";
    EXPECT_FALSE(SetEvent(e));
}

TEST_F(Sync, NamedEventsShareOneObject)
{
    SetLastError(0);
    HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"Ready");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Asks for an automatic event that starts signalled, but the name exists: the call opens the
    // existing manual, unsignalled event and ignores both requests. Success with
    // ERROR_ALREADY_EXISTS is how the caller learns this.
    HANDLE second = CreateEventW(nullptr, FALSE, TRUE, u"Ready");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    ASSERT_NE(first, second);
    EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the existing event's state wins";
    SetEvent(first);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0) << "still manual-reset";
    CloseHandle(first);
    CloseHandle(second);

    // Both handles are closed by now, so the same name makes a new event and no
    // ERROR_ALREADY_EXISTS is left behind.
    HANDLE again = CreateEventW(nullptr, TRUE, FALSE, u"Ready");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "the name died with its last handle";
    CloseHandle(again);
}

TEST_F(Sync, ThreadHandleSignalsTheEndAndKeepsTheExitCode)
{
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD worker_id = 0;
    std::atomic<DWORD> seen_id { 0 };
    DWORD code = 0;
    {
        // The worker waits on go, which holds it alive while the test checks that its handle is
        // unsignalled and its exit code reads STILL_ACTIVE.
        Worker w([&] {
            seen_id = GetCurrentThreadId();
            WaitForSingleObject(go, INFINITE);
            return 42u;
        });
        worker_id = w.id;
        EXPECT_NE(w.id, 0u);
        EXPECT_EQ(WaitForSingleObject(w.handle, 0), static_cast<DWORD>(WAIT_TIMEOUT));
        EXPECT_TRUE(GetExitCodeThread(w.handle, &code));
        EXPECT_EQ(code, STILL_ACTIVE);
        SetEvent(go);
        EXPECT_EQ(WaitForSingleObject(w.handle, INFINITE), WAIT_OBJECT_0);
        // Read while the handle is still open, since the Worker closes it at the end of the scope.
        EXPECT_TRUE(GetExitCodeThread(w.handle, &code));
    }
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(seen_id.load(), worker_id);
    EXPECT_NE(GetCurrentThreadId(), worker_id);
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
    CloseHandle(go);
}

// A thread-local object of the worker whose destructor waits to be let go.
struct Lingering {
    // Static, because the test's thread has no access to the worker's thread-local object and the
    // two must signal each other.
    static inline std::atomic<bool> started { false };
    static inline std::atomic<bool> release { false };
    static inline std::atomic<bool> done { false };
    void touch() { }
    ~Lingering()
    {
        // Announces itself before blocking, so the test knows that the destructor is running.
        // wait(false) returns at once if release is already true, so a notification sent early is
        // not lost.
        started = true;
        started.notify_all();
        release.wait(false);
        done = true;
    }
};

TEST_F(Sync, ThreadHandleSignalsOnlyOnceTheThreadLocalsAreGone)
{
    Worker w([] {
        // Passing this declaration constructs the object for this thread and so schedules its
        // destructor for the thread's end, after the function has returned 0.
        static thread_local Lingering lingering;
        lingering.touch();
        return 0u;
    });
    Lingering::started.wait(false);
    // The thread function has returned but the destructor is still blocked, so neither the handle
    // nor the exit code may show the end yet.
    EXPECT_EQ(WaitForSingleObject(w.handle, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the thread still runs";
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(w.handle, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // Must come before w goes out of scope, because its destructor waits for this same thread.
    Lingering::release = true;
    Lingering::release.notify_all();
    EXPECT_EQ(WaitForSingleObject(w.handle, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(Lingering::done);
}

TEST_F(Sync, PrioritiesAreRecordedAndChecked)
{
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
        Worker w([&] { WaitForSingleObject(go, INFINITE); return 0u; });
        EXPECT_EQ(GetThreadPriority(w.handle), THREAD_PRIORITY_NORMAL);
        // Each level is read back after it is set. THREAD_PRIORITY_IDLE comes last, and the check
        // after the refused values relies on that: they must leave it in place.
        for (int level : { THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_NORMAL,
                 THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_TIME_CRITICAL, THREAD_PRIORITY_IDLE }) {
            EXPECT_TRUE(SetThreadPriority(w.handle, level)) << level;
            EXPECT_EQ(GetThreadPriority(w.handle), level);
        }
        for (int bad : { -1, 8, 15 }) {
            SetLastError(0);
            EXPECT_FALSE(SetThreadPriority(w.handle, bad)) << bad;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        }
        EXPECT_EQ(GetThreadPriority(w.handle), THREAD_PRIORITY_IDLE);
        SetEvent(go);
    }
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_ABOVE_NORMAL);
    EXPECT_FALSE(SetThreadPriority(go, THREAD_PRIORITY_NORMAL)) << "an event is not a thread";
    EXPECT_EQ(GetThreadPriority(go), THREAD_PRIORITY_ERROR_RETURN);
    CloseHandle(go);
}

TEST_F(Sync, SleepAndTickCountFollowTheClock)
{
    DWORD before = GetTickCount();
    host::advance_clock(1234);
    // Unsigned subtraction gives the right distance even if the tick count wraps in between.
    EXPECT_EQ(GetTickCount() - before, 1234u);
    EXPECT_EQ(GetTickCount(), static_cast<DWORD>(host::clock_ms()));

    std::atomic<bool> woke { false };
    std::atomic<DWORD> slept_from { 0 };
    {
        Worker w([&] {
            // Taken on the worker just before it sleeps, so the 50 below is measured from the true
            // start of the sleep.
            slept_from = GetTickCount();
            Sleep(50);
            woke = true;
            return 0u;
        });
        // Moves the clock on until the worker has woken. The difference checked afterwards must be
        // exactly 50, so the step may not overshoot the deadline.
        EXPECT_TRUE(testkit::step_until([&] { return woke.load(); }));
    }
    EXPECT_EQ(GetTickCount() - slept_from.load(), 50u) << "one step, to the end of the sleep";
}

TEST_F(Sync, TickCountKeepsTheLow32Bits)
{
    std::uint64_t now = host::clock_ms();
    // Goes to the next multiple of 2^32 and 5 ms beyond. From 1000, for example, the step is
    // 4294967296 - 1000 + 5, which puts the clock at 2^32 + 5; the low 32 bits are then 5.
    host::advance_clock((std::uint64_t(1) << 32) - (now & 0xFFFFFFFFu) + 5);
    EXPECT_EQ(GetTickCount(), 5u) << "wrapped";
}

TEST_F(Sync, CriticalSectionIsReentrantAndExclusive)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_TRUE(TryEnterCriticalSection(&cs)) << "the holder may enter again";
    std::atomic<int> other { -1 };
    // Tried from another thread, because the section belongs to a thread and the holder's own
    // attempt would succeed.
    std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
    EXPECT_EQ(other.load(), FALSE);
    LeaveCriticalSection(&cs);
    std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
    EXPECT_EQ(other.load(), FALSE) << "entered twice, left once";
    LeaveCriticalSection(&cs);
    std::thread([&] {
        other = TryEnterCriticalSection(&cs);
        // A successful try must be undone on the same thread, or the threads below could never
        // enter.
        if (other)
            LeaveCriticalSection(&cs);
    }).join();
    EXPECT_EQ(other.load(), TRUE);

    LONG counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                EnterCriticalSection(&cs);
                // A plain read and write, not an atomic one, so only the section keeps updates
                // from being lost: 4 threads times 5000 rounds must give 20000.
                counter = counter + 1;
                LeaveCriticalSection(&cs);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 20000);
    DeleteCriticalSection(&cs);
}

TEST_F(Sync, InterlockedOperations)
{
    LONG v = 5;
    // Increment and decrement return the new value, while the two exchange calls return the old
    // one.
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 9), 5);
    EXPECT_EQ(v, 9);
    // The new value comes before the one compared with: 9 is not 8, so 1 is not stored.
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 8), 9) << "no match, no change";
    EXPECT_EQ(v, 9);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 9), 9);
    EXPECT_EQ(v, 1);
    LONG top = 0x7FFFFFFF;
    EXPECT_EQ(InterlockedIncrement(&top), static_cast<LONG>(0x80000000u)) << "wraps";

    LONG shared = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Each round adds two and takes one away, a net of 1, so 8 threads times 10000 rounds give
        // 80000 if no update is lost.
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                InterlockedIncrement(&shared);
                InterlockedIncrement(&shared);
                InterlockedDecrement(&shared);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(shared, 80000);
}

}
