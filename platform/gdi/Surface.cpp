/*
 * Converts between 0x00RRGGBB colours and the pixel layouts a Surface can describe. The row
 * functions do the work, one branch per layout, and get and put are rows of one pixel. For palette
 * layouts a colour passes through nearest_index on the way in and through the palette on the way
 * out, with the index functions handling the packed bits. Nothing here checks x, y or n against
 * the surface, so callers clip first. The methods are const because they change the pixels viewed,
 * not the view.
 */
#include "platform/gdi/Surface.h"

#include <algorithm>
#include <cstring>

namespace gdi {

namespace {

// Keeps the top 5, 6 and 5 bits of red, green and blue: 0xFF8040 becomes 0xF800 | 0x0400 | 0x0008
// = 0xFC08. The low bits are cut off, not rounded.
inline std::uint32_t pack565(std::uint32_t c)
{
    return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F);
}
// Five bits for each channel with the top bit left clear: 0xFF8040 becomes 0x7C00 | 0x0200 |
// 0x0008 = 0x7E08.
inline std::uint32_t pack555(std::uint32_t c)
{
    return ((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 3) & 0x001F);
}

}

int bits_per_pixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Mono1: return 1;
    case PixelFormat::Pal4: return 4;
    case PixelFormat::Pal8: return 8;
    // The 555 layout uses 15 bits for colour but still takes a 16-bit word per pixel.
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565: return 16;
    case PixelFormat::Rgb24: return 24;
    case PixelFormat::Rgb32: return 32;
    }
    return 32;
}

bool is_indexed(PixelFormat format)
{
    return format == PixelFormat::Mono1 || format == PixelFormat::Pal4 || format == PixelFormat::Pal8;
}

std::uint32_t Surface::nearest_index(std::uint32_t rgb) const
{
    // Exact hits first: pictures drawn in their own palette stay exact.
    int best = 0;
    // A negative distance means no candidate yet, so the first entry is accepted whatever its
    // distance. An empty palette leaves index 0.
    long best_d = -1;
    for (int i = 0; i < palette_size; ++i) {
        std::uint32_t p = palette[i];
        if (p == rgb)
            return static_cast<std::uint32_t>(i);
        long dr = static_cast<long>((p >> 16) & 0xFF) - static_cast<long>((rgb >> 16) & 0xFF);
        long dg = static_cast<long>((p >> 8) & 0xFF) - static_cast<long>((rgb >> 8) & 0xFF);
        long db = static_cast<long>(p & 0xFF) - static_cast<long>(rgb & 0xFF);
        // Squared distance over the three channels, all weighted alike. With only black and white,
        // 0x808080 is 3 * 128 * 128 = 49152 from black and 3 * 127 * 127 = 48387 from white, so
        // white wins.
        long d = dr * dr + dg * dg + db * db;
        // The strict comparison leaves a tie with the lowest index.
        if (best_d < 0 || d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return static_cast<std::uint32_t>(best);
}

std::uint32_t Surface::quantise(std::uint32_t rgb) const
{
    rgb &= 0xFFFFFF;
    switch (format) {
    // Packing and expanding gives what read_row would return after a write: 0xFF8040 comes back as
    // 0xFF8242, because the top bits of each field are repeated below.
    case PixelFormat::Rgb565: return expand565(pack565(rgb));
    case PixelFormat::Rgb555: return expand555(pack555(rgb));
    case PixelFormat::Rgb24:
    case PixelFormat::Rgb32: return rgb;
    default: return palette_size ? palette[nearest_index(rgb)] & 0xFFFFFF : 0;
    }
}

void Surface::read_indices(int x, int y, int n, std::uint32_t* out) const
{
    const std::uint8_t* r = row(y);
    switch (format) {
    case PixelFormat::Mono1:
        for (int i = 0; i < n; ++i) {
            int px = x + i;
            // The leftmost pixel is the highest bit of its byte: pixel 10 is in byte 1, shifted
            // down by 7 - 2 = 5.
            out[i] = (r[px >> 3] >> (7 - (px & 7))) & 1;
        }
        break;
    case PixelFormat::Pal4:
        for (int i = 0; i < n; ++i) {
            int px = x + i;
            // Even pixels sit in the high half of the byte, odd ones in the low half.
            out[i] = (px & 1) ? (r[px >> 1] & 0x0F) : (r[px >> 1] >> 4);
        }
        break;
    case PixelFormat::Pal8:
        for (int i = 0; i < n; ++i)
            out[i] = r[x + i];
        break;
    default:
        // Layouts without a palette have no indices; out is zeroed so that the caller does not
        // read uninitialised values.
        for (int i = 0; i < n; ++i)
            out[i] = 0;
    }
}

void Surface::write_indices(int x, int y, int n, const std::uint32_t* in) const
{
    std::uint8_t* r = row(y);
    switch (format) {
    case PixelFormat::Mono1:
        for (int i = 0; i < n; ++i) {
            int px = x + i;
            // One byte holds eight pixels, so just this bit may change: pixel 10 gives the mask
            // 0x20 in byte 1.
            std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (px & 7));
            if (in[i] & 1)
                r[px >> 3] |= bit;
            else
                r[px >> 3] &= static_cast<std::uint8_t>(~bit);
        }
        break;
    case PixelFormat::Pal4:
        for (int i = 0; i < n; ++i) {
            int px = x + i;
            std::uint8_t v = static_cast<std::uint8_t>(in[i] & 0x0F);
            std::uint8_t& b = r[px >> 1];
            // The other half of the byte belongs to the neighbouring pixel and is kept.
            b = (px & 1) ? static_cast<std::uint8_t>((b & 0xF0) | v) : static_cast<std::uint8_t>((b & 0x0F) | (v << 4));
        }
        break;
    case PixelFormat::Pal8:
        for (int i = 0; i < n; ++i)
            r[x + i] = static_cast<std::uint8_t>(in[i]);
        break;
    default: break;
    }
}

void Surface::read_row(int x, int y, int n, std::uint32_t* out) const
{
    const std::uint8_t* r = row(y);
    switch (format) {
    case PixelFormat::Rgb32: {
        const std::uint32_t* p = reinterpret_cast<const std::uint32_t*>(r) + x;
        // The fourth byte is masked off, so what comes out is a plain 0x00RRGGBB value.
        for (int i = 0; i < n; ++i)
            out[i] = p[i] & 0xFFFFFF;
        break;
    }
    case PixelFormat::Rgb24: {
        const std::uint8_t* p = r + 3 * x;
        // Bytes lie in memory as blue, green, red.
        for (int i = 0; i < n; ++i, p += 3)
            out[i] = p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
        break;
    }
    case PixelFormat::Rgb565: {
        const std::uint16_t* p = reinterpret_cast<const std::uint16_t*>(r) + x;
        for (int i = 0; i < n; ++i)
            out[i] = expand565(p[i]);
        break;
    }
    case PixelFormat::Rgb555: {
        const std::uint16_t* p = reinterpret_cast<const std::uint16_t*>(r) + x;
        for (int i = 0; i < n; ++i)
            out[i] = expand555(p[i]);
        break;
    }
    default:
        // The indices are read into out and then replaced in place by colours; an index past the
        // end of the palette reads as black.
        read_indices(x, y, n, out);
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<int>(out[i]) < palette_size ? palette[out[i]] & 0xFFFFFF : 0;
        break;
    }
}

void Surface::write_row(int x, int y, int n, const std::uint32_t* in) const
{
    std::uint8_t* r = row(y);
    switch (format) {
    case PixelFormat::Rgb32: {
        std::uint32_t* p = reinterpret_cast<std::uint32_t*>(r) + x;
        // The fourth byte belongs to whoever writes the bits directly (alpha work).
        for (int i = 0; i < n; ++i)
            p[i] = (p[i] & 0xFF000000u) | (in[i] & 0xFFFFFF);
        break;
    }
    case PixelFormat::Rgb24: {
        std::uint8_t* p = r + 3 * x;
        for (int i = 0; i < n; ++i, p += 3) {
            p[0] = static_cast<std::uint8_t>(in[i]);
            p[1] = static_cast<std::uint8_t>(in[i] >> 8);
            p[2] = static_cast<std::uint8_t>(in[i] >> 16);
        }
        break;
    }
    case PixelFormat::Rgb565: {
        std::uint16_t* p = reinterpret_cast<std::uint16_t*>(r) + x;
        for (int i = 0; i < n; ++i)
            p[i] = static_cast<std::uint16_t>(pack565(in[i]));
        break;
    }
    case PixelFormat::Rgb555: {
        std::uint16_t* p = reinterpret_cast<std::uint16_t*>(r) + x;
        for (int i = 0; i < n; ++i)
            p[i] = static_cast<std::uint16_t>(pack555(in[i]));
        break;
    }
    default: {
        // Converted in pieces so that the index buffer has a fixed size on the stack: 600 pixels
        // go as 256, 256 and 88.
        constexpr int chunk = 256;
        std::uint32_t idx[chunk];
        for (int done = 0; done < n; done += chunk) {
            int m = n - done < chunk ? n - done : chunk;
            // Colours are masked to 24 bits, so this start value matches none of them and the
            // first pixel is looked up. After that a run of one colour costs a single palette
            // search per piece.
            std::uint32_t last_rgb = 0xFFFFFFFFu, last_idx = 0;
            for (int i = 0; i < m; ++i) {
                std::uint32_t c = in[done + i] & 0xFFFFFF;
                if (c != last_rgb) {
                    last_rgb = c;
                    last_idx = nearest_index(c);
                }
                idx[i] = last_idx;
            }
            write_indices(x + done, y, m, idx);
        }
        break;
    }
    }
}

void Surface::fill_row(int x, int y, int n, std::uint32_t rgb) const
{
    // std::fill needs a range that does not run backwards, so a zero or negative count has to stop
    // here.
    if (n <= 0)
        return;
    std::uint8_t* r = row(y);
    rgb &= 0xFFFFFF;
    switch (format) {
    case PixelFormat::Rgb32: {
        std::uint32_t* p = reinterpret_cast<std::uint32_t*>(r) + x;
        // Keeps the fourth byte, as write_row does.
        for (int i = 0; i < n; ++i)
            p[i] = (p[i] & 0xFF000000u) | rgb;
        break;
    }
    case PixelFormat::Rgb24: {
        std::uint8_t* p = r + 3 * x;
        for (int i = 0; i < n; ++i, p += 3) {
            p[0] = static_cast<std::uint8_t>(rgb);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb >> 16);
        }
        break;
    }
    case PixelFormat::Rgb565: {
        std::uint16_t* p = reinterpret_cast<std::uint16_t*>(r) + x;
        std::fill(p, p + n, static_cast<std::uint16_t>(pack565(rgb)));
        break;
    }
    case PixelFormat::Rgb555: {
        std::uint16_t* p = reinterpret_cast<std::uint16_t*>(r) + x;
        std::fill(p, p + n, static_cast<std::uint16_t>(pack555(rgb)));
        break;
    }
    default: {
        constexpr int chunk = 256;
        std::uint32_t idx[chunk];
        // One palette search serves the whole row; the same filled buffer is written again for
        // each piece.
        std::fill(idx, idx + chunk, nearest_index(rgb));
        for (int done = 0; done < n; done += chunk)
            write_indices(x + done, y, n - done < chunk ? n - done : chunk, idx);
        break;
    }
    }
}

std::uint32_t Surface::get(int x, int y) const
{
    std::uint32_t c;
    // One pixel through read_row, so a palette layout gives the colour and not its index.
    read_row(x, y, 1, &c);
    return c;
}

void Surface::put(int x, int y, std::uint32_t rgb) const
{
    write_row(x, y, 1, &rgb);
}

}
