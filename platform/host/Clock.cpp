#include "platform/host/Clock.h"

#include <atomic>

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
}

}
