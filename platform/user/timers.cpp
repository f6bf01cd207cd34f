/*
 * Arms, restarts and cancels timers, which are kept as records in the queue of the thread that
 * owns the window, or of the calling thread when there is no window. Setting a timer replaces a
 * record with the same window and id, stamps a due time from the host clock and wakes the queue.
 * The queue's own lock guards its timers; the window tree lock is held just long enough to find
 * the owning thread and is released before the queue is locked. The observer is told last, with
 * neither lock held.
 */
#include "platform/user/timers.h"

#include "platform/core/errors.h"
#include "platform/host/Clock.h"
#include "platform/user/WindowTree.h"
#include "platform/user/layer.h"

using namespace platform;

namespace {

struct Observer {
    std::mutex lock;
    std::function<void(const TimerEvent&)> fn;
};

Observer& observer()
{
    // Allocated once and not deleted, so it stays usable while other statics are torn down at
    // exit.
    static auto* o = new Observer;
    return *o;
}

void notify(const TimerEvent& e)
{
    std::function<void(const TimerEvent&)> fn;
    {
        auto& o = observer();
        std::lock_guard guard(o.lock);
        // The function is copied and then called without the lock, so an observer may set a timer
        // or replace itself without deadlocking on this non-recursive mutex.
        fn = o.fn;
    }
    if (fn)
        fn(e);
}

// The queue that keeps a window's timers (the calling thread's for none); null when it is not the caller's.
std::shared_ptr<ThreadQueue> timer_queue(HWND hwnd)
{
    if (hwnd) {
        auto& tree = WindowTree::instance();
        std::lock_guard guard(tree.lock());
        Window* w = tree.find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (w->thread_id != current_thread_id()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
    }
    return own_queue();
}

}

namespace platform {

std::optional<std::uint64_t> next_timer_due()
{
    auto q = own_queue();
    std::lock_guard guard(q->lock);
    std::optional<std::uint64_t> due;
    for (auto& t : q->timers)
        if (!due || t.due < *due)
            due = t.due;
    return due;
}

void set_timer_observer(std::function<void(const TimerEvent&)> fn)
{
    auto& o = observer();
    std::lock_guard guard(o.lock);
    o.fn = std::move(fn);
}

void forget_window_timers(HWND hwnd, DWORD thread_id)
{
    auto q = queue_of(thread_id);
    if (!q)
        return;
    std::lock_guard guard(q->lock);
    std::erase_if(q->timers, [&](const ThreadTimer& t) { return t.hwnd == hwnd; });
}

// All three values must match a timer still held by the calling thread, so a procedure whose timer
// has been killed no longer passes.
bool is_timer_proc_of(HWND hwnd, UINT_PTR id, TIMERPROC proc)
{
    auto q = own_queue();
    std::lock_guard guard(q->lock);
    for (auto& t : q->timers)
        if (t.hwnd == hwnd && t.id == id && t.proc == proc)
            return true;
    return false;
}

}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc)
{
    auto q = timer_queue(hwnd);
    if (!q)
        return 0;
    UINT period = std::max(elapse_ms, USER_TIMER_MINIMUM);
    UINT_PTR result = id;
    {
        std::lock_guard guard(q->lock);
        auto exists = [&](UINT_PTR candidate) {
            for (auto& t : q->timers)
                if (t.hwnd == hwnd && t.id == candidate)
                    return true;
            return false;
        };
        // Without a window, the given id is kept only if it already names such a timer; an unknown
        // id 7 gets the next counter value instead. The loop skips 0, which would read as failure,
        // and ids still in use.
        if (!hwnd && !(id && exists(id))) {
            do
                result = q->next_thread_timer_id++;
            while (result == 0 || exists(result));
        }
        // A restart is an erase and a new record, so the timer takes a fresh order number and goes
        // behind others due at the same time.
        std::erase_if(q->timers, [&](const ThreadTimer& t) { return t.hwnd == hwnd && t.id == result; });
        q->timers.push_back({ hwnd, result, period, proc, host::clock_ms() + period, q->timer_order++ });
    }
    q->wake();
    notify({ true, hwnd, result, period });
    // A window timer may have id 0, but returning 0 would mean failure, so 1 is returned. The
    // record keeps id 0, and KillTimer must be given 0.
    return hwnd && result == 0 ? 1 : result;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    std::shared_ptr<ThreadQueue> q;
    if (hwnd) {
        DWORD thread = 0;
        {
            auto& tree = WindowTree::instance();
            std::lock_guard guard(tree.lock());
            Window* w = tree.find(hwnd);
            if (!w) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            thread = w->thread_id;
        }
        q = queue_of(thread);
    } else {
        q = own_queue();
    }
    size_t removed = 0;
    if (q) {
        std::lock_guard guard(q->lock);
        removed = std::erase_if(q->timers, [&](const ThreadTimer& t) { return t.hwnd == hwnd && t.id == id; });
    }
    // A kill that matched no timer is reported too; one for an unknown window has already returned
    // above.
    notify({ false, hwnd, id, 0 });
    if (!removed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
