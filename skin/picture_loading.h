// Finding and decoding a picture set: archive entries first, then files beside
// the archive; masks ("_1"), alpha pictures ("_8") and pre-scaled sets ("_x2").
#pragma once

#include "skin/PictureData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skinner {

// The cache entry's contents for (scale, base path, name).
PictureData load_picture_data(int scale, const std::u16string& base_path, const std::u16string& name);

// A name from a skin stays inside the skin's folder: relative, without "..",
// drive letters or path macros.
bool is_safe_picture_name(const std::u16string& name);

// The engine's own reader of a BMP archive entry: a DIB section of the file's
// own depth and colour table. Refuses what the checked layout refuses.
HBITMAP load_zipped_image(const std::vector<std::uint8_t>& entry, const std::u16string& name);

}
