// Device-side helpers of tests: a registry back to empty, a storage that fills up.
#pragma once

#include <cstdint>
#include <functional>

namespace testkit {

// Deletes the registry file and forgets the tree in memory.
void reset_registry();
// Runs body while this process may not make any file larger than max_bytes:
// a write past it is cut short, as on a full storage card.
void with_file_size_limit(std::uint64_t max_bytes, const std::function<void()>& body);

}
