// A worker thread object: run() executes on a new thread with COM started.
#pragma once

#include "base/InplaceImpl.h"
#include "base/Nocopy.h"
#include "platform/core/handles.h"

#include <atomic>
#include <memory>

namespace liba {

struct ThreadImpl {
    platform::HandleGuard handle;
    DWORD id { 0 };
};

class Thread : public Nocopy, public InplaceImpl<ThreadImpl> {
public:
    Thread();
    // Owners stop and join before destroying. Should one not, the destructor
    // does it (request_stop, then join) so that run never outlives the object's
    // storage. By then the derived part is gone: a class whose run uses its own
    // members stops and joins in its own destructor. A Thread destroyed from its
    // own run is not waited for.
    virtual ~Thread();

    // False while a thread of this object still runs, or when none could be made.
    bool start();
    void request_stop() { m_state->stop.store(true); }
    bool stop_requested() const { return m_state->stop.load(); }
    // Waits for the running thread to end; returns at once when none runs.
    void join();
    bool is_running() const { return m_state->running.load(); }
    // level -2 (lowest) .. 2 (highest), clamped.
    bool set_priority(int level);

protected:
    virtual void run() = 0;

private:
    // What the thread entry touches after run has returned: it outlives the object when need be.
    struct State {
        std::atomic<bool> running { false };
        std::atomic<bool> stop { false };
    };
    struct Start;
    static DWORD entry(LPVOID start);
    bool on_own_thread() const;

    std::shared_ptr<State> m_state { std::make_shared<State>() };
};

}
