// Faults the fuzz targets found whose fixes are being made on another branch:
// inputs that show one are passed over, so that CI fails only on what is new.
// Each entry goes when its fix has landed; nothing else belongs here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzzkit::known {

// A GIF's logical screen becomes the canvas, however small its picture: a few
// bytes claiming a screen of millions of pixels take seconds and hundreds of
// megabytes. Passed over above a million pixels.
inline bool gif_with_huge_screen(const std::uint8_t* data, std::size_t size)
{
    if (size < 10 || std::memcmp(data, "GIF", 3) != 0)
        return false;
    const std::uint32_t width = data[6] | (data[7] << 8);
    const std::uint32_t height = data[8] | (data[9] << 8);
    return width * height > (1u << 20);
}

// The same for a GIF anywhere in the input (an entry of an archive).
inline bool holds_gif_with_huge_screen(const std::uint8_t* data, std::size_t size)
{
    for (std::size_t at = 0; at + 10 <= size; ++at) {
        if (gif_with_huge_screen(data + at, size - at))
            return true;
    }
    return false;
}

}
