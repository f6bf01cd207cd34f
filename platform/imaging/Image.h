// A decoded picture: rows top-down, each pixel 0xAARRGGBB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

struct Image {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint32_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const std::uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
};

// The decompressor's limit on each side (skins pass the same).
inline constexpr int max_picture_side = 10000;

}
