// The image decompressor (BMP, GIF, JPEG) against ImageMagick's decoding.
#include "platform/imaging/BmpLayout.h"
#include "platform/imaging/MemoryFeed.h"
#include "platform/imaging/imgdecmp.h"
#include "platform/imaging/tests/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Decodes through the decompressor's own interface, as the picture loader calls it.
HBITMAP decompress(const std::vector<std::uint8_t>& bytes, int depth, HRESULT* result = nullptr)
{
    // The feed and the buffer can live on the stack because the decompressor reads all its input
    // before it returns.
    imaging::MemoryFeed f { &bytes };
    BYTE buffer[4096];
    HBITMAP bmp = nullptr;
    DecompressImageInfo info {};
    info.dwSize = sizeof info;
    info.pbBuffer = buffer;
    // Data longer than 4096 bytes takes several calls of the callback, so the gathering of pieces
    // is exercised too.
    info.dwBufferMax = sizeof buffer;
    info.phBM = &bmp;
    info.iBitDepth = depth;
    info.lParam = reinterpret_cast<LPARAM>(&f);
    // At 100 percent the scaling step is skipped, so pixels can be compared one to one.
    info.iScale = 100;
    info.iMaxWidth = 10000;
    info.iMaxHeight = 10000;
    info.pfnGetData = imaging::read_memory;
    info.crTransparentOverride = CLR_INVALID;
    HRESULT hr = DecompressImageIndirect(&info);
    if (result)
        *result = hr;
    // The caller owns the bitmap and must delete it.
    return SUCCEEDED(hr) ? bmp : nullptr;
}

// The bitmap's pixels as red, green, blue bytes, read back through a 32-bit copy.
std::vector<std::uint8_t> rgb_of(HBITMAP bmp, int& w, int& h)
{
    BITMAP bm {};
    GetObject(bmp, sizeof bm, &bm);
    w = bm.bmWidth;
    h = bm.bmHeight;
    BITMAPINFO bi {};
    // The negative height makes the rows run from the top down, the order of the reference pixels.
    // At 32 bits a row needs no padding, so the pixels can be read as one array.
    bi.bmiHeader = { sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
    HGDIOBJ o1 = SelectObject(src, bmp), o2 = SelectObject(dst, copy);
    // The copy converts from the bitmap's own depth to 32 bits, which resolves palettes and packed
    // channels in one step.
    BitBlt(dst, 0, 0, w, h, src, 0, 0, SRCCOPY);
    std::vector<std::uint8_t> out;
    for (int i = 0; i < w * h; ++i) {
        // Red lies in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00FF8000 gives 255,
        // 128, 0.
        std::uint32_t p = static_cast<std::uint32_t*>(bits)[i];
        out.insert(out.end(), { static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p) });
    }
    // The old objects go back first, since GDI does not delete a bitmap that is still selected
    // into a context. That matters for the copy here and for the caller's bitmap later.
    SelectObject(src, o1);
    SelectObject(dst, o2);
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(copy);
    return out;
}

int max_difference(const std::vector<std::uint8_t>& rgb, const std::vector<std::uint8_t>& rgba)
{
    int worst = 0;
    // One side has 3 bytes a pixel and the other 4, so alpha is passed over. The loop ends with
    // the shorter input, so a difference in length does not show in the result.
    for (size_t i = 0, j = 0; i + 2 < rgb.size() && j + 3 < rgba.size(); i += 3, j += 4)
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(static_cast<int>(rgb[i + c]) - static_cast<int>(rgba[j + c])));
    return worst;
}

// Top-down and odd BMP files that ImageMagick does not write, made from a 24-bit one.
const char* crafted_bmp = R"(
import struct, sys
d = sys.argv[1]
src = open(d + '/rose24.bmp', 'rb').read()
off = struct.unpack_from('<I', src, 10)[0]
w, h = struct.unpack_from('<ii', src, 18)
stride = (w * 3 + 3) & ~3
rows = [src[off + i * stride: off + (i + 1) * stride] for i in range(h)]
head = bytearray(src[:off])
struct.pack_into('<i', head, 22, -h)
open(d + '/topdown.bmp', 'wb').write(bytes(head) + b''.join(reversed(rows)))
# 16 bits 5-6-5 with bit fields, bottom-up
px = []
for i in range(h):
    r = rows[i]
    line = b''
    for x in range(w):
        b, g, rr = r[3 * x], r[3 * x + 1], r[3 * x + 2]
        line += struct.pack('<H', ((rr >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
    line += b'\0' * (((w * 2 + 3) & ~3) - w * 2)
    px.append(line)
info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 16, 3, 0, 2835, 2835, 0, 0) + struct.pack('<III', 0xF800, 0x07E0, 0x001F)
data = b''.join(px)
fh = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(data), 0, 0, 14 + len(info))
open(d + '/rgb565.bmp', 'wb').write(fh + info + data)
)";

}

// Each file is decoded twice, by the decompressor and by ImageMagick, and the largest difference
// in a channel is held against the case's tolerance. Lossless formats must match exactly; JPEG may
// differ by 2, as decoders can round differently.
TEST(Decompressor, DecodedPixelsMatchImageMagick)
{
    struct Case {
        const char* name;
        const char* args;
        int tolerance;
    } cases[] = {
        { "rose24.bmp", "rose: BMP3:", 0 },
        { "rose8.bmp", "rose: -colors 200 -type Palette -compress None BMP3:", 0 },
        { "rose4.bmp", "rose: -colors 16 -type Palette BMP3:", 0 },
        { "rose1.bmp", "rose: -monochrome -type Bilevel BMP3:", 0 },
        { "rose32.bmp", "rose: -alpha off -define bmp:format=bmp4 -type TrueColorAlpha BMP:", 0 },
        { "rle8.bmp", "rose: -colors 200 -type Palette -compress RLE BMP3:", 0 },
        { "rose.gif", "rose: -colors 64 GIF:", 0 },
        { "interlaced.gif", "rose: -colors 32 -interlace GIF GIF:", 0 },
        { "rose.jpg", "rose: -quality 92 JPEG:", 2 },
        { "grey.jpg", "rose: -colorspace Gray -quality 90 JPEG:", 2 },
        { "progressive.jpg", "rose: -interlace JPEG -quality 85 JPEG:", 2 },
    };
    for (const Case& c : cases) {
        std::string path = fixtures::make(c.name, c.args);
        // An empty path means that convert failed, so the case stops before it tests anything.
        ASSERT_FALSE(path.empty()) << c.name;
        HBITMAP bmp = decompress(fixtures::read(path), 32);
        ASSERT_TRUE(bmp) << c.name;
        int w = 0, h = 0;
        std::vector<std::uint8_t> got = rgb_of(bmp, w, h);
        EXPECT_EQ(w, 70) << c.name;
        EXPECT_EQ(h, 46) << c.name;
        std::vector<std::uint8_t> expect = fixtures::reference_rgba(path);
        // The sizes must agree before the pixels are compared, because max_difference stops at the
        // shorter side.
        ASSERT_EQ(expect.size(), static_cast<size_t>(w) * h * 4) << c.name;
        EXPECT_LE(max_difference(got, expect), c.tolerance) << c.name;
        DeleteObject(bmp);
    }
    // The script reads rose24.bmp from the fixture folder, so it must run after the loop above has
    // made that file.
    ASSERT_TRUE(fixtures::python(crafted_bmp));
    for (const char* name : { "topdown.bmp", "rgb565.bmp" }) {
        std::string path = fixtures::folder() + "/" + name;
        HBITMAP bmp = decompress(fixtures::read(path), 32);
        ASSERT_TRUE(bmp) << name;
        int w = 0, h = 0;
        std::vector<std::uint8_t> got = rgb_of(bmp, w, h);
        EXPECT_EQ(max_difference(got, fixtures::reference_rgba(path)), 0) << name;
        DeleteObject(bmp);
    }
}

namespace {

// A GIF of one frame at (0, 0) with one pixel of data, on a screen of the given size.
std::vector<std::uint8_t> tiny_gif(int screen, int frame)
{
    // Low byte first, as GIF stores its numbers: 10000 is 0x2710 and gives 0x10, 0x27. Values must
    // fit in 16 bits.
    auto le16 = [](int v) { return std::vector<std::uint8_t> { std::uint8_t(v & 0xFF), std::uint8_t(v >> 8) }; };
    std::vector<std::uint8_t> g = { 'G', 'I', 'F', '8', '9', 'a' };
    for (int v : { screen, screen })
        for (std::uint8_t b : le16(v))
            g.push_back(b);
    g.insert(g.end(), { 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x2C, 0, 0, 0, 0 });
    for (int v : { frame, frame })
        for (std::uint8_t b : le16(v))
            g.push_back(b);
    // The pieces add up to 6 + 4 + 14 + 4 + 7 = 35 bytes whatever sizes are passed, so only the
    // claimed sizes vary and never the amount of data.
    g.insert(g.end(), { 0, 2, 2, 0x44, 0x01, 0, 0x3B });
    return g;
}

}

TEST(Decompressor, AGifIsAsLargeAsTheFrameItsDataFills)
{
    // The frame lies inside a larger logical screen: ImageMagick too gives the frame alone.
    std::string path = fixtures::make("framed.gif", "rose: -colors 64 -crop 30x20+10+10 -repage 70x46+10+10 GIF:");
    ASSERT_FALSE(path.empty());
    HBITMAP bmp = decompress(fixtures::read(path), 32);
    ASSERT_TRUE(bmp);
    int w = 0, h = 0;
    std::vector<std::uint8_t> got = rgb_of(bmp, w, h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
    std::vector<std::uint8_t> expect = fixtures::reference_rgba(path);
    // 30 x 20 pixels of 4 bytes make 2400. A picture of the whole 70 x 46 screen would need 12880.
    ASSERT_EQ(expect.size(), static_cast<size_t>(w) * h * 4);
    EXPECT_EQ(max_difference(got, expect), 0);
    DeleteObject(bmp);

    // 35 bytes that claim a screen of 10000x10000 make a picture of one pixel.
    std::vector<std::uint8_t> claim = tiny_gif(10000, 1);
    // 10000 is exactly the limit that decompress sets, so the screen check lets this file through
    // and the size of the result is what gets tested.
    ASSERT_EQ(claim.size(), 35u);
    bmp = decompress(claim, 32);
    ASSERT_TRUE(bmp);
    // Only the width and height are wanted here; the returned pixels are dropped.
    rgb_of(bmp, w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    DeleteObject(bmp);
    // A frame of that size whose data holds one pixel is refused.
    EXPECT_FALSE(decompress(tiny_gif(10000, 10000), 32));
}

TEST(Decompressor, GivesTheRequestedDepth)
{
    // One file serves all depths, so differences between the results can come only from the
    // conversion.
    std::vector<std::uint8_t> bytes = fixtures::read(fixtures::make("depth.gif", "rose: -colors 12 GIF:"));
    std::vector<std::uint8_t> reference;
    for (int depth : { 32, 24, 16, 8, 4 }) {
        HBITMAP bmp = decompress(bytes, depth);
        ASSERT_TRUE(bmp) << depth;
        BITMAP bm {};
        GetObject(bmp, sizeof bm, &bm);
        EXPECT_EQ(bm.bmBitsPixel, depth);
        int w, h;
        std::vector<std::uint8_t> got = rgb_of(bmp, w, h);
        // The first round sets the reference, so 32 must stay at the head of the list: a reference
        // taken at 16 bits would already have lost its low bits.
        if (reference.empty())
            reference = got;
        // The index moves 3 bytes at a time, so the red of each pixel is compared, by the five
        // bits that survive: 0xCF and 0xC8 both give 0x19.
        if (depth == 16) {
            // 5-6-5 keeps the top bits of each channel.
            for (size_t i = 0; i < got.size(); i += 3)
                ASSERT_EQ(got[i] >> 3, reference[i] >> 3);
        } else {
            // Twelve colours fit every palette here, so those depths are exact too.
            EXPECT_EQ(got, reference) << depth;
        }
        DeleteObject(bmp);
    }
}

TEST(Decompressor, MalformedPicturesAreRefused)
{
    std::vector<std::uint8_t> bmp = fixtures::read(fixtures::make("base8.bmp", "rose: -colors 200 -type Palette -compress None BMP3:"));
    std::vector<std::uint8_t> gif = fixtures::read(fixtures::make("base.gif", "rose: -colors 64 GIF:"));
    std::vector<std::uint8_t> jpg = fixtures::read(fixtures::make("base.jpg", "rose: JPEG:"));
    ASSERT_FALSE(bmp.empty());
    // The vector comes in by value, so the base file stays whole for the next case. Bytes go in
    // low first: 10001 over 4 bytes becomes 0x11, 0x27, 0, 0. The patched range must lie inside
    // the file.
    auto patched = [](std::vector<std::uint8_t> v, size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            v[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return v;
    };
    // The length must not exceed the file's own, or the end iterator would pass the vector's end.
    auto cut = [](const std::vector<std::uint8_t>& v, size_t n) { return std::vector<std::uint8_t>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n)); };
    // GIF: logical screen width at 6, first image descriptor width after the colour table.
    size_t gif_table = 3u * (1u << ((gif[10] & 7) + 1));
    // The colour table starts at byte 13. Its size comes from the low three bits of byte 10: a
    // value of 5 gives 3 x 64 = 192 bytes, so the search starts at 205.
    size_t gif_desc = 13 + gif_table;
    while (gif_desc < gif.size() && gif[gif_desc] == 0x21) { // skip extensions: 21, label, sub-blocks, 0
        gif_desc += 2;
        // Each sub-block is a length byte and that many bytes, so a length of 4 moves 5 bytes on.
        // A length of 0 ends the extension and is itself stepped over after the loop.
        while (gif_desc < gif.size() && gif[gif_desc] != 0)
            gif_desc += 1 + gif[gif_desc];
        ++gif_desc;
    }
    // Stops the test if the walk ended anywhere but at an image descriptor; the frame width
    // patched below is counted from here.
    ASSERT_EQ(gif[gif_desc], 0x2C);
    // JPEG: the frame header's height and width follow FF C0 and its length and precision.
    size_t sof = 2;
    // Looks byte by byte for a baseline or progressive frame marker. Height lies 5 bytes after its
    // start, past 2 of marker, 2 of length and 1 of precision, and width 2 bytes further.
    while (sof + 1 < jpg.size() && !(jpg[sof] == 0xFF && (jpg[sof + 1] == 0xC0 || jpg[sof + 1] == 0xC2)))
        ++sof;
    // JPEG stores the high byte first: 20000 is 0x4E20 and gives 0x4E, 0x20.
    auto big_endian = [](std::vector<std::uint8_t> v, size_t at, int value) {
        v[at] = static_cast<std::uint8_t>(value >> 8);
        v[at + 1] = static_cast<std::uint8_t>(value);
        return v;
    };
    // Each case spoils one thing in a good file, or is no picture at all. BMP offsets count from
    // the start of the file, whose first header takes 14 bytes, so the width is at 14 + 4 = 18.
    // Sizes of 10001 and 20000 exceed the limit of 10000 that decompress sets, while 9999 passes
    // it, so those files must be refused for having too little data.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        { "empty", {} },
        { "bmp signature", patched(bmp, 0, 'X', 1) },
        { "bmp truncated rows", cut(bmp, bmp.size() - 100) },
        { "bmp truncated header", cut(bmp, 30) },
        { "bmp width 10001", patched(bmp, 18, 10001, 4) },
        { "bmp height 10001", patched(bmp, 22, 10001, 4) },
        { "bmp height -2^31", patched(bmp, 22, 0x80000000u, 4) },
        { "bmp width 0", patched(bmp, 18, 0, 4) },
        { "bmp huge product", patched(patched(bmp, 18, 9999, 4), 22, 9999, 4) },
        { "bmp planes", patched(bmp, 26, 2, 2) },
        { "bmp compression", patched(bmp, 30, 7, 4) },
        { "bmp bits", patched(bmp, 28, 7, 2) },
        { "bmp palette larger than the depth", patched(bmp, 46, 300, 4) },
        { "bmp palette past the pixels", patched(bmp, 10, 60, 4) },
        { "bmp pixels past the end", patched(bmp, 10, static_cast<std::uint32_t>(bmp.size()), 4) },
        { "bmp header size", patched(bmp, 14, 64, 4) },
        { "gif truncated", cut(gif, gif.size() / 2) },
        { "gif header only", cut(gif, 13) },
        { "gif screen 20000", patched(gif, 6, 20000, 2) },
        { "gif frame 20000", patched(gif, gif_desc + 5, 20000, 2) },
        { "gif without colours", patched(gif, 10, gif[10] & 0x7F, 1) },
        { "jpeg truncated", cut(jpg, jpg.size() / 2) },
        { "jpeg width 20000", big_endian(jpg, sof + 7, 20000) },
        { "jpeg height 0", big_endian(jpg, sof + 5, 0) },
        // Far too few bytes for the size claimed: refused at the first missing byte, not after decoding it all.
        { "jpeg 9999 x 9999 from a small file", big_endian(big_endian(jpg, sof + 5, 9999), sof + 7, 9999) },
        { "not a picture", std::vector<std::uint8_t>(500, 0x42) },
    };
    for (const Case& c : cases) {
        // Starts as success, so the check below can pass only if the decompressor reported a
        // failure.
        HRESULT hr = S_OK;
        HBITMAP got = decompress(c.bytes, 32, &hr);
        EXPECT_EQ(got, nullptr) << c.what;
        EXPECT_TRUE(FAILED(hr)) << c.what;
        // A case that wrongly gives a bitmap is reported above and still frees it, and the loop
        // goes on to the next case.
        if (got)
            DeleteObject(got);
    }
}

// The pixels of a picture are made as its data fills them: a file far too
// short for the size its header claims costs what it holds.
TEST(Decompressor, AJpegFarTooShortForItsSizeAllocatesLittle)
{
    // Baseline rows, and a progressive picture's coefficients, which the library keeps whole.
    for (const char* kind : { "baseline", "progressive" }) {
        const bool progressive = std::strcmp(kind, "progressive") == 0;
        std::vector<std::uint8_t> jpg = fixtures::read(
            fixtures::make("claimed-" + std::string(kind) + ".jpg", progressive ? "rose: -interlace JPEG JPEG:" : "rose: JPEG:"));
        ASSERT_FALSE(jpg.empty()) << kind;
        const std::uint8_t frame = progressive ? 0xC2 : 0xC0;
        size_t sof = 2;
        // The bound of sof + 8 keeps the last byte of the width inside the file, since the patches
        // below write sof + 5 to sof + 8.
        while (sof + 8 < jpg.size() && !(jpg[sof] == 0xFF && jpg[sof + 1] == frame))
            ++sof;
        ASSERT_LT(sof + 8, jpg.size()) << kind;
        // Height and width both become 9999, stored as 0x27, 0x0F. That is below the limit of
        // 10000, so the size check does not refuse the file before decoding begins.
        for (size_t at : { sof + 5, sof + 7 }) {
            jpg[at] = 9999 >> 8;
            jpg[at + 1] = 9999 & 0xFF;
        }
        // Watching also sets the recorded maximum back to 0, so it must start after the fixture is
        // made and read, right before the decoding it measures.
        if (!fixtures::watch_allocations())
            GTEST_SKIP() << "allocations are watched through the address sanitizer";
        EXPECT_EQ(decompress(jpg, 32), nullptr) << kind;
        // The bound is 16777216 bytes, while the finished pixels alone would take 9999 x 9999 x 4
        // = 399920004. Room made for the whole picture at once would therefore show.
        EXPECT_LT(fixtures::largest_allocation(), size_t(16) << 20) << kind << ": a 9999 x 9999 picture takes 300 MB and more";
    }
}

TEST(Decompressor, BmpLayoutReportsWhyItRefuses)
{
    std::vector<std::uint8_t> bmp = fixtures::read(fixtures::make("why.bmp", "rose: -colors 16 -type Palette BMP3:"));
    std::string why;
    auto layout = imaging::parse_bmp(bmp, 10000, 10000, &why);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->bits, 4);
    EXPECT_EQ(layout->palette.size(), 16u);
    EXPECT_EQ(layout->stride, 36u); // 70 pixels of 4 bits, padded to 4 bytes
    EXPECT_EQ(layout->info.biHeight, 46);
    // Byte 46 is the low byte of the header's colour count. The file had 16, the most that 4 bits
    // can index, so 17 is the smallest count that must be refused.
    bmp[46] = 17; // 17 colours for 4 bits
    EXPECT_FALSE(imaging::parse_bmp(bmp, 10000, 10000, &why));
    EXPECT_EQ(why, "colour table larger than the depth allows");
}

TEST(Decompressor, DamagedFilesNeverCrash)
{
    // Seeded byte damage of every format: each result is a picture or a refusal, never a fault.
    std::vector<std::vector<std::uint8_t>> files = {
        fixtures::read(fixtures::make("d8.bmp", "rose: -colors 100 -type Palette -compress None BMP3:")),
        fixtures::read(fixtures::make("drle.bmp", "rose: -colors 100 -type Palette -compress RLE BMP3:")),
        fixtures::read(fixtures::make("d.gif", "rose: -colors 64 -interlace GIF GIF:")),
        fixtures::read(fixtures::make("d.jpg", "rose: -interlace JPEG JPEG:")),
    };
    // A fixed seed gives the same damage on each run, so a failure can be repeated. All files and
    // rounds share the one sequence; an extra call of next changes the damage that follows it.
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (const auto& original : files) {
        ASSERT_FALSE(original.empty());
        for (int round = 0; round < 60; ++round) {
            std::vector<std::uint8_t> damaged = original;
            // Between 1 and 8 single-bit changes. Two of them may hit the same bit and cancel out,
            // so a round can leave the file unchanged.
            int flips = 1 + static_cast<int>(next() % 8);
            for (int i = 0; i < flips; ++i)
                damaged[(next() >> 8) % damaged.size()] ^= static_cast<std::uint8_t>(1u << (next() % 8));
            // Some rounds also cut the file, to a length from 0 to one byte less than it had, so
            // empty input can occur as well.
            if (next() % 4 == 0)
                damaged.resize((next() >> 8) % damaged.size());
            // Either outcome is accepted, as damage may leave a file readable; a bitmap that was
            // made is freed.
            if (HBITMAP b = decompress(damaged, 32))
                DeleteObject(b);
        }
    }
}
