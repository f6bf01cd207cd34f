// The drawing layer's hot paths on a 240 x 320 screen: a full-screen nine-slice
// paint, a full-screen stretch blit and one line of text. Goal: a whole screen
// repainted well under a millisecond on one core.
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/release
//   build/release/bench/drawing/drawing_bench
#include "platform/gdi/text.h"
#include "platform/host/DeviceProfile.h"
#include "platform/imaging/bitmaps.h"
#include "skin/Picture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Times paint, blit and text calls into an off-screen 32-bit bitmap. Each benchmark builds its
// bitmaps, pictures and fonts before its loop, so only the drawing call and a memory clobber are
// timed. The nine-slice cases first write PNG files under the device root, so main sets that root
// before running them and deletes the folder afterwards. Bitmap32 owns a bitmap together with the
// memory context it stays selected into until destruction.
struct Bitmap32 {
    Bitmap32(int width, int height)
    {
        BITMAPINFO bi {};
        // The negative height puts the top row first. Rows of 32-bit pixels need no padding, so
        // the loop below can fill them as one array of width * height.
        bi.bmiHeader = { sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bmp);
        auto* p = static_cast<std::uint32_t*>(bits);
        // Unsigned wrap-around scatters the values and the mask clears the top byte: i = 1 gives
        // 0x9E3779B1, stored as 0x3779B1.
        for (int i = 0; i < width * height; ++i)
            p[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
    }
    ~Bitmap32()
    {
        // GDI does not delete a bitmap that is still selected into a context, so the old one goes
        // back first.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
    HBITMAP bmp;
    HDC dc;
    HGDIOBJ old;
    void* bits { nullptr };
};

// A 40 x 40 frame picture (8-pixel borders) beside a skin in a device folder of its own.
void write_picture(const char* name, bool mask)
{
    std::string folder = host::device_root() + "/bench";
    std::filesystem::create_directories(folder);
    std::vector<unsigned char> rgba;
    // Both colour ramps stay within a byte: the largest value is 39 * 6 = 234.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            rgba.insert(rgba.end(), { static_cast<unsigned char>(x * 6), static_cast<unsigned char>(y * 6), 128, 255 });
    imaging::write_png(folder + "/" + name + ".png", 40, 40, rgba.data());
    if (mask) {
        std::vector<unsigned char> m(40 * 40 * 4, 255);
        for (int i = 0; i < 4; ++i)
            std::fill(m.begin() + i * 4, m.begin() + i * 4 + 3, 0); // a few transparent corner pixels
        imaging::write_png(folder + "/" + name + "_1.png", 40, 40, m.data());
    }
}

void nine_slice(benchmark::State& state, bool stretch, bool mask)
{
    // Separate names keep the mask away from the plain picture: masked_1.png gets written,
    // frame_1.png does not.
    const char* name = mask ? "masked" : "frame";
    write_picture(name, mask);
    skinner::Picture picture(u"\\bench\\bench.skin", mask ? u"masked" : u"frame", stretch, 1);
    picture.set_inner_top_left({ 8, 8 });
    // 32 is 40 - 8, which leaves a 24 x 24 middle inside the borders.
    picture.set_inner_bottom_right({ 32, 32 });
    Bitmap32 screen(240, 320);
    skinner::CanvasImpl impl(screen.dc, { 0, 0 }, { 240, 320 });
    for (auto _ : state) {
        picture.paint(skinner::Canvas(&impl), { 0, 0 }, { 240, 320 });
        benchmark::ClobberMemory();
    }
    // Items are pixels, 76,800 a pass, so the reported rate is pixels per second.
    state.SetItemsProcessed(state.iterations() * 240 * 320);
}

void BM_NineSliceTiled(benchmark::State& s) { nine_slice(s, false, false); }
void BM_NineSliceStretched(benchmark::State& s) { nine_slice(s, true, false); }
void BM_NineSliceMasked(benchmark::State& s) { nine_slice(s, false, true); }

void BM_StretchBlitFullScreen(benchmark::State& state)
{
    // The source is half the screen on each axis, so the blit must scale by two both ways.
    Bitmap32 source(120, 160), screen(240, 320);
    for (auto _ : state) {
        StretchBlt(screen.dc, 0, 0, 240, 320, source.dc, 0, 0, 120, 160, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 240 * 320);
}

void BM_BitBltFullScreen(benchmark::State& state)
{
    Bitmap32 source(240, 320), screen(240, 320);
    for (auto _ : state) {
        BitBlt(screen.dc, 0, 0, 240, 320, source.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 240 * 320);
}

void BM_TextLine(benchmark::State& state)
{
    Bitmap32 screen(240, 320);
    LOGFONTW lf {};
    // A negative height asks for the character height, without the internal leading a positive one
    // would include.
    lf.lfHeight = -13;
    lf.lfWeight = FW_BOLD;
    const char16_t face[] = u"Tahoma";
    // The range includes the terminating null: seven units for Tahoma.
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(screen.dc, font);
    SetBkMode(screen.dc, TRANSPARENT);
    const char16_t text[] = u"Choose a ringtone: Morning walk.mp3";
    RECT box { 4, 100, 236, 120 };
    for (auto _ : state) {
        DrawTextW(screen.dc, text, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_CENTER);
        benchmark::ClobberMemory();
    }
    // The font must leave the context before it is deleted.
    SelectObject(screen.dc, old);
    DeleteObject(font);
}

}

BENCHMARK(BM_NineSliceTiled);
BENCHMARK(BM_NineSliceStretched);
BENCHMARK(BM_NineSliceMasked);
BENCHMARK(BM_StretchBlitFullScreen);
BENCHMARK(BM_BitBltFullScreen);
BENCHMARK(BM_TextLine);

int main(int argc, char** argv)
{
    std::string root = std::filesystem::temp_directory_path().string() + "/drawing-bench-device";
    std::filesystem::create_directories(root);
    host::set_device_root(root);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(root);
    return 0;
}
