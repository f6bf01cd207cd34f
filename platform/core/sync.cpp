/*
 * Builds Windows-style locks, events, waits and atomic operations on standard C++ and the
 * compiler's built-ins. Event calls turn a handle into a shared EventObject and change its flag
 * under the lock that Waitable hands out. Waits resolve their handles to Waitable objects and pass
 * them on to platform::wait_for_objects. A bad handle gives FALSE or WAIT_FAILED with the last
 * error set, while critical sections and interlocked calls check nothing, so their pointers must
 * be valid.
 */
#include "platform/core/sync.h"

#include "platform/core/errors.h"
#include "platform/core/threads.h"

#include <algorithm>
#include <mutex>

namespace platform {

class RecursiveLock {
public:
    std::recursive_mutex mutex;
};

namespace {

class EventObject final : public Waitable {
public:
    EventObject(bool manual_reset, bool signalled)
        : m_manual_reset(manual_reset)
        , m_signalled(signalled)
    {
    }

    // Takes no lock itself, nor does consume, while set, reset and pulse write the flag under
    // wait_lock().
    bool is_signalled(const Waiter&) const override { return m_signalled; }

    void consume(const Waiter&) override
    {
        if (!m_manual_reset)
            m_signalled = false;
    }

    void set()
    {
        std::lock_guard guard(wait_lock());
        m_signalled = true;
        signalled();
    }

    void reset()
    {
        std::lock_guard guard(wait_lock());
        m_signalled = false;
    }

    void pulse()
    {
        // One guard covers the whole pulse, so a thread that takes the lock afterwards finds the
        // event non-signalled, manual-reset or not.
        std::lock_guard guard(wait_lock());
        m_signalled = true;
        signalled();
        m_signalled = false;
    }

private:
    const bool m_manual_reset;
    bool m_signalled { false };
};

std::shared_ptr<EventObject> event_of(HANDLE handle)
{
    auto event = handle_cast<EventObject>(handle);
    if (!event)
        SetLastError(ERROR_INVALID_HANDLE);
    return event;
}

}

bool lookup_waitables(DWORD count, const HANDLE* handles, std::vector<std::shared_ptr<Waitable>>& out)
{
    out.clear();
    for (DWORD i = 0; i < count; ++i) {
        auto object = handle_cast<Waitable>(handles[i]);
        // On failure out keeps the objects found so far: for a good, a bad and a good handle it
        // holds one.
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        out.push_back(std::move(object));
    }
    return true;
}

}

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    section->lock = new platform::RecursiveLock;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    // No thread may still hold the lock here. The null pointer set afterwards makes a repeated
    // call delete nothing.
    delete section->lock;
    section->lock = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { section->lock->mutex.lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return section->lock->mutex.try_lock() ? TRUE : FALSE; }

// To be called by the owning thread, once for each successful enter.
void LeaveCriticalSection(LPCRITICAL_SECTION section) { section->lock->mutex.unlock(); }

HANDLE CreateEventW(SECURITY_ATTRIBUTES*, BOOL manual_reset, BOOL initial_state, LPCWSTR name)
{
    using platform::EventObject;
    auto make = [&] { return std::make_shared<EventObject>(manual_reset != FALSE, initial_state != FALSE); };
    if (!name || !*name) {
        // Clears an ERROR_ALREADY_EXISTS left by an earlier call, which a caller could take for an
        // answer about this event.
        SetLastError(ERROR_SUCCESS);
        return platform::register_handle(make());
    }
    bool existed = false;
    auto event = platform::open_or_create_named<EventObject>(name, make, existed);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return platform::register_handle(event);
}

BOOL SetEvent(HANDLE handle)
{
    auto event = platform::event_of(handle);
    if (!event)
        return FALSE;
    event->set();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle)
{
    auto event = platform::event_of(handle);
    if (!event)
        return FALSE;
    event->reset();
    return TRUE;
}

BOOL PulseEvent(HANDLE handle)
{
    auto event = platform::event_of(handle);
    if (!event)
        return FALSE;
    event->pulse();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<platform::Waitable>> objects;
    if (!platform::lookup_waitables(count, handles, objects))
        return WAIT_FAILED;
    if (wait_all) {
        // One object named twice cannot be taken twice at once.
        auto sorted = objects;
        // Sorting by address brings equal objects together, so two handles that lead to one object
        // are found too. A copy is sorted because the wait gets the objects in the caller's order.
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
    }
    return platform::wait_for_objects(objects, wait_all != FALSE, milliseconds);
}

LONG InterlockedIncrement(LONG volatile* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }

LONG InterlockedDecrement(LONG volatile* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }

LONG InterlockedExchange(LONG volatile* target, LONG value) { return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST); }

LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand)
{
    // On a mismatch the built-in writes the value it found into comparand, so comparand holds the
    // old value either way. With comparand 5 and exchange 9, a target of 5 becomes 9 and 5 is
    // returned; a target of 7 stays and 7 is returned. The strong form (false) does not fail by
    // chance, which a caller would read as success.
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
