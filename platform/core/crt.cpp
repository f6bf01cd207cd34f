/*
 * Steps one process-wide seed and returns 15 bits of it; from seed 1 the first state is 2745024
 * and the first value 41.
 */
#include "platform/core/crt.h"

#include <atomic>
#include <cstdint>

namespace {

// The device runtime starts every process with seed 1.
std::atomic<std::uint32_t> g_seed { 1 };

}

extern "C" {

void srand(unsigned seed) noexcept { g_seed.store(seed); }

int rand() noexcept
{
    std::uint32_t seed = g_seed.load();
    std::uint32_t next;
    // When another thread has moved the seed, the exchange reloads it and the step is computed
    // again, so no two calls consume the same state.
    do
        next = seed * 214013u + 2531011u;
    while (!g_seed.compare_exchange_weak(seed, next));
    return static_cast<int>((next >> 16) & 0x7FFFu);
}

}
