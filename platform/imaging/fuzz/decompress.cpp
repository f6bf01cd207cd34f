// A BMP, GIF or JPEG file through the image decompressor, as the skin engine
// calls it: read through the callback in small pieces, made a bitmap of the
// screen's depth and of one more depth that the file's last byte picks.
#include "platform/fuzzkit/FuzzKit.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/imgdecmp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

void decompress(const std::uint8_t* data, std::size_t size, HDC screen, int depth)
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
    if (SUCCEEDED(result) != (bitmap != nullptr)) {
        std::fprintf(stderr, "decompressor: the result and the bitmap disagree\n");
        std::abort();
    }
    if (!bitmap)
        return;
    BITMAP bm {};
    if (!GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0
        || bm.bmWidth > kMostSide || bm.bmHeight > kMostSide) {
        std::fprintf(stderr, "decompressor: a bitmap beyond the limits\n");
        std::abort();
    }
    DeleteObject(bitmap);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzkit::set_up();
    HDC screen = GetDC(nullptr);
    decompress(data, size, screen, 0);
    static const int depths[] = { 1, 4, 8, 16, 24, 32 };
    if (size > 0)
        decompress(data, size, screen, depths[data[size - 1] % 6]);
    ReleaseDC(nullptr, screen);
    return 0;
}
