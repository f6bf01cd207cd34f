// A manual-reset event, made non-signalled: once set it stays set until reset.
#pragma once

#include "base/Nocopy.h"
#include "platform/core/handles.h"

namespace liba {

class Event : public Nocopy {
public:
    Event();
    ~Event();

    void set();
    void reset();
    // Blocks until the event is signalled (no time-out).
    void wait();

private:
    platform::HandleGuard m_handle;
};

}
