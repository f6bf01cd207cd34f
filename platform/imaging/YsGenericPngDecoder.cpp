#include "platform/imaging/YsGenericPngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

constexpr size_t k_most_inflated = 1032;

struct Input {
    const unsigned char* data;
    size_t size;
    size_t at;
};

void read_input(png_structp png, png_bytep out, png_size_t n)
{
    auto* in = static_cast<Input*>(png_get_io_ptr(png));
    if (n > in->size - in->at)
        png_error(png, "truncated");
    std::memcpy(out, in->data + in->at, n);
    in->at += n;
}

[[noreturn]] void on_error(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) { }

struct Result {
    int width { 0 };
    int height { 0 };
};

// Kept free of objects with destructors: libpng's errors jump back to the setjmp.
bool run(png_structp png, png_infop info, Input& input, int max_w, int max_h, std::vector<unsigned char>& pixels,
    std::vector<unsigned char*>& rows, Result& result)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &input, read_input);
    png_set_user_limits(png, static_cast<png_uint_32>(max_w), static_cast<png_uint_32>(max_h));
    png_set_chunk_malloc_max(png, 16u << 20);
    // Only the header, palette, transparency and pixels are used. Every other chunk is
    // skipped unread: libpng merely warns about an ancillary chunk beyond the limit above
    // and then allocates whatever its length claims.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || w > static_cast<png_uint_32>(max_w) || h > static_cast<png_uint_32>(max_h))
        return false;
    // Deflate makes at most 1032 bytes of a byte: rows that the rest of the
    // file cannot hold are refused before anything is made for them.
    if (png_get_rowbytes(png, info) * h > k_most_inflated * (input.size - input.at + 1))
        return false;
    int colour = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4)
        return false;
    pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = pixels.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    result.width = static_cast<int>(w);
    result.height = static_cast<int>(h);
    return true;
}

}

bool YsGenericPngDecoder::decode(const unsigned char* data, size_t size)
{
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    Input input { data, size, 0 };
    Result result;
    bool ok = run(png, info, input, m_max_width, m_max_height, m_pixels, m_rows, result);
    png_destroy_read_struct(&png, &info, nullptr);
    if (ok && prepare_output(result.width, result.height)) {
        for (int y = 0; y < result.height; ++y)
            take_row(y, m_rows[static_cast<size_t>(y)]);
    } else {
        ok = false;
        discard();
    }
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_rows.clear();
    return ok;
}
