/*
 * Implements threads as waitable kernel objects on top of std::thread, together with sleeping and
 * the tick count. CreateThread registers an object under a handle, announces the thread to the
 * host clock and starts it; the new thread binds the object to its thread-local state and runs the
 * start routine. The result is kept until thread exit, when the object is marked ended and its
 * waiters are signalled. Handle-based calls find the object through thread_of, which also accepts
 * the pseudo-handle of the calling thread.
 */
#include "platform/core/threads.h"

#include "platform/core/Waitable.h"
#include "platform/core/errors.h"
#include "platform/host/Clock.h"

#include <atomic>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace platform {

namespace {

// Counting starts at 1 because 0 in t_thread_id means that the thread has no id yet.
std::atomic<DWORD> g_next_thread_id { 1 };
thread_local DWORD t_thread_id = 0;

// The value -2 keeps it apart from both null and INVALID_HANDLE_VALUE, which is -1.
const HANDLE k_current_thread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

// A thread as a kernel object: signalled once the thread has ended.
class ThreadObject final : public Waitable {
public:
    explicit ThreadObject(DWORD id) : m_id(id) { }

    bool is_signalled(const Waiter&) const override { return m_ended; }

    void finish(DWORD code)
    {
        // The code and the flag change under the wait lock, so exit_code never sees the thread as
        // ended with the old code.
        std::lock_guard guard(wait_lock());
        m_exit_code = code;
        m_ended = true;
        signalled();
    }

    DWORD exit_code() const
    {
        std::lock_guard guard(wait_lock());
        return m_ended ? m_exit_code : STILL_ACTIVE;
    }

    DWORD id() const { return m_id; }
    std::atomic<int> priority { THREAD_PRIORITY_NORMAL };

private:
    const DWORD m_id;
    bool m_ended { false };
    DWORD m_exit_code { 0 };
};

// Threads not made by CreateThread (the main thread) get their object on first need.
thread_local std::shared_ptr<ThreadObject> t_self;

// Signals a thread's object once the thread has ended: the first thread-local object of
// a thread made by CreateThread, so that every one it makes later (its message queue,
// ...) is destroyed before a wait for the thread returns, as on the device.
struct ThreadEnd {
    std::shared_ptr<ThreadObject> object;
    DWORD code { 0 };
    ~ThreadEnd()
    {
        if (object)
            object->finish(code);
    }
};
thread_local ThreadEnd t_end;

// Gives the calling thread's object, making one on first need. Such an object is not registered
// here, so it has no handle of its own and is reached through the pseudo-handle.
std::shared_ptr<ThreadObject> self()
{
    if (!t_self)
        t_self = std::make_shared<ThreadObject>(GetCurrentThreadId());
    return t_self;
}

// Returns null with the last error already set, so callers need not set it again for a bad handle.
std::shared_ptr<ThreadObject> thread_of(HANDLE handle)
{
    if (handle == k_current_thread)
        return self();
    auto thread = handle_cast<ThreadObject>(handle);
    if (!thread)
        SetLastError(ERROR_INVALID_HANDLE);
    return thread;
}

}

}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
    LPDWORD thread_id)
{
    using namespace platform;
    if (!start || (flags & CREATE_SUSPENDED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>(g_next_thread_id.fetch_add(1));
    HANDLE handle = register_handle(object);
    // The ticket is taken before the thread exists and is then used up in one of two ways: the new
    // thread claims it, or the catch block withdraws it when no thread could be made.
    const std::uint64_t ticket = host::announce_clock_thread();
    try {
        // The thread holds its own reference, so closing the handle early is harmless.
        std::thread([object, start, parameter, ticket] {
            host::claim_clock_thread(ticket);
            t_end.object = object;
            t_thread_id = object->id();
            t_self = object;
            // The result is only stored here. The ThreadEnd destructor passes it to finish, so
            // GetExitCodeThread still reports STILL_ACTIVE between the return of the start routine
            // and that point.
            t_end.code = start(parameter);
            t_self.reset();
        }).detach();
    } catch (const std::system_error&) {
        host::withdraw_clock_thread(ticket);
        // The object was registered before the thread was started, so a failed start has to give
        // the handle back.
        close_handle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (thread_id)
        *thread_id = object->id();
    return handle;
}

DWORD GetCurrentThreadId()
{
    if (platform::t_thread_id == 0)
        platform::t_thread_id = platform::g_next_thread_id.fetch_add(1);
    return platform::t_thread_id;
}

HANDLE GetCurrentThread() { return platform::k_current_thread; }

BOOL SetThreadPriority(HANDLE handle, int priority)
{
    auto thread = platform::thread_of(handle);
    if (!thread)
        return FALSE;
    // Lower numbers are more urgent, so the time-critical level is the lower bound and the idle
    // level the upper one.
    if (priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    thread->priority.store(priority);
    return TRUE;
}

int GetThreadPriority(HANDLE handle)
{
    auto thread = platform::thread_of(handle);
    return thread ? thread->priority.load() : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exit_code)
{
    auto thread = platform::thread_of(handle);
    if (!thread || !exit_code) {
        // With no thread, thread_of has already set the invalid-handle error, which must not be
        // overwritten.
        if (thread)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exit_code = thread->exit_code();
    return TRUE;
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::mutex lock;
    std::condition_variable never;
    std::unique_lock held(lock);
    // The lock and the condition are local and the predicate is never true, so nothing but the
    // clock can end this wait.
    host::wait_on_clock(held, never, milliseconds, [] { return false; });
}

void ExitProcess(UINT exit_code) { std::exit(static_cast<int>(exit_code)); }

// After the wrap a reading of 0x100000005 ms becomes 5. Intervals shorter than one full wrap still
// come out right when two readings are subtracted as DWORD.
DWORD GetTickCount() { return static_cast<DWORD>(host::clock_ms() & 0xFFFFFFFFu); }
