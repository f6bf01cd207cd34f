// A PNG file through the PNG decoder kit, as the skin engine reads the PNG
// pictures beside a skin. A picture that decodes has the size of its header
// chunk, and the kit keeps its word to a decoder of its own: the size once,
// before any row, then every row once, top row first, or else a discard.
#include "platform/fuzzkit/FuzzKit.h"
#include "platform/fuzzkit/PictureSize.h"
#include "platform/imaging/YsGenericPngDecoder.h"
#include "platform/imaging/YsRawPngDecoder.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "PNG decoder: %s\n", what);
    std::abort();
}

class Watcher final : public YsGenericPngDecoder {
public:
    int width { 0 };
    int height { 0 };
    int rows { 0 };
    bool discarded { false };

protected:
    bool prepare_output(int w, int h) override
    {
        if (width || discarded || w <= 0 || h <= 0)
            fail("the size told twice, late or empty");
        width = w;
        height = h;
        return true;
    }
    void take_row(int y, const unsigned char*) override
    {
        if (!width || discarded || y != rows)
            fail("a row out of turn");
        ++rows;
    }
    void discard() override
    {
        if (discarded)
            fail("a second discard");
        discarded = true;
    }
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    YsRawPngDecoder png;
    // Far below the skins' limit: larger pictures are valid, and only slow under coverage instrumentation.
    constexpr int kMostSide = 1024;
    png.set_max_size(kMostSide, kMostSide);
    const bool decoded = png.decode(data, size);
    const bool has_picture = png.width() > 0 && png.height() > 0;
    if (decoded != has_picture || png.width() > kMostSide || png.height() > kMostSide) {
        std::fprintf(stderr, "PNG decoder: %s, %d x %d\n", decoded ? "decoded" : "refused", png.width(), png.height());
        std::abort();
    }
    if (has_picture) {
        std::optional<fuzzkit::PictureSide> claimed = fuzzkit::claimed_size(data, size);
        if (claimed && (claimed->width != static_cast<std::uint32_t>(png.width()) || claimed->height != static_cast<std::uint32_t>(png.height())))
            fail("a picture of another size than its header chunk");
        // The last pixel is there to read.
        const unsigned char* last = png.rgba() + (static_cast<std::size_t>(png.width()) * png.height() - 1) * 4;
        volatile unsigned char alpha = last[3];
        (void)alpha;
    }
    Watcher watcher;
    watcher.set_max_size(kMostSide, kMostSide);
    const bool watched = watcher.decode(data, size);
    if (watched != decoded || (watched && (watcher.width != png.width() || watcher.height != png.height() || watcher.rows != png.height())))
        fail("a second decoding of the same bytes differs");
    return 0;
}
