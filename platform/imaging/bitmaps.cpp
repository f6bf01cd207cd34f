/*
 * Makes a DIB section from a decoded picture, and separately writes RGBA rows to a PNG file.
 * make_bitmap builds a header, followed by 5-6-5 masks or the palette from choose_palette where
 * the depth needs them. CreateDIBSection then provides the pixel memory, and each row is written
 * through the bitmap's surface.
 */
#include "platform/imaging/bitmaps.h"

#include "platform/gdi/GdiObject.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace imaging {

namespace {

// The picture's own colours when there are few enough, else a fixed palette.
std::vector<RGBQUAD> choose_palette(const Image& image, int bits)
{
    size_t most = size_t(1) << bits;
    std::vector<std::uint32_t> seen;
    std::unordered_map<std::uint32_t, int> index;
    for (std::uint32_t p : image.pixels) {
        // Alpha is masked off, so colours that differ only in alpha share one entry.
        std::uint32_t c = p & 0xFFFFFF;
        if (index.emplace(c, static_cast<int>(seen.size())).second) {
            seen.push_back(c);
            // One colour too many settles the matter, so the rest of the picture need not be
            // scanned.
            if (seen.size() > most)
                break;
        }
    }
    std::vector<RGBQUAD> pal;
    if (seen.size() <= most) {
        // Sorting makes the palette depend on which colours occur, not on where they first appear.
        std::sort(seen.begin(), seen.end());
        for (std::uint32_t c : seen)
            pal.push_back({ static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0 });
        return pal;
    }
    if (bits == 1)
        return { { 0, 0, 0, 0 }, { 255, 255, 255, 0 } };
    if (bits == 4) {
        static const std::uint32_t vga[16] = { 0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
            0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF };
        for (std::uint32_t c : vga)
            pal.push_back({ static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0 });
        return pal;
    }
    // Entry 41 is binary 001 010 01: blue 1 * 255 / 3 = 85, green 2 * 255 / 7 = 72, red 1 * 255 /
    // 7 = 36.
    for (int i = 0; i < 256; ++i) // 3 bits red, 3 green, 2 blue
        pal.push_back({ static_cast<BYTE>((i & 3) * 255 / 3), static_cast<BYTE>(((i >> 2) & 7) * 255 / 7),
            static_cast<BYTE>(((i >> 5) & 7) * 255 / 7), 0 });
    return pal;
}

}

HBITMAP make_bitmap(const Image& image, int depth)
{
    if (image.empty())
        return nullptr;
    if (depth == 2)
        depth = 4;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return nullptr;
    // Room for the largest palette, 256 entries; the three masks of the 16-bit case fit in the
    // same space.
    std::vector<std::uint8_t> info_bytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(info_bytes.data());
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = image.width;
    // Negative height makes the rows top-down, matching the order in Image.
    h.biHeight = -image.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(depth);
    h.biCompression = BI_RGB;
    if (depth == 16) {
        h.biCompression = BI_BITFIELDS;
        DWORD masks[3] = { 0xF800, 0x07E0, 0x001F };
        // BI_BITFIELDS expects the masks directly behind the header, where the palette goes at
        // lower depths.
        std::memcpy(info_bytes.data() + sizeof(BITMAPINFOHEADER), masks, sizeof masks);
    }
    if (depth <= 8) {
        std::vector<RGBQUAD> pal = choose_palette(image, depth);
        h.biClrUsed = static_cast<DWORD>(pal.size());
        std::memcpy(info_bytes.data() + sizeof(BITMAPINFOHEADER), pal.data(), pal.size() * sizeof(RGBQUAD));
    }
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp)
        return nullptr;
    // Rows go through the bitmap's own layout, so every depth converts the same way.
    gdi::Surface surface = gdi::lookup<gdi::Bitmap>(bmp)->surface();
    std::vector<std::uint32_t> row(static_cast<size_t>(image.width));
    for (int y = 0; y < image.height; ++y) {
        // Clearing alpha leaves the fourth byte 0 at 32 bits.
        for (int x = 0; x < image.width; ++x)
            row[static_cast<size_t>(x)] = image.row(y)[x] & 0xFFFFFF;
        surface.write_row(0, y, image.width, row.data());
    }
    (void)bits;
    // The caller owns the handle and releases it with DeleteObject.
    return bmp;
}

bool write_png(const std::string& host_path, int width, int height, const unsigned char* rgba)
{
    png_image img {};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width);
    img.height = static_cast<png_uint_32>(height);
    img.format = PNG_FORMAT_RGBA;
    // The 0 asks libpng not to convert to 8 bits, and the stride of width * 4 means rows must
    // follow each other without gaps.
    bool ok = png_image_write_to_file(&img, host_path.c_str(), 0, rgba, width * 4, nullptr) != 0;
    png_image_free(&img);
    return ok;
}

}
