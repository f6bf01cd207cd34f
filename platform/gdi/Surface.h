// A view of pixel memory in one of the layouts of the drawing layer: the
// screen, compatible bitmaps and DIB sections. Colours go in and out as
// 0x00RRGGBB; palette layouts also give their raw indices.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi {

enum class PixelFormat { Mono1, Pal4, Pal8, Rgb555, Rgb565, Rgb24, Rgb32 };

int bits_per_pixel(PixelFormat format);
bool is_indexed(PixelFormat format);

// 0x00RRGGBB <-> the platform's colour value (red in the low byte).
inline std::uint32_t rgb_from_colorref(std::uint32_t c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline std::uint32_t colorref_from_rgb(std::uint32_t c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// A 16-bit pixel as 0x00RRGGBB, each field's top bits repeated into the bits below.
inline std::uint32_t expand565(std::uint32_t v)
{
    std::uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
    return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}
inline std::uint32_t expand555(std::uint32_t v)
{
    std::uint32_t r = (v >> 10) & 0x1F, g = (v >> 5) & 0x1F, b = v & 0x1F;
    return (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
}

struct Surface {
    int width { 0 };
    int height { 0 };
    PixelFormat format { PixelFormat::Rgb32 };
    // Row 0 is the top row; stride may be negative (bottom-up memory).
    std::uint8_t* top_row { nullptr };
    std::ptrdiff_t stride { 0 };
    const std::uint32_t* palette { nullptr }; // 0x00RRGGBB entries
    int palette_size { 0 };

    bool empty() const { return !top_row || width <= 0 || height <= 0; }
    std::uint8_t* row(int y) const { return top_row + y * stride; }

    std::uint32_t get(int x, int y) const;
    void put(int x, int y, std::uint32_t rgb) const;
    // Reads or writes n pixels of row y from x on; the caller keeps them inside.
    void read_row(int x, int y, int n, std::uint32_t* rgb) const;
    void write_row(int x, int y, int n, const std::uint32_t* rgb) const;
    // write_row of n pixels of one colour.
    void fill_row(int x, int y, int n, std::uint32_t rgb) const;
    // Raw palette indices (indexed layouts only).
    void read_indices(int x, int y, int n, std::uint32_t* indices) const;
    void write_indices(int x, int y, int n, const std::uint32_t* indices) const;

    // The colour this layout stores for rgb (16-bit and indexed layouts round).
    std::uint32_t quantise(std::uint32_t rgb) const;
    std::uint32_t nearest_index(std::uint32_t rgb) const;
};

}
