// The checked layout of a BMP file: headers, colour table, masks and where the
// rows are. Everything is checked against the file's own size before use.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/imaging/Image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace imaging {

struct BmpLayout {
    int width { 0 };
    int height { 0 }; // always positive; top_down tells the row order
    bool top_down { false };
    int bits { 0 };
    DWORD compression { BI_RGB };
    std::vector<RGBQUAD> palette; // as many entries as the file gives (bits <= 8)
    DWORD masks[3] { 0, 0, 0 };   // red, green, blue for 16 and 32 bits
    std::uint64_t pixel_offset { 0 };
    std::uint64_t stride { 0 };      // bytes per row (uncompressed)
    std::uint64_t pixel_bytes { 0 }; // bytes of pixel data that are read
    BITMAPINFOHEADER info {};        // the information header, biSize 40
};

// Refuses what is not a BMP this layer reads: wrong signature, unknown header
// or compression, sizes beyond the limits, a colour table larger than the
// depth allows or outside the file, rows that reach past the end.
std::optional<BmpLayout> parse_bmp(std::span<const std::uint8_t> file, int max_width, int max_height,
    std::string* error = nullptr);

// Decodes the whole picture (every depth, bit fields, RLE4 and RLE8).
bool decode_bmp(std::span<const std::uint8_t> file, int max_width, int max_height, Image& out);

}
