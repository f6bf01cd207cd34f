// Work that needs a thread of its own for a while (one network exchange, one
// pending operation), run on threads that are kept for the next piece once they
// are done, so that a short exchange costs no thread made and ended. Every job
// gets a thread at once (a free kept one, or a new one): none waits for another.
// To the clock a job is a thread of its own: known from its start, forgotten when
// it ends, so a kept thread that waits for work is no waiter a test steps for.
#pragma once

#include <functional>
#include <memory>

namespace platform {

class WorkerJob {
public:
    WorkerJob() = default;
    // Waits for the work to end.
    ~WorkerJob();
    WorkerJob(const WorkerJob&) = delete;
    WorkerJob& operator=(const WorkerJob&) = delete;

    // False when the work of an earlier start still runs, or no thread could be had.
    bool start(std::function<void()> work);
    // Waits (listed on the clock) until the work has returned and what it holds is
    // released; at once when none runs, or when called from the work itself.
    void join();
    // The work has returned (or never started).
    bool done() const;

    // Threads kept while they wait for work; more end once their work does.
    static constexpr int max_idle_threads = 4;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}
