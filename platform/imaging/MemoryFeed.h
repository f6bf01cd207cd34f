// Bytes in memory handed to the decompressor through its read callback:
// pass read_memory as the callback and the feed's address as its value.
#pragma once

#include "platform/core/types.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace imaging {

struct MemoryFeed {
    const std::vector<std::uint8_t>* bytes;
    size_t at { 0 };
};

inline DWORD read_memory(LPSTR buffer, DWORD count, LPARAM param)
{
    auto* f = reinterpret_cast<MemoryFeed*>(param);
    size_t n = std::min<size_t>(count, f->bytes->size() - f->at);
    if (n)
        std::memcpy(buffer, f->bytes->data() + f->at, n);
    f->at += n;
    return static_cast<DWORD>(n);
}

}
