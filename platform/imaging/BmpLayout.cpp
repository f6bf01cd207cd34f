/*
 * Turns the bytes of a BMP file into 0xAARRGGBB pixels in two stages. parse_bmp checks the
 * headers, masks, colour table and row extent against the file's size and gathers the results in a
 * BmpLayout. decode_bmp calls it first and then reads with those offsets, without measuring them
 * again. Run-length data goes to decode_rle, which bounds its own reads because the picture's size
 * does not tell how long the codes are. The other formats are unpacked row by row, through the
 * palette, the channel masks or directly from the bytes.
 */
#include "platform/imaging/BmpLayout.h"

#include "platform/core/bytes.h"

#include <bit>

namespace imaging {

namespace {

// Lets each check fail in a single return statement; with a null error pointer the reason is
// dropped.
std::optional<BmpLayout> refuse(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

// Channel value of a bit-field pixel, scaled to 0..255.
struct Channel {
    std::uint32_t mask { 0 };
    int shift { 0 };
    int width { 0 };

    explicit Channel(std::uint32_t m)
        : mask(m)
    {
        if (!m)
            return;
        // The mask 0x03E0 gives shift 5 and width 5.
        shift = std::countr_zero(m);
        width = std::popcount(m);
    }
    std::uint32_t get(std::uint32_t v) const
    {
        // A zero mask leaves width at 0, and the loop below would then never reach 8 bits.
        if (!mask)
            return 0;
        std::uint32_t x = (v & mask) >> shift;
        if (width >= 8)
            return x >> (width - 8);
        // Replicate the top bits downwards, as 5 and 6 bit channels are widened everywhere.
        std::uint32_t out = 0;
        int filled = 0;
        // The 5-bit value 10101 takes two rounds, giving 1010110101 with 10 bits filled; dropping
        // the lowest 2 leaves 10101101, or 173. Full scale becomes 255 and zero stays 0.
        while (filled < 8) {
            out = (out << width) | x;
            filled += width;
        }
        return out >> (filled - 8);
    }
};

}

std::optional<BmpLayout> parse_bmp(std::span<const std::uint8_t> file, int max_width, int max_height, std::string* error)
{
    const std::uint64_t size = file.size();
    const std::uint8_t* d = file.data();
    // Covers every fixed-offset load down to the colour count at offset 46, so those need no
    // checks of their own.
    if (size < 14 + 40)
        return refuse(error, "too short for the headers");
    if (d[0] != 'B' || d[1] != 'M')
        return refuse(error, "not a BMP signature");
    BmpLayout b;
    b.pixel_offset = platform::load_le32(d + 10);
    std::uint32_t header = platform::load_le32(d + 14);
    if (header != 40 && header != 52 && header != 56 && header != 108 && header != 124)
        return refuse(error, "unknown information header");
    // The larger headers need more than the 54 bytes checked above: a 124-byte one ends at 138.
    if (14 + static_cast<std::uint64_t>(header) > size)
        return refuse(error, "information header past the end");
    std::int32_t w = static_cast<std::int32_t>(platform::load_le32(d + 18));
    std::int32_t h = static_cast<std::int32_t>(platform::load_le32(d + 22));
    std::uint16_t planes = platform::load_le16(d + 26);
    b.bits = platform::load_le16(d + 28);
    b.compression = platform::load_le32(d + 30);
    std::uint32_t colours_used = platform::load_le32(d + 46);
    if (planes != 1)
        return refuse(error, "planes other than 1");
    if (b.bits != 1 && b.bits != 4 && b.bits != 8 && b.bits != 16 && b.bits != 24 && b.bits != 32)
        return refuse(error, "unsupported bits per pixel");
    bool ok_compression = b.compression == BI_RGB || (b.compression == BI_BITFIELDS && (b.bits == 16 || b.bits == 32))
        || (b.compression == BI_RLE8 && b.bits == 8) || (b.compression == BI_RLE4 && b.bits == 4);
    if (!ok_compression)
        return refuse(error, "unsupported compression");
    // 64-bit: a height of -2^31 has no positive counterpart in 32 bits.
    std::int64_t hh = h;
    if (w <= 0 || hh == 0)
        return refuse(error, "empty picture");
    b.top_down = hh < 0;
    if (b.top_down)
        hh = -hh;
    if (w > max_width || hh > max_height)
        return refuse(error, "picture larger than allowed");
    // decode_rle starts at the last row and works upwards, so it cannot serve the other row order.
    if (b.top_down && (b.compression == BI_RLE8 || b.compression == BI_RLE4))
        return refuse(error, "top-down compressed picture");
    b.width = w;
    // Narrowing loses nothing, since hh was just held to max_height, itself an int.
    b.height = static_cast<int>(hh);

    std::uint64_t table = 14 + static_cast<std::uint64_t>(header);
    if (b.compression == BI_BITFIELDS) {
        // Masks follow a 40-byte header and sit inside the larger ones.
        if (14 + 40 + 12 > size)
            return refuse(error, "bit-field masks past the end");
        for (int i = 0; i < 3; ++i)
            b.masks[i] = platform::load_le32(d + 14 + 40 + 4 * i);
        // With the short header the masks occupy offsets 54 to 65, so pixel data may start at 66
        // at the earliest.
        if (header == 40)
            table += 12;
        // Each channel needs bits of its own: an empty or overlapping mask is refused.
        if (!b.masks[0] || !b.masks[1] || !b.masks[2] || (b.masks[0] & b.masks[1]) || (b.masks[1] & b.masks[2]) || (b.masks[0] & b.masks[2]))
            return refuse(error, "bad bit-field masks");
    } else if (b.bits == 16) {
        // Uncompressed 16-bit pixels are 5-5-5 with the top bit unused.
        b.masks[0] = 0x7C00;
        b.masks[1] = 0x03E0;
        b.masks[2] = 0x001F;
    } else if (b.bits >= 24) {
        b.masks[0] = 0xFF0000;
        b.masks[1] = 0x00FF00;
        b.masks[2] = 0x0000FF;
    }
    if (b.bits <= 8) {
        // A count of 0 stands for the full table, 16 entries at 4 bits, so the palette of an
        // accepted file of this depth is not empty.
        std::uint32_t most = 1u << b.bits;
        std::uint32_t n = colours_used == 0 ? most : colours_used;
        if (n > most)
            return refuse(error, "colour table larger than the depth allows");
        // The table must end inside the file and before the pixels. A full 8-bit table after a
        // 40-byte header ends at 54 + 1024, so the pixel offset must be at least 1078. The 4ull
        // keeps the sum in 64 bits.
        if (table + 4ull * n > size || table + 4ull * n > b.pixel_offset)
            return refuse(error, "colour table past the pixel data");
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint8_t* e = d + table + 4 * i;
            b.palette.push_back({ e[0], e[1], e[2], 0 });
        }
    }
    if (b.pixel_offset < table || b.pixel_offset > size)
        return refuse(error, "pixel data outside the file");
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4, so the
    // stride is 16 with one byte of padding.
    b.stride = ((static_cast<std::uint64_t>(b.bits) * static_cast<std::uint64_t>(b.width) + 31) / 32) * 4;
    if (b.compression == BI_RGB || b.compression == BI_BITFIELDS) {
        b.pixel_bytes = b.stride * static_cast<std::uint64_t>(b.height);
        if (b.pixel_offset + b.pixel_bytes > size)
            return refuse(error, "rows past the end of the file");
    } else {
        // The codes' length cannot be worked out from the picture's size, so everything up to the
        // end of the file is offered to decode_rle.
        b.pixel_bytes = size - b.pixel_offset;
    }
    b.info.biSize = 40;
    b.info.biWidth = b.width;
    // Negative height is how a BITMAPINFOHEADER marks top-down rows, while b.height itself stays
    // positive.
    b.info.biHeight = b.top_down ? -b.height : b.height;
    b.info.biPlanes = 1;
    b.info.biBitCount = static_cast<WORD>(b.bits);
    b.info.biCompression = b.compression;
    b.info.biClrUsed = static_cast<DWORD>(b.palette.size());
    return b;
}

namespace {

// The table may be shorter than the depth can index: with 10 colours at 4 bits, indexes 10 to 15
// have no entry.
std::uint32_t palette_colour(const BmpLayout& b, std::uint32_t index)
{
    // An index beyond the table is black.
    if (index >= b.palette.size())
        return 0xFF000000u;
    const RGBQUAD& q = b.palette[index];
    return 0xFF000000u | (static_cast<std::uint32_t>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
}

void decode_rle(const BmpLayout& b, const std::uint8_t* p, std::uint64_t n, Image& out)
{
    // Rows are bottom-up; pixels not set by the codes stay the first colour.
    int x = 0, y = b.height - 1;
    std::uint64_t i = 0;
    bool four = b.compression == BI_RLE4;
    // x advances even when nothing is drawn, so a run beyond the right edge is cut off there
    // instead of wrapping into the next row.
    auto put = [&](std::uint32_t index) {
        if (x < b.width && y >= 0)
            out.row(y)[x] = palette_colour(b, index);
        ++x;
    };
    while (i + 1 < n && y >= 0) {
        std::uint8_t count = p[i], value = p[i + 1];
        i += 2;
        if (count > 0) {
            // In RLE4 the two nibbles alternate, high one first: count 5 with value 0x12 gives 1,
            // 2, 1, 2, 1.
            for (int k = 0; k < count; ++k)
                put(four ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            --y;
        } else if (value == 1) { // end of picture
            break;
        } else if (value == 2) { // delta
            if (i + 1 >= n)
                break;
            // Subtracting moves up the picture, as the rows are stored bottom-up. The pixels
            // jumped over keep the fill from decode_bmp.
            x += p[i];
            y -= p[i + 1];
            i += 2;
        } else { // absolute run, padded to 16 bits
            std::uint64_t bytes = four ? (value + 1u) / 2 : value;
            // A run that the data cuts short is dropped whole; the pixels decoded before it
            // remain.
            if (i + bytes > n)
                break;
            for (int k = 0; k < value; ++k) {
                std::uint8_t byte = p[i + (four ? k / 2 : k)];
                put(four ? ((k & 1) ? (byte & 0x0F) : (byte >> 4)) : byte);
            }
            // Five RLE4 pixels take 3 bytes plus 1 of padding, five RLE8 pixels 5 plus 1. Without
            // the padding step the next code would be read one byte off.
            i += bytes + (bytes & 1);
        }
    }
}

}

bool decode_bmp(std::span<const std::uint8_t> file, int max_width, int max_height, Image& out)
{
    auto parsed = parse_bmp(file, max_width, max_height);
    // A refused file leaves out untouched.
    if (!parsed)
        return false;
    const BmpLayout& b = *parsed;
    out.width = b.width;
    out.height = b.height;
    // Run-length codes may skip pixels, so the first colour must be in place before decode_rle
    // runs.
    out.pixels.assign(static_cast<size_t>(b.width) * b.height, palette_colour(b, 0));
    const std::uint8_t* base = file.data() + b.pixel_offset;
    if (b.compression == BI_RLE8 || b.compression == BI_RLE4) {
        decode_rle(b, base, b.pixel_bytes, out);
        return true;
    }
    Channel r(b.masks[0]), g(b.masks[1]), bl(b.masks[2]);
    for (int y = 0; y < b.height; ++y) {
        // In a bottom-up picture of height 3, output row 0 comes from file row 2.
        int file_row = b.top_down ? y : b.height - 1 - y;
        const std::uint8_t* p = base + b.stride * static_cast<std::uint64_t>(file_row);
        std::uint32_t* o = out.row(y);
        for (int x = 0; x < b.width; ++x) {
            switch (b.bits) {
            // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
            case 1: o[x] = palette_colour(b, (p[x >> 3] >> (7 - (x & 7))) & 1); break;
            case 4: o[x] = palette_colour(b, (x & 1) ? (p[x >> 1] & 0x0F) : (p[x >> 1] >> 4)); break;
            case 8: o[x] = palette_colour(b, p[x]); break;
            case 16:
            case 32: {
                std::uint32_t v = b.bits == 16 ? platform::load_le16(p + 2 * x) : platform::load_le32(p + 4 * x);
                // Alpha is forced to opaque; bits outside the three masks are ignored.
                o[x] = 0xFF000000u | (r.get(v) << 16) | (g.get(v) << 8) | bl.get(v);
                break;
            }
            case 24: o[x] = 0xFF000000u | (static_cast<std::uint32_t>(p[3 * x + 2]) << 16) | (p[3 * x + 1] << 8) | p[3 * x]; break;
            }
        }
    }
    return true;
}

}
