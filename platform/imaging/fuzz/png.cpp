// A PNG file through the PNG decoder kit, as the skin engine reads the PNG
// pictures beside a skin.
#include "platform/fuzzkit/FuzzKit.h"
#include "platform/imaging/YsRawPngDecoder.h"

#include <cstdio>
#include <cstdlib>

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
        // The last pixel is there to read.
        const unsigned char* last = png.rgba() + (static_cast<std::size_t>(png.width()) * png.height() - 1) * 4;
        volatile unsigned char alpha = last[3];
        (void)alpha;
    }
    return 0;
}
