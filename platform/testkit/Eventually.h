// Waits in real time, for tests whose other threads (a player, a device, a
// worker) or other programs must get somewhere first: always for a condition,
// with a bound that a loaded machine stays well within.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testkit {

// True once the condition holds, looking every poll for up to the timeout.
inline bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
    std::chrono::milliseconds poll = std::chrono::milliseconds(50))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(poll);
    }
    return condition();
}

// The same, looking every millisecond for up to 20 s.
inline bool eventually(const std::function<bool()>& condition)
{
    return wait_until(condition, std::chrono::seconds(20), std::chrono::milliseconds(1));
}

}
