/*
 * Passes each counter straight to the matching Interlocked call and returns its result.
 */
#include "base/atomic.h"

#include "platform/core/sync.h"

namespace liba {

std::int32_t atomic_increment(std::int32_t* counter) { return InterlockedIncrement(counter); }

std::int32_t atomic_decrement(std::int32_t* counter) { return InterlockedDecrement(counter); }

}
