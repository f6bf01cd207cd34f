// A BMP, GIF or JPEG file through the image decompressor, as the skin engine
// calls it: read through the callback in small pieces, made a bitmap of the
// screen's depth and of one more depth that the file's last byte picks. A
// picture that decodes has the size its header claims, at every depth.
#include "platform/fuzzkit/FuzzKit.h"
#include "platform/fuzzkit/PictureSize.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/imgdecmp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Far below the skins' limit: larger pictures are valid, and only slow under
// coverage instrumentation. The limits themselves are the unit tests' to check.
constexpr int kMostSide = 1024;

struct Feed {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at { 0 };
};

// Odd piece sizes, so that no reader may count on whole headers per call.
DWORD read_piece(LPSTR buffer, DWORD count, LPARAM param)
{
    auto* feed = reinterpret_cast<Feed*>(param);
    std::size_t n = std::min<std::size_t>({ count, feed->size - feed->at, 1000 });
    std::memcpy(buffer, feed->data + feed->at, n);
    feed->at += n;
    return static_cast<DWORD>(n);
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "decompressor: %s\n", what);
    std::abort();
}

// The bitmap's width and height, 0 x 0 for none.
std::pair<int, int> decompress(const std::uint8_t* data, std::size_t size, HDC screen, int depth)
{
    Feed feed { data, size };
    BYTE buffer[1024];
    HBITMAP bitmap = nullptr;
    DecompressImageInfo info {};
    info.dwSize = sizeof info;
    info.pbBuffer = buffer;
    info.dwBufferMax = sizeof buffer;
    info.phBM = &bitmap;
    info.iBitDepth = depth;
    info.lParam = reinterpret_cast<LPARAM>(&feed);
    info.hdc = screen;
    info.iScale = 100;
    info.iMaxWidth = kMostSide;
    info.iMaxHeight = kMostSide;
    info.pfnGetData = read_piece;
    info.crTransparentOverride = CLR_INVALID;
    HRESULT result = DecompressImageIndirect(&info);
    if (SUCCEEDED(result) != (bitmap != nullptr))
        fail("the result and the bitmap disagree");
    if (!bitmap)
        return { 0, 0 };
    BITMAP bm {};
    if (!GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0
        || bm.bmWidth > kMostSide || bm.bmHeight > kMostSide)
        fail("a bitmap beyond the limits");
    std::optional<fuzzkit::PictureSide> claimed = fuzzkit::claimed_size(data, size);
    if (claimed && (static_cast<std::uint32_t>(bm.bmWidth) != claimed->width || static_cast<std::uint32_t>(bm.bmHeight) != claimed->height))
        fail("a bitmap of another size than its header claims");
    DeleteObject(bitmap);
    return { bm.bmWidth, bm.bmHeight };
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzkit::set_up();
    HDC screen = GetDC(nullptr);
    const auto first = decompress(data, size, screen, 0);
    static const int depths[] = { 1, 4, 8, 16, 24, 32 };
    if (size > 0 && decompress(data, size, screen, depths[data[size - 1] % 6]) != first)
        fail("the picture decodes otherwise at another depth");
    ReleaseDC(nullptr, screen);
    return 0;
}
