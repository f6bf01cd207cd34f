// Comparing painted pixels with the colours the pictures were drawn in.
#pragma once

#include <cstdint>

namespace assets_test {

// Each channel of two 0xRRGGBB values within a few steps: a blend keeps a
// trace of what lay below, and soft edges round.
inline bool near(std::uint32_t a, std::uint32_t b, int steps = 3)
{
    for (int shift = 0; shift < 24; shift += 8) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -steps || d > steps)
            return false;
    }
    return true;
}

}
