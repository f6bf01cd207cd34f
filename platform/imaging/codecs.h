// The GIF and JPEG readers of the decompressor (the BMP one is in BmpLayout.h).
// Each refuses data it cannot read whole, and pictures beyond the limits.
#pragma once

#include "platform/imaging/Image.h"

#include <cstdint>
#include <span>

namespace imaging {

// The first frame, as large as the frame itself.
bool decode_gif(std::span<const std::uint8_t> data, int max_width, int max_height, Image& out);
bool decode_jpeg(std::span<const std::uint8_t> data, int max_width, int max_height, Image& out);

}
