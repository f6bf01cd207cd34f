// Interlocked counters (reference counts shared between threads).
#pragma once

#include <cstdint>

namespace liba {

// Both return the counter's new value.
std::int32_t atomic_increment(std::int32_t* counter);
std::int32_t atomic_decrement(std::int32_t* counter);

}
