#include "platform/core/WorkerPool.h"

#include "platform/host/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

struct WorkerJob::State {
    std::function<void()> work;
    std::uint64_t ticket { 0 };
    std::mutex lock;
    std::condition_variable ended;
    bool finished { false };
};

namespace {

thread_local const WorkerJob::State* t_current_job = nullptr;

class Pool {
public:
    // False when a new thread was needed and none could be made.
    bool submit(std::shared_ptr<WorkerJob::State> job)
    {
        {
            std::lock_guard guard(m_lock);
            // A free thread not yet promised a job takes it.
            if (m_idle > 0) {
                --m_idle;
                m_queue.push_back(std::move(job));
                m_work.notify_one();
                return true;
            }
        }
        try {
            std::thread([this, job = std::move(job)]() mutable { serve(std::move(job)); }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

private:
    void serve(std::shared_ptr<WorkerJob::State> job)
    {
        for (;;) {
            const bool kept = run(*job);
            job.reset();
            if (!kept)
                return;
            std::unique_lock lock(m_lock);
            // Not a wait on the clock: a kept thread is no thread of the program's until it has work.
            m_work.wait(lock, [&] { return !m_queue.empty(); });
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
    }

    // Whether the thread stays for more work.
    bool run(WorkerJob::State& job)
    {
        host::claim_clock_thread(job.ticket);
        t_current_job = &job;
        job.work();
        // What the work holds goes before anyone hears of its end, as with a thread that ends.
        job.work = nullptr;
        t_current_job = nullptr;
        host::forget_clock_thread();
        bool kept = false;
        {
            // Free before the end is known: the next job of whoever waited for this one finds it.
            std::lock_guard guard(m_lock);
            if (m_idle < WorkerJob::max_idle_threads) {
                ++m_idle;
                kept = true;
            }
        }
        {
            std::lock_guard guard(job.lock);
            job.finished = true;
        }
        job.ended.notify_all();
        return kept;
    }

    std::mutex m_lock;
    std::condition_variable m_work;
    std::deque<std::shared_ptr<WorkerJob::State>> m_queue;
    int m_idle { 0 };
};

// Never destroyed: kept threads wait on it while the process ends.
Pool& pool()
{
    static Pool* p = new Pool;
    return *p;
}

}

WorkerJob::~WorkerJob() { join(); }

bool WorkerJob::start(std::function<void()> work)
{
    if (!done())
        return false;
    auto state = std::make_shared<State>();
    state->work = std::move(work);
    // Known to the clock as running from now on, so that a test cannot take it for one that does not exist.
    state->ticket = host::announce_clock_thread();
    // In place before the work runs: it may join itself.
    m_state = state;
    if (!pool().submit(std::move(state))) {
        host::withdraw_clock_thread(m_state->ticket);
        m_state.reset();
        return false;
    }
    return true;
}

void WorkerJob::join()
{
    if (!m_state || t_current_job == m_state.get())
        return;
    {
        std::unique_lock lock(m_state->lock);
        host::wait_on_clock(lock, m_state->ended, 0xFFFFFFFFu, [&] { return m_state->finished; });
    }
    m_state.reset();
}

bool WorkerJob::done() const
{
    if (!m_state)
        return true;
    std::lock_guard guard(m_state->lock);
    return m_state->finished;
}

}
