// Waitable kernel objects (threads, events; mutexes and message queues can join)
// and the one wait that every Wait* call goes through.
//
// How it fits together:
// - All waitable state lives under one lock, wait_lock(). An object's signal
//   state is read and changed only while it is held, and a wait checks all its
//   objects under it, so a wait-all takes its objects in one step.
// - A wait registers a Waiter with each object it waits on. When an object
//   becomes signalled it calls signalled(), which offers itself to the
//   registered waiters in arrival order: each waiter checks its whole condition
//   and, when met, consumes its objects (an auto-reset event resets, a mutex
//   is taken) and wakes its thread. So an auto-reset event releases exactly one
//   waiter, and a pulse releases the waiters that wait at that moment.
// - A subclass decides what "signalled" means for a given waiter (a mutex is
//   signalled for the thread that owns it) and what consuming does.
//
// Adding an object: derive from Waitable, keep the state in members guarded by
// wait_lock(), override is_signalled (and consume where a successful wait
// changes the state), and call signalled() with the lock held whenever the
// state may have become signalled. A message queue becomes waitable by being
// one such object per thread ("input arrived since the last look"), listed
// after the handles of MsgWaitForMultipleObjects with wait-any.
// An object whose state changes outside this process (a lock file held by
// another program) cannot call signalled(); it returns true from needs_polling
// and waits that include it look at it again every few milliseconds.
#pragma once

#include "platform/core/errors.h"
#include "platform/core/handles.h"
#include "platform/core/types.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

namespace platform {

class Waitable;

// The lock under which every waitable's state is read and changed.
std::mutex& wait_lock();

// One thread's pending wait. Lives on the waiting thread's stack.
class Waiter {
public:
    Waiter(DWORD thread_id, const std::vector<std::shared_ptr<Waitable>>& objects, bool wait_all);

    DWORD thread_id() const { return m_thread_id; }
    // With wait_lock() held: when the wait's condition holds, consumes the
    // objects, records the result, leaves every object's list and wakes the
    // thread; true when it did so.
    bool try_satisfy();
    bool done() const { return m_done; }
    DWORD result() const { return m_result; }

    void enlist();
    void withdraw();

    std::condition_variable cv;

private:
    DWORD m_thread_id { 0 };
    const std::vector<std::shared_ptr<Waitable>>& m_objects;
    bool m_wait_all { false };
    bool m_enlisted { false };
    bool m_done { false };
    DWORD m_result { static_cast<DWORD>(WAIT_TIMEOUT) };
};

class Waitable : public KernelObject {
public:
    // With wait_lock() held: would a wait by this waiter's thread succeed now?
    virtual bool is_signalled(const Waiter& waiter) const = 0;
    // With wait_lock() held, after a wait including this object succeeded.
    virtual void consume(const Waiter& waiter) { }
    // True when the state can change without signalled() being called.
    virtual bool needs_polling() const { return false; }
    // Threads waiting on the object now; takes wait_lock() (tests use it to know a wait has begun).
    size_t waiter_count() const;

protected:
    // With wait_lock() held: hands the object to the waiting threads.
    void signalled();

private:
    friend class Waiter;
    std::vector<Waiter*> m_waiters;
};

// Waits until one (wait_all false) or all of the objects can be taken, or the
// time-out (milliseconds on the one clock, INFINITE for none) runs out.
// Returns WAIT_OBJECT_0 + index of the object that ended a wait-any (the
// lowest such index), WAIT_OBJECT_0 for a wait-all, or WAIT_TIMEOUT.
DWORD wait_for_objects(const std::vector<std::shared_ptr<Waitable>>& objects, bool wait_all, DWORD timeout_ms);

// Named objects share one name space in the process, as on the device.
// Returns the living object of that name, or the one made by create (then
// registered under the name); existed tells which. A name held by an object of
// another type gives null.
template<class T>
std::shared_ptr<T> open_or_create_named(const std::u16string& name, const std::function<std::shared_ptr<T>()>& create, bool& existed);

std::shared_ptr<KernelObject> open_or_create_named_object(const std::u16string& name,
    const std::function<std::shared_ptr<KernelObject>()>& create, bool& existed);

template<class T>
std::shared_ptr<T> open_or_create_named(const std::u16string& name, const std::function<std::shared_ptr<T>()>& create, bool& existed)
{
    auto object = open_or_create_named_object(name, [&]() -> std::shared_ptr<KernelObject> { return create(); }, existed);
    return std::dynamic_pointer_cast<T>(object);
}

}
