// Decoded pictures become DIB sections of a chosen depth.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/imaging/Image.h"

#include <string>

namespace imaging {

// 1, 4, 8 (a palette of the picture's own colours when they fit, else a fixed
// one), 16 (RGB 5-6-5), 24 or 32 bits (the fourth byte 0); top-down rows.
HBITMAP make_bitmap(const Image& image, int depth);

// Writes rows of red, green, blue and alpha bytes as a PNG file (host path).
bool write_png(const std::string& host_path, int width, int height, const unsigned char* rgba);

}
