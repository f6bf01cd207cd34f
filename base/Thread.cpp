#include "base/Thread.h"

#include "base/ComInitializer.h"
#include "platform/core/sync.h"
#include "platform/core/threads.h"

#include <algorithm>

namespace liba {

namespace {
thread_local const Thread* t_current = nullptr;
}

struct Thread::Start {
    Thread* self;
    std::shared_ptr<State> state;
    // Opened once start() has stored the handle: run may then use (or destroy) the object.
    std::atomic<bool> gate { false };
};

Thread::Thread() = default;

Thread::~Thread()
{
    if (on_own_thread()) {
        // run destroyed its own object: nobody to wait for; the entry keeps the state.
        impl().handle.reset();
        return;
    }
    request_stop();
    join();
}

bool Thread::start()
{
    if (is_running())
        return false;
    // The previous thread has finished run; its handle is no longer needed.
    impl().handle.reset();
    m_state->stop.store(false);
    m_state->running.store(true);
    auto start = std::make_shared<Start>();
    start->self = this;
    start->state = m_state;
    auto* param = new std::shared_ptr<Start>(start);
    DWORD id = 0;
    HANDLE handle = CreateThread(nullptr, 0, &Thread::entry, param, 0, &id);
    if (!handle) {
        delete param;
        m_state->running.store(false);
        return false;
    }
    impl().handle.reset(handle);
    impl().id = id;
    start->gate.store(true);
    start->gate.notify_one();
    return true;
}

void Thread::join()
{
    if (!impl().handle)
        return;
    if (on_own_thread())
        return;
    WaitForSingleObject(impl().handle.get(), INFINITE);
    impl().handle.reset();
    impl().id = 0;
}

bool Thread::set_priority(int level)
{
    // Device levels 5 (lowest) .. 1 (highest).
    static constexpr int kLevels[] = { THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
        THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST };
    level = std::clamp(level, -2, 2);
    HANDLE handle = on_own_thread() ? GetCurrentThread() : impl().handle.get();
    if (!handle)
        return false;
    return SetThreadPriority(handle, kLevels[level + 2]) != FALSE;
}

bool Thread::on_own_thread() const { return t_current == this; }

DWORD Thread::entry(LPVOID param)
{
    std::shared_ptr<Start> start = *static_cast<std::shared_ptr<Start>*>(param);
    delete static_cast<std::shared_ptr<Start>*>(param);
    std::shared_ptr<State> state = start->state;
    start->gate.wait(false);
    {
        os::ComInitializer com;
        t_current = start->self;
        start->self->run();
        t_current = nullptr;
        // From here on the object may be gone; only the state is touched.
        state->running.store(false);
    }
    return 0;
}

}
