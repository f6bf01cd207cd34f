// Queues: posting, sending within and across threads, retrieval with filters,
// the quit message and nested loops.
#include "platform/core/errors.h"
#include "platform/core/sync.h"
#include "platform/testkit/TestClock.h"
#include "platform/user/timers.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/MessageBox.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

using testkit::MessageLog;

namespace {

// Posts and sends messages to two hidden windows of the test's thread and takes them out again by
// filter, loop or wait. Being hidden, the windows bring no activation or painting into the queue.
// Where a second thread takes part, gates fix the order of the steps, so the outcome does not hang
// on timing. Handlers run on the thread that owns the window, and what a worker writes is read
// after a gate or a join.
class Queue : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        log.ignore({ WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_GETTEXT, WM_GETTEXTLENGTH });
        a = log.create("a", WS_POPUP, 0, 0, 10, 10);
        b = log.create("b", WS_POPUP, 0, 0, 10, 10);
        log.clear();
    }

    MessageLog log;
    HWND a { nullptr };
    HWND b { nullptr };
};

// A one-shot gate between two threads.
class Gate {
public:
    // The flag changes under the lock, so a waiter cannot test it, miss the notification and then
    // sleep for good.
    void open()
    {
        std::lock_guard guard(m_lock);
        m_open = true;
        m_cv.notify_all();
    }
    void wait()
    {
        std::unique_lock lk(m_lock);
        // The predicate covers a gate opened before the wait as well as a spurious wake-up. The
        // flag is never reset, so later waits pass at once.
        m_cv.wait(lk, [&] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_open { false };
};

TEST_F(Queue, FiltersTakeOnlyTheirMessagesAndLeaveTheRestInOrder)
{
    PostMessageW(a, WM_USER + 1, 1, 0);
    PostMessageW(b, WM_USER + 2, 2, 0);
    PostThreadMessageW(platform::current_thread_id(), WM_USER + 3, 3, 0);
    PostMessageW(a, WM_USER + 4, 4, 0);

    MSG m;
    // Looks past the older message for a, and PM_NOREMOVE leaves this one in its place for the
    // loop below.
    ASSERT_TRUE(PeekMessageW(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
    ASSERT_TRUE(PeekMessageW(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE)) << "thread messages only";
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 3));
    EXPECT_FALSE(m.hwnd);
    ASSERT_TRUE(GetMessageW(&m, nullptr, WM_USER + 4, WM_USER + 4));
    EXPECT_EQ(m.wParam, 4u);
    struct Step {
        UINT message;
        WPARAM wparam;
    };
    // The two messages that no filter removed come out in posting order, though the second has
    // been peeked at already.
    for (Step s : { Step { WM_USER + 1, 1 }, Step { WM_USER + 2, 2 } }) {
        ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.message, s.message);
        EXPECT_EQ(m.wParam, s.wparam);
    }
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    // The error result is -1, which counts as true, so a loop that tests only for zero would not
    // stop on it.
    EXPECT_EQ(GetMessageW(&m, reinterpret_cast<HWND>(0x7777), 0, 0), -1) << "not a window";

    HWND inside = log.create("a.child", WS_CHILD, 0, 0, 5, 5, a);
    PostMessageW(b, WM_USER + 5, 0, 0);
    PostMessageW(inside, WM_USER + 6, 0, 0);
    ASSERT_TRUE(PeekMessageW(&m, a, 0, 0, PM_REMOVE)) << "a window's filter takes what is inside it";
    EXPECT_EQ(m.hwnd, inside);
    // The message for b still waits, but a filter on a must not see it.
    EXPECT_FALSE(PeekMessageW(&m, a, 0, 0, PM_REMOVE));
    EXPECT_TRUE(PeekMessageW(&m, b, 0, 0, PM_REMOVE));
}

TEST_F(Queue, QuitComesAfterPostedMessagesWhateverTheFilter)
{
    PostQuitMessage(3);
    PostMessageW(a, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    // The quit was posted first but stays behind ordinary messages, so work already queued is
    // still handled.
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    PostMessageW(a, WM_USER + 9, 0, 0);
    // The message waiting for a fails both the window and the range filter. With nothing left that
    // fits, the quit is handed out ahead of it.
    EXPECT_FALSE(GetMessageW(&m, b, 0x405, 0x405)) << "a filter that takes nothing else still gets the quit";
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "taken once";
    EXPECT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 9));
}

TEST_F(Queue, TranslateMakesTheCharacterTheVeryNextMessage)
{
    SetFocus(a);
    testkit::inject_key('Q', true);
    // Posted before the key is translated, so a character simply added at the end of the queue
    // would come after it.
    PostMessageW(a, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    ASSERT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
    TranslateMessage(&m);
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>(u'q'));
    EXPECT_EQ(m.hwnd, a);
    // Releases the key so that it does not count as held down later, and the pump clears the
    // WM_USER that is still waiting.
    testkit::inject_key('Q', false);
    testkit::pump();
}

TEST_F(Queue, SendFromAWorkerRunsOnTheWindowThreadInsideANestedLoop)
{
    const DWORD ui = platform::current_thread_id();
    DWORD ran_on = 0;
    bool in_send = false;
    bool nested_done = false;
    Gate looping;
    log.on(WM_USER + 2, [&](HWND, UINT, WPARAM w, LPARAM) -> LRESULT {
        ran_on = platform::current_thread_id();
        in_send = InSendMessage();
        // GetMessageW runs a sent message without returning it, so this post is what gives the
        // nested loop something to return and a reason to end.
        PostMessageW(a, WM_USER + 3, 0, 0);
        return static_cast<LRESULT>(w * 2);
    });
    log.on(WM_USER + 3, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        nested_done = true;
        return 0;
    });
    // A handler that runs a loop of its own, as a modal dialog does.
    log.on(WM_USER + 1, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        looping.open();
        MSG m;
        // The flag is tested before GetMessageW, which would otherwise block on an empty queue
        // once the work is done.
        while (!nested_done && GetMessageW(&m, nullptr, 0, 0)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        return 0;
    });
    LRESULT answer = 0;
    std::thread worker([&] {
        // The gate opens inside the WM_USER + 1 handler, so the send can only arrive once the
        // nested loop is about to run, not the outer pump.
        looping.wait();
        answer = SendMessageW(a, WM_USER + 2, 21, 0);
    });
    PostMessageW(a, WM_USER + 1, 0, 0);
    testkit::pump();
    worker.join();
    // The handler doubles 21, and its result travels back to the worker as the return value of
    // SendMessageW.
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(ran_on, ui);
    EXPECT_TRUE(in_send);
    EXPECT_TRUE(nested_done);
}

TEST_F(Queue, SendFromAWorkerIsServedWhileAMessageBoxWaits)
{
    Gate box_up;
    LRESULT answer = 0;
    platform::MessageBoxObserver previous = platform::set_message_box_observer([&](const platform::MessageBoxInfo&) {
        box_up.open();
    });
    // The worker's message runs inside the box's own loop; the key it queues then answers the box.
    log.on(WM_USER + 5, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        testkit::inject_key_press(VK_RETURN);
        return 7;
    });
    std::thread worker([&] {
        box_up.wait();
        answer = SendMessageW(a, WM_USER + 5, 0, 0);
    });
    EXPECT_EQ(MessageBoxW(a, u"Waiting", u"Box", MB_OKCANCEL), IDOK);
    // The box can close before the worker has its answer back, so the join must come before the
    // answer is read.
    worker.join();
    platform::set_message_box_observer(previous);
    EXPECT_EQ(answer, 7);
}

TEST_F(Queue, TwoThreadsSendingToEachOtherDoNotDeadlock)
{
    HWND theirs = nullptr;
    Gate made;
    Gate finish;
    std::thread other([&] {
        MessageLog other_log;
        theirs = other_log.create("theirs", WS_POPUP, 0, 0, 10, 10);
        // Their handler sends back to this thread while this thread waits for it.
        other_log.on(WM_USER + 1, [&](HWND, UINT, WPARAM w, LPARAM) -> LRESULT {
            return SendMessageW(a, WM_USER + 2, w + 1, 0) + 100;
        });
        made.open();
        MSG m;
        while (GetMessageW(&m, nullptr, 0, 0))
            DispatchMessageW(&m);
        finish.wait();
    });
    made.wait();
    log.on(WM_USER + 2, [](HWND, UINT, WPARAM w, LPARAM) -> LRESULT { return static_cast<LRESULT>(w * 10); });
    // While waiting for the answer, this thread still serves sends that come in. The 4 goes over,
    // returns as 5, is answered with 50, and the outer handler adds 100.
    EXPECT_EQ(SendMessageW(theirs, WM_USER + 1, 4, 0), 150);
    DWORD other_id = GetWindowThreadProcessId(theirs, nullptr);
    PostThreadMessageW(other_id, WM_QUIT, 0, 0);
    PostMessageW(theirs, WM_CLOSE, 0, 0);
    // The gate keeps the other thread and its window alive until both posts are made, as WM_QUIT
    // alone would let it finish early.
    finish.open();
    other.join();
}

TEST_F(Queue, PostsFromManyThreadsKeepEachSendersOrder)
{
    constexpr int kThreads = 8;
    constexpr int kEach = 2000;
    std::vector<std::thread> senders;
    std::atomic<int> go { 0 };
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&, t] {
            // The senders spin until all have been created, so that their posts really mix.
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kEach; ++i)
                ASSERT_TRUE(PostMessageW(a, WM_USER + 7, static_cast<WPARAM>(t), i));
        });
    // Ignoring the message keeps 16000 entries out of the log, while its handler still runs.
    log.ignore({ WM_USER + 7 });
    std::map<WPARAM, LPARAM> last;
    int received = 0;
    bool ordered = true;
    log.on(WM_USER + 7, [&](HWND, UINT, WPARAM t, LPARAM i) -> LRESULT {
        auto it = last.find(t);
        // Within one sender each value must be one above the last, so a lost, repeated or swapped
        // message shows. Nothing is asked about the order between senders.
        if (it != last.end() && it->second + 1 != i)
            ordered = false;
        last[t] = i;
        ++received;
        return 0;
    });
    go.store(1);
    MSG m;
    // The count is tested first, because GetMessageW would block once the last message has been
    // taken.
    while (received < kThreads * kEach && GetMessageW(&m, nullptr, 0, 0))
        DispatchMessageW(&m);
    for (auto& s : senders)
        s.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(received, kThreads * kEach);
    for (auto& [t, i] : last)
        EXPECT_EQ(i, kEach - 1) << "sender " << t;
}

TEST_F(Queue, ABoundedSendThatIsNotTakenUpIsWithdrawn)
{
    HWND theirs = nullptr;
    Gate made, sent, finish;
    std::atomic<int> runs { 0 };
    std::thread other([&] {
        MessageLog other_log;
        theirs = other_log.create("theirs", WS_POPUP, 0, 0, 10, 10);
        other_log.on(WM_USER, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
            ++runs;
            return 1;
        });
        made.open();
        sent.wait();
        // Only now does this thread look at its queue: the send was already withdrawn.
        testkit::pump();
        finish.wait();
    });
    made.wait();
    // Starts with a value that is not zero, to show that a timed-out send clears the result.
    DWORD_PTR result = 99;
    SetLastError(0);
    // The other thread is held at its gate and serves no sends, so the 30 milliseconds must run
    // out. The handler count of zero at the end proves that the message did not stay queued for
    // the later pump.
    EXPECT_FALSE(SendMessageTimeoutW(theirs, WM_USER, 0, 0, SMTO_NORMAL, 30, &result));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(result, 0u);
    sent.open();
    finish.open();
    other.join();
    EXPECT_EQ(runs.load(), 0);
}

TEST_F(Queue, AThreadThatEndsTakesItsWindowsAndAnswersPendingSendsWithZero)
{
    HWND theirs = nullptr;
    Gate made, waiting;
    std::thread other([&] {
        WNDCLASSW wc {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"Plain";
        RegisterClassW(&wc);
        // Nothing destroys this window explicitly, so its disappearance must come from the end of
        // the thread.
        theirs = CreateWindowExW(0, u"Plain", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        made.open();
        waiting.wait();
    });
    made.wait();
    std::thread sender([&] {
        EXPECT_EQ(SendMessageW(theirs, WM_USER, 0, 0), 0);
    });
    // The thread ends without looking at its queue, once the send waits in it.
    auto queue = platform::queue_of(GetWindowThreadProcessId(theirs, nullptr));
    ASSERT_TRUE(queue);
    for (;;) {
        // The guard lives for one pass, so the lock is free between checks and the sender can add
        // its message.
        std::lock_guard guard(queue->lock);
        if (!queue->incoming.empty())
            break;
    }
    // Opened once the send is known to be waiting. The thread then ends without serving it, and
    // the sender must get zero instead of waiting forever.
    waiting.open();
    other.join();
    sender.join();
    EXPECT_FALSE(IsWindow(theirs));
}

TEST_F(Queue, PostingToAThreadNeedsItsQueue)
{
    std::atomic<DWORD> id { 0 };
    Gate ready, queued, done;
    std::thread other([&] {
        id = platform::current_thread_id();
        ready.open();
        queued.wait();
        platform::ensure_thread_queue();
        done.open();
        MSG m;
        GetMessageW(&m, nullptr, 0, 0);
        EXPECT_EQ(m.message, static_cast<UINT>(WM_APP));
    });
    ready.wait();
    SetLastError(0);
    // The thread is running but has no queue yet, and that alone makes the post fail. The gates
    // hold it there until the error has been read.
    EXPECT_FALSE(PostThreadMessageW(id, WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
    queued.open();
    done.wait();
    EXPECT_TRUE(PostThreadMessageW(id, WM_APP, 0, 0));
    other.join();
}

TEST_F(Queue, WaitMessageReturnsForAPostFromAnotherThread)
{
    MSG m;
    // Shows that the queue is empty, so the wait below has to be ended by the other thread's post.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        PostMessageW(b, WM_USER + 1, 0, 0);
    });
    EXPECT_TRUE(WaitMessage());
    poster.join();
    // WaitMessage takes nothing out, so the message is still there to be removed.
    EXPECT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, b);
}

TEST_F(Queue, MsgWaitEndsForAHandleForQueueContentOrAtItsTimeOut)
{
    testkit::TestClock clock;
    // An auto-reset event: the first wait uses up its signal, so the second can end only for the
    // posted message.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::thread setter([&] { SetEvent(event); });
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    setter.join();

    std::thread poster([&] { PostMessageW(a, WM_USER, 0, 0); });
    // A result equal to the number of handles, here 1, means queue input and not a handle.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    poster.join();
    // Empties the queue, or the next wait would end at once for the old message instead of the
    // timer.
    testkit::pump();

    SetTimer(a, 1, 100, nullptr);
    {
        // The clock steps to the timer while this thread waits.
        testkit::ClockStepper stepper;
        // The timer is due at 100, well before the time-out of 1000, so stepping the clock reaches
        // it first.
        EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 1000, QS_ALLINPUT), WAIT_OBJECT_0 + 1) << "the timer fell due";
    }
    KillTimer(a, 1);
    testkit::pump();

    {
        testkit::ClockStepper stepper;
        // With the timer stopped and the queue drained, the time-out is the one thing left to end
        // the wait.
        EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 50, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    // No handles and no waiting time make this a plain look at the queue.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    HANDLE bogus = reinterpret_cast<HANDLE>(0x4321);
    // A bad handle is reported as a failure even with a zero time-out, so it cannot pass for an
    // ordinary time-out.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &bogus, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    CloseHandle(event);
}

}
