/*
 * Carries out waits and keeps the table of named objects. wait_for_objects puts a Waiter on its
 * stack, tries it once, and only if that fails enlists it with its objects and sleeps. signalled
 * then runs try_satisfy on the sleeper's behalf and so stores the result that the sleeper returns.
 * With objects that need polling, the sleeper also runs try_satisfy itself. Named objects have a
 * lock of their own, apart from wait_lock.
 */
#include "platform/core/Waitable.h"

#include "platform/core/threads.h"
#include "platform/host/Clock.h"

#include <algorithm>
#include <chrono>
#include <map>

namespace platform {

namespace {

// Real time between two looks at objects that change outside the process.
constexpr auto k_poll_slice = std::chrono::milliseconds(5);

// The pointers are weak, so a name does not keep its object alive.
struct NamedObjects {
    std::mutex lock;
    std::map<std::u16string, std::weak_ptr<KernelObject>> objects;
};

NamedObjects& named_objects()
{
    // Never destroyed: objects may be released from static destructors.
    static auto* n = new NamedObjects;
    return *n;
}

}

std::mutex& wait_lock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

Waiter::Waiter(DWORD thread_id, const std::vector<std::shared_ptr<Waitable>>& objects, bool wait_all)
    : m_thread_id(thread_id)
    , m_objects(objects)
    , m_wait_all(wait_all)
{
}

bool Waiter::try_satisfy()
{
    if (m_done)
        return true;
    size_t taken = m_objects.size();
    if (m_wait_all) {
        // All are checked before one is consumed: in a single loop, a later unsignalled object
        // would leave the earlier ones taken by a wait that goes on.
        for (auto& object : m_objects) {
            if (!object->is_signalled(*this))
                return false;
        }
        for (auto& object : m_objects)
            object->consume(*this);
        m_result = WAIT_OBJECT_0;
    } else {
        for (size_t i = 0; i < m_objects.size(); ++i) {
            if (m_objects[i]->is_signalled(*this)) {
                taken = i;
                break;
            }
        }
        if (taken == m_objects.size())
            return false;
        m_objects[taken]->consume(*this);
        m_result = WAIT_OBJECT_0 + static_cast<DWORD>(taken);
    }
    m_done = true;
    withdraw();
    // Notified with the lock held: the sleeper cannot return and destroy its Waiter, cv included,
    // until the lock is released.
    cv.notify_one();
    return true;
}

void Waiter::enlist()
{
    if (m_enlisted)
        return;
    for (auto& object : m_objects)
        object->m_waiters.push_back(this);
    m_enlisted = true;
}

void Waiter::withdraw()
{
    if (!m_enlisted)
        return;
    for (auto& object : m_objects) {
        auto& list = object->m_waiters;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    m_enlisted = false;
}

size_t Waitable::waiter_count() const
{
    std::lock_guard guard(wait_lock());
    return m_waiters.size();
}

void Waitable::signalled()
{
    // A satisfied waiter leaves the list, so walk a copy.
    std::vector<Waiter*> waiting = m_waiters;
    for (Waiter* waiter : waiting)
        waiter->try_satisfy();
}

DWORD wait_for_objects(const std::vector<std::shared_ptr<Waitable>>& objects, bool wait_all, DWORD timeout_ms)
{
    bool polling = std::any_of(objects.begin(), objects.end(), [](auto& o) { return o->needs_polling(); });
    Waiter waiter(GetCurrentThreadId(), objects, wait_all);
    std::unique_lock lock(wait_lock());
    if (waiter.try_satisfy())
        return waiter.result();
    if (timeout_ms == 0)
        return WAIT_TIMEOUT;
    waiter.enlist();
    if (!polling) {
        host::wait_on_clock(lock, waiter.cv, timeout_ms, [&] { return waiter.done(); });
    } else {
        std::uint64_t deadline = host::clock_ms() + timeout_ms;
        auto done = [&] { return waiter.done(); };
        host::ClockWait listed(timeout_ms == INFINITE ? host::ClockWait::kNoDeadline : deadline, lock.mutex(), &waiter.cv,
            [](const void* p) { return (*static_cast<const decltype(done)*>(p))(); }, &done);
        // Tried before the deadline is looked at, so an object that came free during the last
        // slice wins over the time-out.
        while (!waiter.try_satisfy()) {
            if (timeout_ms != INFINITE && host::clock_ms() >= deadline)
                break;
            waiter.cv.wait_for(lock, k_poll_slice);
        }
    }
    // After a time-out the objects still point at this stack Waiter, so it must leave their lists
    // before the lock goes.
    waiter.withdraw();
    return waiter.done() ? waiter.result() : WAIT_TIMEOUT;
}

std::shared_ptr<KernelObject> open_or_create_named_object(const std::u16string& name,
    const std::function<std::shared_ptr<KernelObject>()>& create, bool& existed)
{
    auto& n = named_objects();
    std::lock_guard guard(n.lock);
    auto it = n.objects.find(name);
    if (it != n.objects.end()) {
        if (auto living = it->second.lock()) {
            existed = true;
            return living;
        }
    }
    existed = false;
    // Made under the lock, so two threads asking for one name share one object. create must not
    // open a named object itself, as the mutex is not recursive.
    auto made = create();
    if (made)
        n.objects[name] = made;
    // Drop entries whose objects are gone, so the map does not grow with names used once.
    for (auto i = n.objects.begin(); i != n.objects.end();) {
        if (i->second.expired())
            i = n.objects.erase(i);
        else
            ++i;
    }
    return made;
}

}
