// A picture as the skin engine finds it: a GIF or BMP file as the entry of the
// skin's archive (through the decompressor, else the engine's own BMP reader),
// anything else as the PNG and JPEG files beside the skin; at scale 1 and
// scaled to 2, with its mask or alpha set, and painted. A picture found has
// the size its header claims, its bitmaps that size times the scale, and it is
// found at both scales or at neither.
#include "platform/fuzzkit/FuzzKit.h"
#include "platform/fuzzkit/PictureSize.h"
#include "skin/Canvas.h"
#include "skin/CanvasImpl.h"
#include "skin/Picture.h"
#include "skin/PictureArchive.h"
#include "skin/picture_loading.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Serves the input for every name but those of pre-scaled sets, so that scale 2 scales.
class InputArchive final : public skinner::PictureArchive {
public:
    InputArchive(const std::uint8_t* data, std::size_t size) : m_bytes(data, data + size) { }
    std::optional<std::vector<std::uint8_t>> read_entry(const std::u16string& name) override
    {
        if (name.find(u"_x") != std::u16string::npos)
            return std::nullopt;
        return m_bytes;
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "skin picture: %s\n", what);
    std::abort();
}

std::pair<int, int> size_of(HBITMAP bitmap)
{
    BITMAP bm {};
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm))
        return { 0, 0 };
    return { bm.bmWidth, bm.bmHeight };
}

void paint(const skinner::Picture& picture)
{
    BITMAPINFO bi {};
    bi.bmiHeader = { sizeof(BITMAPINFOHEADER), 48, -48, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    skinner::CanvasImpl canvas(dc, { 0, 0 }, { 48, 48 });
    picture.paint(skinner::Canvas(&canvas), { 2, 3 }, { 40, 20 });
    picture.is_transparent({ 5, 5 }, { 2, 3 }, { 40, 20 });
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (fuzzkit::claims_more_than(data, size, 1024))
        return 0;
    fuzzkit::set_up();
    const bool entry = (size >= 3 && std::memcmp(data, "GIF", 3) == 0) || (size >= 2 && std::memcmp(data, "BM", 2) == 0);
    auto previous = skinner::set_picture_archive_opener(
        [&](const std::u16string&) -> std::unique_ptr<skinner::PictureArchive> {
            if (!entry)
                return nullptr;
            return std::make_unique<InputArchive>(data, size);
        });
    if (!entry) {
        fuzzkit::put_file(u"\\Skins\\p.png", data, size);
        fuzzkit::put_file(u"\\Skins\\p.jpg", data, size);
    }
    const std::optional<fuzzkit::PictureSide> claimed = fuzzkit::claimed_size(data, size);
    int found_at = 0;
    for (int scale : { 1, 2 }) {
        skinner::Picture picture(u"\\Skins\\input.skin", u"p", false, scale);
        const skinner::PictureData* found = picture.data();
        const bool has = found && found->has_bitmap();
        found_at |= has ? scale : 0;
        if (has) {
            if (claimed && (static_cast<std::uint32_t>(found->width) != claimed->width || static_cast<std::uint32_t>(found->height) != claimed->height))
                fail("a picture of another size than its header claims");
            const std::pair<int, int> scaled { found->width * scale, found->height * scale };
            if (size_of(found->colour) != scaled || (found->mask_or_alpha && size_of(found->mask_or_alpha) != scaled))
                fail("a bitmap of another size than the picture at its scale");
        }
        if (has) {
            BITMAP bm {};
            GetObject(found->colour, sizeof bm, &bm);
            picture.set_outer_bottom_right({ bm.bmWidth, bm.bmHeight });
            picture.set_inner_top_left({ bm.bmWidth / 3, bm.bmHeight / 3 });
            picture.set_inner_bottom_right({ bm.bmWidth - bm.bmWidth / 3, bm.bmHeight - bm.bmHeight / 3 });
            paint(picture);
            picture.set_stretch(true);
            paint(picture);
        }
    }
    if (found_at == 1 || found_at == 2)
        fail("a picture found at one scale only");
    if (entry) {
        if (HBITMAP own = skinner::load_zipped_image(std::vector<std::uint8_t>(data, data + size), u"p.bmp"))
            DeleteObject(own);
    }
    skinner::set_picture_archive_opener(std::move(previous));
    return 0;
}
