/*
 * Decodes the first image of an in-memory GIF into 32-bit pixels through giflib. The library pulls
 * its input through a callback that moves a cursor over the caller's bytes. Records are handled in
 * file order, because an extension ahead of the image may name the palette index that gets alpha
 * 0. Interlaced rows are put in their places only after all have decoded. The output image is
 * written only then, so a refusal leaves it as the caller passed it.
 */
#include "platform/imaging/codecs.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace imaging {

namespace {

struct Reader {
    std::span<const std::uint8_t> data;
    size_t at { 0 };
};

// Near the end of the data this gives only the bytes that are left, then 0; giflib takes a short
// count as a read error. The cursor never passes the end, so the subtraction cannot wrap.
int read_gif(GifFileType* gif, GifByteType* out, int n)
{
    auto* r = static_cast<Reader*>(gif->UserData);
    size_t left = r->data.size() - r->at;
    size_t m = std::min(left, static_cast<size_t>(n < 0 ? 0 : n));
    std::memcpy(out, r->data.data() + r->at, m);
    r->at += m;
    return static_cast<int>(m);
}

// Closes the library's handle on every return path. It is declared after the Reader, so the Reader
// outlives it.
struct Closer {
    GifFileType* gif;
    ~Closer()
    {
        int err = 0;
        if (gif)
            DGifCloseFile(gif, &err);
    }
};

std::uint32_t colour(const ColorMapObject* map, int index)
{
    // An index outside the table gives opaque black instead of a read past the colours: with 4
    // colours, index 5 is refused here.
    if (!map || index < 0 || index >= map->ColorCount)
        return 0xFF000000u;
    const GifColorType& c = map->Colors[index];
    return 0xFF000000u | (static_cast<std::uint32_t>(c.Red) << 16) | (c.Green << 8) | c.Blue;
}

}

bool decode_gif(std::span<const std::uint8_t> data, int max_width, int max_height, Image& out)
{
    Reader reader { data, 0 };
    int err = 0;
    GifFileType* gif = DGifOpen(&reader, read_gif, &err);
    if (!gif)
        return false;
    Closer closer { gif };
    int transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return false;
        if (type == TERMINATE_RECORD_TYPE)
            return false; // no picture at all
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                return false;
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 && (ext[1] & 1))
                transparent = ext[4];
            // The remaining sub-blocks must be read up to the null that ends them before the next
            // record type can be asked for.
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR)
                    return false;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return false;
        const GifImageDesc& desc = gif->Image;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map)
            return false; // no colours to draw with
        int fw = desc.Width, fh = desc.Height;
        if (fw <= 0 || fh <= 0 || fw > max_width || fh > max_height || gif->SWidth > max_width || gif->SHeight > max_height)
            return false;
        // The picture is the frame: the logical screen around it holds nothing
        // the data fills, and a few bytes can claim a screen of any size.
        // Rows are kept as they decode, so data that ends early costs only
        // what it filled.
        std::vector<std::uint32_t> rows;
        std::vector<GifPixelType> line(static_cast<size_t>(fw));
        for (int i = 0; i < fh; ++i) {
            if (DGifGetLine(gif, line.data(), fw) == GIF_ERROR)
                return false;
            size_t at = rows.size();
            rows.resize(at + static_cast<size_t>(fw));
            for (int x = 0; x < fw; ++x) {
                GifPixelType p = line[static_cast<size_t>(x)];
                // Transparent pixels keep their palette colour: skins give transparency by masks.
                rows[at + static_cast<size_t>(x)] = colour(map, p) & (p == transparent ? 0x00FFFFFFu : 0xFFFFFFFFu);
            }
        }
        out.width = fw;
        out.height = fh;
        if (!desc.Interlace) {
            out.pixels = std::move(rows);
            return true;
        }
        // Interlaced rows arrive in four passes. For 10 rows the file's order is 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9, while from moves one stored row at a time.
        out.pixels.assign(rows.size(), 0);
        const int start[4] = { 0, 4, 2, 1 }, step[4] = { 8, 8, 4, 2 };
        size_t from = 0;
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < fh; y += step[pass], from += static_cast<size_t>(fw))
                std::copy_n(rows.data() + from, fw, out.row(y));
        return true;
    }
}

}
