#include "platform/imaging/codecs.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <csetjmp>
#include <jpeglib.h>

namespace imaging {

namespace {

// Enough for the library's work on any picture of the largest size.
constexpr std::uint64_t k_least_memory = 16u << 20;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void on_error(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void on_message(j_common_ptr) { }

// A warning means corrupt or missing data that libjpeg would paper over; the
// picture is refused, so it stops at once instead of decoding the rest (a few
// bytes that claim a large picture would otherwise cost seconds).
void on_emit(j_common_ptr info, int level)
{
    if (level < 0)
        on_error(info);
}

// Kept free of objects with destructors: a decoding error jumps back to the setjmp.
bool run(jpeg_decompress_struct& info, ErrorManager& errors, std::span<const std::uint8_t> data, int max_width,
    int max_height, Image& out, std::vector<JSAMPLE>& line)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > static_cast<JDIMENSION>(max_width)
        || info.image_height > static_cast<JDIMENSION>(max_height))
        return false;
    // The library keeps a progressive picture's coefficients whole, 128 bytes
    // a block of 8 x 8; the scans spend at least a bit on each block, so what
    // needs more than the file can hold is refused instead of made.
    const std::uint64_t most = k_least_memory + 1024ull * data.size();
    info.mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(most, LONG_MAX));
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    out.width = w;
    out.height = h;
    // Rows are kept as they decode: a few bytes that claim a large picture
    // cost what they fill, not the whole picture before the first missing byte.
    out.pixels.clear();
    line.resize(static_cast<size_t>(w) * static_cast<size_t>(info.output_components));
    while (info.output_scanline < info.output_height) {
        int y = static_cast<int>(info.output_scanline);
        JSAMPROW row = line.data();
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
        out.pixels.resize(static_cast<size_t>(y + 1) * static_cast<size_t>(w));
        std::uint32_t* o = out.row(y);
        for (int x = 0; x < w; ++x) {
            const JSAMPLE* p = line.data() + static_cast<size_t>(x) * info.output_components;
            std::uint32_t r, g, b;
            if (cmyk) {
                // Inverted CMYK as Adobe writes it.
                r = p[0] * p[3] / 255u;
                g = p[1] * p[3] / 255u;
                b = p[2] * p[3] / 255u;
            } else {
                r = p[0];
                g = p[1];
                b = p[2];
            }
            o[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

}

bool decode_jpeg(std::span<const std::uint8_t> data, int max_width, int max_height, Image& out)
{
    jpeg_decompress_struct info {};
    ErrorManager errors {};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = on_error;
    errors.base.output_message = on_message;
    errors.base.emit_message = on_emit;
    std::vector<JSAMPLE> line;
    bool ok = run(info, errors, data, max_width, max_height, out, line);
    jpeg_destroy_decompress(&info);
    if (!ok)
        out = Image {};
    return ok;
}

}
