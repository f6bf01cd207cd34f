// Waits in real time, for tests whose other threads (a player, a device, a
// worker) must get somewhere first.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testkit {

// True once the condition holds, looking every millisecond for up to 20 s.
inline bool eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 20000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

}
