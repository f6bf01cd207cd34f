/*
 * Carries input events to one installed sink and pointer shape changes to one installed listener,
 * each behind its own lock. The sink is copied and runs after its lock is released, while the
 * listener runs with its lock held.
 */
#include "platform/host/Input.h"

#include <atomic>
#include <mutex>

namespace host {

namespace {

struct Sink {
    std::mutex lock;
    std::function<void(const InputEvent&)> sink;
};

struct PointerListener {
    std::mutex lock;
    std::function<void()> listener;
};

Sink& sink()
{
    // Never destroyed: a host thread may still deliver while the process ends.
    static auto* s = new Sink;
    return *s;
}

}

namespace {
std::atomic<PointerShape> g_shape { PointerShape::Arrow };

PointerListener& pointer_listener()
{
    // Never destroyed, like the sink.
    static auto* s = new PointerListener;
    return *s;
}
}

void set_pointer_shape(PointerShape shape)
{
    // The exchange lets just the thread that really changed the shape notify.
    if (g_shape.exchange(shape) == shape)
        return;
    auto& s = pointer_listener();
    // Held during the call, so a listener must not call set_pointer_listener; once that returns,
    // the old listener is no longer running.
    std::lock_guard guard(s.lock);
    if (s.listener)
        s.listener();
}

PointerShape pointer_shape() { return g_shape.load(); }

void set_pointer_listener(std::function<void()> listener)
{
    auto& s = pointer_listener();
    std::lock_guard guard(s.lock);
    s.listener = std::move(listener);
}

void set_input_sink(std::function<void(const InputEvent&)> fn)
{
    auto& s = sink();
    std::lock_guard guard(s.lock);
    s.sink = std::move(fn);
}

void deliver_input(const InputEvent& event)
{
    std::function<void(const InputEvent&)> fn;
    {
        auto& s = sink();
        std::lock_guard guard(s.lock);
        // Copied so that the sink may itself deliver input or install another sink without
        // deadlock.
        fn = s.sink;
    }
    if (fn)
        fn(event);
}

}
