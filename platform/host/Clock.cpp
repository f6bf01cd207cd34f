#include "platform/host/Clock.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace host {

namespace {

// Made on first use: static objects of other files read the clock while they are built.
std::chrono::steady_clock::time_point start_time()
{
    static const auto start = std::chrono::steady_clock::now();
    return start;
}

std::atomic<bool> g_manual { false };
std::atomic<std::uint64_t> g_manual_ms { 0 };
std::atomic<std::uint64_t> g_offset { 0 };

std::uint64_t real_ms()
{
    return g_offset.load()
        + static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_time()).count());
}

struct WaitList {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<const ClockWait*> waits;
    // The threads that have waited on the manual clock or were announced, with
    // their wait (or none) and the ticket of an announced one.
    struct Known {
        std::thread::id id;
        const ClockWait* wait { nullptr };
        std::uint64_t ticket { 0 };
    };
    std::vector<Known> threads;
    std::uint64_t next_ticket { 1 };
};

// Never destroyed: threads may still wait while static objects go.
WaitList& wait_list()
{
    static WaitList* list = new WaitList;
    return *list;
}

// Leaves the list of known threads when its thread ends.
struct KnownThread {
    bool known { false };
    ~KnownThread()
    {
        if (!known)
            return;
        WaitList& list = wait_list();
        {
            std::lock_guard guard(list.lock);
            std::erase_if(list.threads, [](const auto& t) { return t.id == std::this_thread::get_id(); });
        }
        list.changed.notify_all();
    }
};
thread_local KnownThread t_known;

// With the list's lock held.
void set_current_wait(WaitList& list, const ClockWait* wait)
{
    const auto me = std::this_thread::get_id();
    auto it = std::find_if(list.threads.begin(), list.threads.end(), [&](const auto& t) { return t.id == me; });
    if (it == list.threads.end()) {
        list.threads.push_back({ me, wait, 0 });
        t_known.known = true;
    } else {
        it->wait = wait;
    }
}

}

std::uint64_t clock_ms()
{
    return g_manual.load() ? g_manual_ms.load() : real_ms();
}

bool clock_is_manual() { return g_manual.load(); }

void set_manual_clock(bool manual)
{
    if (manual == g_manual.load())
        return;
    if (manual) {
        g_manual_ms.store(real_ms());
        g_manual.store(true);
    } else {
        // Real time takes over where the manual clock stood, never behind it.
        std::uint64_t manual_now = g_manual_ms.load();
        std::uint64_t real_now = real_ms();
        if (manual_now > real_now)
            g_offset.fetch_add(manual_now - real_now);
        g_manual.store(false);
    }
}

void advance_clock(std::uint64_t ms)
{
    g_manual_ms.fetch_add(ms);
    WaitList& list = wait_list();
    std::lock_guard guard(list.lock);
    for (const ClockWait* wait : list.waits)
        wait->cv()->notify_all();
}

ClockWait::ClockWait(std::uint64_t deadline, std::mutex* lock, std::condition_variable* cv, bool (*ready)(const void*),
    const void* context)
    : m_deadline(deadline)
    , m_lock(lock)
    , m_cv(cv)
    , m_ready(ready)
    , m_context(context)
{
    WaitList& list = wait_list();
    {
        std::lock_guard guard(list.lock);
        list.waits.push_back(this);
        set_current_wait(list, this);
        m_listed = true;
    }
    list.changed.notify_all();
}

ClockWait::~ClockWait()
{
    if (!m_listed)
        return;
    WaitList& list = wait_list();
    {
        std::lock_guard guard(list.lock);
        list.waits.erase(std::find(list.waits.begin(), list.waits.end(), this));
        set_current_wait(list, nullptr);
    }
    list.changed.notify_all();
}

namespace {

// Holds the locks of every listed wait (each once), or none when one is taken:
// the waiter runs, or someone is about to wake it. The list's lock is held
// meanwhile and waiters take it while holding their own, so only trying is safe.
class AllWaitersHeld {
public:
    explicit AllWaitersHeld(const std::vector<const ClockWait*>& waits)
    {
        for (const ClockWait* wait : waits) {
            std::mutex* lock = wait->lock();
            if (std::find(m_held.begin(), m_held.end(), lock) != m_held.end())
                continue;
            if (!lock->try_lock()) {
                release();
                return;
            }
            m_held.push_back(lock);
        }
        m_all = true;
    }
    ~AllWaitersHeld() { release(); }
    AllWaitersHeld(const AllWaitersHeld&) = delete;
    AllWaitersHeld& operator=(const AllWaitersHeld&) = delete;

    bool all() const { return m_all; }

private:
    void release()
    {
        for (std::mutex* lock : m_held)
            lock->unlock();
        m_held.clear();
    }

    std::vector<std::mutex*> m_held;
    bool m_all { false };
};

struct Blocked {
    bool enough { false };
    std::size_t count { 0 };
    std::optional<std::uint64_t> earliest;
};

// With the list's lock and every waiter's lock held.
Blocked blocked_waits(const WaitList& list, std::size_t threads, std::uint64_t now)
{
    Blocked result;
    auto blocked = [&](const ClockWait* wait) { return wait && wait->deadline() > now && !wait->ready(); };
    std::size_t count = 0;
    bool every = true;
    const auto me = std::this_thread::get_id();
    for (const auto& [id, wait, ticket] : list.threads) {
        if (id == me)
            continue;
        if (!blocked(wait)) {
            every = false;
            continue;
        }
        ++count;
        if (wait->deadline() != ClockWait::kNoDeadline)
            result.earliest = std::min(result.earliest.value_or(ClockWait::kNoDeadline), wait->deadline());
    }
    result.count = count;
    result.enough = threads == kEveryWaiter ? every : count >= threads;
    return result;
}

}

ClockStep step_clock_when_blocked(std::size_t threads, std::optional<std::uint64_t> max_step_ms)
{
    WaitList& list = wait_list();
    std::lock_guard guard(list.lock);
    AllWaitersHeld held(list.waits);
    if (!held.all())
        return ClockStep::busy;
    const std::uint64_t now = clock_ms();
    Blocked blocked = blocked_waits(list, threads, now);
    // Someone has to wait for the clock to move it.
    if (!blocked.enough || blocked.count == 0)
        return ClockStep::busy;
    std::uint64_t step = 0;
    if (blocked.earliest)
        step = *blocked.earliest - now;
    if (max_step_ms && (!blocked.earliest || step > *max_step_ms))
        step = *max_step_ms;
    if (step == 0)
        return ClockStep::no_deadline;
    g_manual_ms.fetch_add(step);
    // The waiters' locks are held, so these wake-ups cannot be missed.
    for (const ClockWait* wait : list.waits)
        wait->cv()->notify_all();
    return ClockStep::stepped;
}

bool clock_waiters_blocked(std::size_t threads)
{
    WaitList& list = wait_list();
    std::lock_guard guard(list.lock);
    AllWaitersHeld held(list.waits);
    return held.all() && blocked_waits(list, threads, clock_ms()).enough;
}

std::uint64_t announce_clock_thread()
{
    WaitList& list = wait_list();
    std::lock_guard guard(list.lock);
    const std::uint64_t ticket = list.next_ticket++;
    list.threads.push_back({ std::thread::id(), nullptr, ticket });
    return ticket;
}

void claim_clock_thread(std::uint64_t ticket)
{
    WaitList& list = wait_list();
    std::lock_guard guard(list.lock);
    for (auto& t : list.threads) {
        if (t.ticket == ticket) {
            t.id = std::this_thread::get_id();
            t.ticket = 0;
            t_known.known = true;
            return;
        }
    }
}

void withdraw_clock_thread(std::uint64_t ticket)
{
    WaitList& list = wait_list();
    {
        std::lock_guard guard(list.lock);
        std::erase_if(list.threads, [&](const auto& t) { return t.ticket == ticket; });
    }
    list.changed.notify_all();
}

void forget_clock_thread()
{
    if (!t_known.known)
        return;
    WaitList& list = wait_list();
    {
        std::lock_guard guard(list.lock);
        std::erase_if(list.threads, [](const auto& t) { return t.id == std::this_thread::get_id(); });
        t_known.known = false;
    }
    list.changed.notify_all();
}

void wait_for_clock_waits(std::uint32_t limit_ms)
{
    WaitList& list = wait_list();
    std::unique_lock guard(list.lock);
    list.changed.wait_for(guard, std::chrono::milliseconds(limit_ms));
}

}
