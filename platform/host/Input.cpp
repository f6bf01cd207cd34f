#include "platform/host/Input.h"

#include <atomic>
#include <mutex>

namespace host {

namespace {

struct Sink {
    std::mutex lock;
    std::function<void(const InputEvent&)> sink;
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
}

void set_pointer_shape(PointerShape shape) { g_shape.store(shape); }
PointerShape pointer_shape() { return g_shape.load(); }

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
        fn = s.sink;
    }
    if (fn)
        fn(event);
}

}
