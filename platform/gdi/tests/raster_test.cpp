// Raster operations, bitmap layouts, clipping and the screen and window contexts.
#include "platform/gdi/Surface.h"
#include "platform/gdi/WindowGeometry.h"
#include "platform/testkit/ui.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"
#include "platform/user/messages.h"
#include "platform/gdi/tests/TestBitmap.h"
#include "platform/host/Screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// The expect function works on 0x00RRGGBB values and may leave bits in the top byte, as the
// formulas with ~ do, so its result is masked to 24 bits before it is compared. The name labels a
// failure.
struct RopCase {
    const char* name;
    DWORD rop;
    std::function<std::uint32_t(std::uint32_t p, std::uint32_t s, std::uint32_t d)> expect;
};

}

// Runs each operation through BitBlt and compares a pixel inside the rectangle with the same
// formula worked out on plain integers.
TEST(Raster, TernaryOperationsCombinePatternSourceAndDestination)
{
    // Between them these values hold all eight combinations of a pattern, a source and a
    // destination bit, so two different operations cannot give the same 24-bit result. The top
    // bits are 0, 0, 1 and the next ones 0, 0, 0.
    const std::uint32_t P = 0x00F0CC, S = 0x3C5AA5, D = 0x96E10F;
    // Worked through for MERGEPAINT: ~S is 0xC3A55A in its low 24 bits, and or-ing D = 0x96E10F
    // into it gives 0xD7E55F.
    const RopCase cases[] = {
        { "SRCCOPY", SRCCOPY, [](auto, auto s, auto) { return s; } },
        { "SRCAND", SRCAND, [](auto, auto s, auto d) { return s & d; } },
        { "SRCPAINT", SRCPAINT, [](auto, auto s, auto d) { return s | d; } },
        { "SRCINVERT", SRCINVERT, [](auto, auto s, auto d) { return s ^ d; } },
        { "SRCERASE", SRCERASE, [](auto, auto s, auto d) { return s & ~d; } },
        { "NOTSRCCOPY", NOTSRCCOPY, [](auto, auto s, auto) { return ~s; } },
        { "NOTSRCERASE", NOTSRCERASE, [](auto, auto s, auto d) { return ~(s | d); } },
        { "MERGECOPY", MERGECOPY, [](auto p, auto s, auto) { return p & s; } },
        { "MERGEPAINT", MERGEPAINT, [](auto, auto s, auto d) { return ~s | d; } },
        { "PATCOPY", PATCOPY, [](auto p, auto, auto) { return p; } },
        { "PATPAINT", PATPAINT, [](auto p, auto s, auto d) { return p | ~s | d; } },
        { "PATINVERT", PATINVERT, [](auto p, auto, auto d) { return p ^ d; } },
        { "DSTINVERT", DSTINVERT, [](auto, auto, auto d) { return ~d; } },
        { "BLACKNESS", BLACKNESS, [](auto, auto, auto) { return 0u; } },
        { "WHITENESS", WHITENESS, [](auto, auto, auto) { return 0xFFFFFFu; } },
        { "D and not P (0x000A0329)", 0x000A0329, [](auto p, auto, auto d) { return d & ~p; } },
    };
    TestBitmap src(4, 4, S);
    // RGB takes red first and packs it lowest, while P keeps red in its high byte, so the bytes
    // are passed one by one: 0x00, 0xF0, 0xCC.
    HBRUSH brush = CreateSolidBrush(RGB(P >> 16, (P >> 8) & 0xFF, P & 0xFF));
    for (const RopCase& c : cases) {
        // A new destination for each case, because many operations read the old pixel and would
        // otherwise start from the previous result.
        TestBitmap dst(4, 4, D);
        HGDIOBJ old = SelectObject(dst.dc, brush);
        // Covers columns and rows 1 to 2 of a 4 x 4 bitmap, which leaves a border of one pixel for
        // the two checks outside the rectangle.
        ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 2, 2, src.dc, 0, 0, c.rop)) << c.name;
        SelectObject(dst.dc, old);
        EXPECT_EQ(dst.at(1, 1), c.expect(P, S, D) & 0xFFFFFF) << c.name;
        EXPECT_EQ(dst.at(0, 0), D) << c.name << " drew outside its rectangle";
        EXPECT_EQ(dst.at(3, 3), D) << c.name << " drew outside its rectangle";
    }
    DeleteObject(brush);
}

// PatBlt has no source context, so an operation whose result depends on source pixels must fail.
// WHITENESS needs neither source nor brush and is accepted.
TEST(Raster, PatBltFillsWithTheBrushAndRefusesSourceOperations)
{
    TestBitmap dst(3, 3, 0x000000);
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    SelectObject(dst.dc, brush);
    EXPECT_TRUE(PatBlt(dst.dc, 0, 0, 3, 1, PATCOPY));
    EXPECT_EQ(dst.at(2, 0), 0x0A141Eu);
    EXPECT_TRUE(PatBlt(dst.dc, 0, 1, 3, 1, WHITENESS));
    EXPECT_EQ(dst.at(0, 1), 0xFFFFFFu);
    EXPECT_FALSE(PatBlt(dst.dc, 0, 2, 3, 1, SRCCOPY));
    // The stock brush takes the place of the created one first, since an object should not be
    // deleted while a context still holds it.
    SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(Raster, LayoutsOfEveryDepthConvertThroughColours)
{
    // Each depth stores red 0xFF8040 as its layout allows; reading it back gives the stored colour.
    struct Case {
        int bits;
        // For 16 bits: 0x80 keeps its top five bits 10000, and repeating the top bits below them
        // gives 10000100 = 0x84; 0x40 keeps 01000 and becomes 01000010 = 0x42. Red 0xFF stays
        // whole.
        std::uint32_t stored;
    } cases[] = { { 32, 0xFF8040 }, { 24, 0xFF8040 }, { 16, 0xFF8442 } /* 5-5-5 */ };
    for (const Case& c : cases) {
        TestBitmap dst(2, 2, 0, c.bits);
        // SetPixel returns the colour it really stored, not the one asked for, so the expected
        // value is built from the stored colour and turned into COLORREF order.
        EXPECT_EQ(SetPixel(dst.dc, 1, 0, RGB(0xFF, 0x80, 0x40)), RGB(c.stored >> 16, (c.stored >> 8) & 0xFF, c.stored & 0xFF)) << c.bits;
        TestBitmap back(2, 2, 0);
        // Copying into a 32-bit bitmap checks the way back through BitBlt too, apart from the
        // value SetPixel returned.
        BitBlt(back.dc, 0, 0, 2, 2, dst.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(back.at(1, 0), c.stored) << c.bits;
    }
}

TEST(Raster, SixteenBitFieldsAreFiveSixFive)
{
    // With BI_BITFIELDS three DWORD masks follow the header directly, hence the 12 extra bytes.
    std::vector<std::uint8_t> bytes(sizeof(BITMAPINFOHEADER) + 12);
    auto* bi = reinterpret_cast<BITMAPINFO*>(bytes.data());
    // The negative height asks for a top-down section, with row 0 first in memory.
    bi->bmiHeader = { sizeof(BITMAPINFOHEADER), 2, -1, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0 };
    DWORD masks[3] = { 0xF800, 0x07E0, 0x001F };
    std::memcpy(bytes.data() + sizeof(BITMAPINFOHEADER), masks, sizeof masks);
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(bmp);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    SetPixel(dc, 0, 0, RGB(0xFF, 0x80, 0x40));
    // Green has six bits, so 0x80 becomes 0x80 >> 2 = 0x20, and blue has five, so 0x40 becomes
    // 0x40 >> 3 = 0x08. The whole word is 0xFC08.
    EXPECT_EQ(static_cast<std::uint16_t*>(bits)[0], (0x1F << 11) | (0x20 << 5) | 0x08);
    DIBSECTION ds {};
    // The size passed selects the record: asking for a DIBSECTION returns the masks as well as the
    // BITMAP at its start.
    ASSERT_EQ(GetObject(bmp, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 16);
    EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    // Other masks are refused.
    masks[0] = 0xF000;
    // The header buffer holds its own copy of the masks, so the changed red mask has to be copied
    // in again before the second attempt.
    std::memcpy(bytes.data() + sizeof(BITMAPINFOHEADER), masks, sizeof masks);
    EXPECT_EQ(CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    // The old bitmap goes back first, because deleting a bitmap that is still selected fails.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
}

// The section has 256 x 256 = 65536 pixels, one for each 16-bit value. The block copy is compared
// with GetPixel on the same section, so both ways of reading a value have to agree, in 5-6-5 and
// in 5-5-5.
TEST(Raster, SixteenBitCopiesIntoThirtyTwoBitsGiveEveryValueAsItIsRead)
{
    for (bool six_green : { true, false }) {
        std::vector<std::uint8_t> bytes(sizeof(BITMAPINFOHEADER) + 12);
        auto* bi = reinterpret_cast<BITMAPINFO*>(bytes.data());
        // A 16-bit section with BI_RGB is 5-5-5 and takes no masks; the ones copied in below count
        // only for BI_BITFIELDS.
        bi->bmiHeader = { sizeof(BITMAPINFOHEADER), 256, -256, 1, 16, six_green ? DWORD(BI_BITFIELDS) : DWORD(BI_RGB), 0, 0, 0, 0, 0 };
        DWORD masks[3] = { 0xF800, 0x07E0, 0x001F };
        std::memcpy(bytes.data() + sizeof(BITMAPINFOHEADER), masks, sizeof masks);
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_TRUE(bmp);
        // A row is 256 * 2 = 512 bytes, a multiple of four, so there is no padding and pixel (x,
        // y) holds the value y * 256 + x.
        for (int i = 0; i < 65536; ++i)
            static_cast<std::uint16_t*>(bits)[i] = static_cast<std::uint16_t>(i);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bmp);
        // Every value, and a narrow piece at odd places, into pixels whose fourth byte must stay.
        TestBitmap all(256, 256, 0xAB000000);
        EXPECT_TRUE(BitBlt(all.dc, 0, 0, 256, 256, dc, 0, 0, SRCCOPY));
        TestBitmap piece(40, 12, 0xAB000000);
        // An odd width of 13 from source column 7 to destination column 3, so the copy neither
        // starts nor ends on a round boundary. Destination (3, 1) gets source (7, 2), the value 2
        // * 256 + 7 = 519.
        EXPECT_TRUE(BitBlt(piece.dc, 3, 1, 13, 5, dc, 7, 2, SRCCOPY));
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                COLORREF c = GetPixel(dc, x, y);
                // GetPixel gives red in the low byte and the bitmap stores it in the third, so red
                // and blue change places.
                std::uint32_t rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
                ASSERT_EQ(all.pixels()[y * 256 + x], 0xAB000000u | rgb) << six_green << " value " << y * 256 + x;
            }
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 40; ++x) {
                // The piece ends before column 3 + 13 = 16 and row 1 + 5 = 6.
                bool copied = x >= 3 && x < 16 && y >= 1 && y < 6;
                // Undoes the offsets of the copy to find the source pixel. Outside the copied part
                // the value read here is not used.
                COLORREF c = GetPixel(dc, x - 3 + 7, y - 1 + 2);
                std::uint32_t rgb = copied ? (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c) : 0;
                // Pixels outside the piece must keep their colour 0 and copied ones take the new
                // colour, both with 0xAB still in the fourth byte.
                ASSERT_EQ(piece.pixels()[y * 40 + x], 0xAB000000u | rgb) << six_green << " at " << x << "," << y;
            }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
}

TEST(Raster, BottomUpSectionsKeepTheirFirstRowAtTheBottomOfMemory)
{
    TestBitmap up(3, 2, 0, 32, false);
    SetPixel(up.dc, 0, 0, RGB(1, 2, 3));
    // Three pixels make a row, so index 3 is the start of the second row in memory.
    EXPECT_EQ(up.pixels()[3] & 0xFFFFFF, 0x010203u); // row 0 is the second row in memory
    EXPECT_EQ(up.pixels()[0] & 0xFFFFFF, 0u);
    BITMAP bm {};
    GetObject(up.bmp, sizeof bm, &bm);
    // The height is reported as positive, and a row of three 32-bit pixels takes 3 * 4 = 12 bytes.
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmWidthBytes, 12);
}

TEST(Raster, PaletteAndMonochromeBitmaps)
{
    // An 8-bit section with a palette of its own draws with the nearest entry.
    std::vector<std::uint8_t> bytes(sizeof(BITMAPINFOHEADER) + 4 * sizeof(RGBQUAD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(bytes.data());
    // The 4 near the end is the number of colours used, which says how many palette entries follow
    // the header.
    bi->bmiHeader = { sizeof(BITMAPINFOHEADER), 4, -1, 1, 8, BI_RGB, 0, 0, 0, 4, 0 };
    // RGBQUAD is ordered blue, green, red, so entry 1 is red and entry 2 is green.
    RGBQUAD pal[4] = { { 0, 0, 0, 0 }, { 0, 0, 255, 0 }, { 0, 255, 0, 0 }, { 255, 255, 255, 0 } };
    std::memcpy(bytes.data() + sizeof(BITMAPINFOHEADER), pal, sizeof pal);
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    SetPixel(dc, 1, 0, RGB(250, 10, 10));
    SetPixel(dc, 2, 0, RGB(10, 240, 20));
    // The memory holds palette indices, not colours: (250, 10, 10) is nearest to entry 1 and (10,
    // 240, 20) to entry 2.
    EXPECT_EQ(static_cast<std::uint8_t*>(bits)[1], 1);
    EXPECT_EQ(static_cast<std::uint8_t*>(bits)[2], 2);
    // Reading goes back through the palette, so it gives the exact entry and not the colour that
    // was asked for.
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));

    // Monochrome: a colour source gives 1 where it has the source's background colour ...
    TestBitmap colour(4, 1, 0x00FF00);
    // Pixel 1 is magenta among green ones, the only one to match the background colour set on the
    // source context.
    colour.pixels()[1] = 0xFF00FF;
    HDC mono_dc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(mono_dc, 4, 1); // a new context holds a monochrome bitmap
    BITMAP bm {};
    GetObject(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HGDIOBJ old_mono = SelectObject(mono_dc, mono);
    SetBkColor(colour.dc, RGB(255, 0, 255));
    BitBlt(mono_dc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY);
    // Reading a monochrome pixel shows 0 as black and 1 as white here, since mono_dc keeps its
    // default text and background colours.
    EXPECT_EQ(GetPixel(mono_dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mono_dc, 1, 0), RGB(255, 255, 255));
    // ... and a monochrome source draws 0 in the text colour and 1 in the background colour.
    TestBitmap out(4, 1, 0);
    // Going from monochrome to colour, the colours of the destination context decide, while in the
    // other direction it was the source's background colour.
    SetTextColor(out.dc, RGB(10, 20, 30));
    SetBkColor(out.dc, RGB(200, 100, 50));
    BitBlt(out.dc, 0, 0, 4, 1, mono_dc, 0, 0, SRCCOPY);
    EXPECT_EQ(out.at(0, 0), 0x0A141Eu);
    EXPECT_EQ(out.at(1, 0), 0xC86432u);
    // Each context gets its original bitmap back before the one made here is deleted.
    SelectObject(mono_dc, old_mono);
    DeleteObject(mono);
    DeleteDC(mono_dc);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
}

TEST(Raster, StretchSamplesTheNearestPixelAndMirrorsNegativeSizes)
{
    TestBitmap src(2, 1, 0);
    src.pixels()[0] = 0x111111;
    src.pixels()[1] = 0x222222;
    TestBitmap dst(4, 2, 0xFFFFFF);
    // Two pixels over four columns: destination column x reads source column x / 2, so 0, 0, 1, 1.
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(dst.at(0, 0), 0x111111u);
    EXPECT_EQ(dst.at(1, 0), 0x111111u);
    EXPECT_EQ(dst.at(2, 0), 0x222222u);
    EXPECT_EQ(dst.at(3, 0), 0x222222u);
    // Starting at 4 with a width of -4 covers the same columns 0 to 3, filled from the right, so
    // the two colours change sides.
    ASSERT_TRUE(StretchBlt(dst.dc, 4, 1, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(dst.at(0, 1), 0x222222u);
    EXPECT_EQ(dst.at(3, 1), 0x111111u);
    // Source pixels outside the source bitmap leave the destination alone.
    TestBitmap d2(4, 1, 0xABCDEF);
    // Destination column x reads source column x - 1. Columns 0 and 3 would read -1 and 2, which
    // the two-pixel source does not have.
    BitBlt(d2.dc, 0, 0, 4, 1, src.dc, -1, 0, SRCCOPY);
    EXPECT_EQ(d2.at(0, 0), 0xABCDEFu);
    EXPECT_EQ(d2.at(1, 0), 0x111111u);
    EXPECT_EQ(d2.at(3, 0), 0xABCDEFu);
}

// Moves rows 0 to 3 down by one within one bitmap. Rows 1, 2, 3, 4, 5 must become 1, 1, 2, 3, 4;
// copying from the top down without care for the overlap would spread the first row over all of
// them.
TEST(Raster, OverlappingCopiesWithinOneBitmapScroll)
{
    TestBitmap b(1, 5, 0);
    for (int y = 0; y < 5; ++y)
        b.pixels()[y] = 0x010101u * static_cast<std::uint32_t>(y + 1);
    BitBlt(b.dc, 0, 1, 1, 4, b.dc, 0, 0, SRCCOPY);
    for (int y = 1; y < 5; ++y)
        EXPECT_EQ(b.at(0, y), 0x010101u * static_cast<std::uint32_t>(y)) << y;
}

TEST(Raster, TransparentImageLeavesTheKeyColourOut)
{
    TestBitmap src(2, 2, 0xFF00FF);
    src.pixels()[3] = 0x123456;
    TestBitmap dst(4, 4, 0xEEEEEE);
    // Each source pixel becomes a 2 x 2 block, so the one pixel that differs from the key, at (1,
    // 1), lands on columns and rows 2 to 3.
    ASSERT_TRUE(TransparentImage(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, RGB(255, 0, 255)));
    EXPECT_EQ(dst.at(0, 0), 0xEEEEEEu);
    EXPECT_EQ(dst.at(1, 2), 0xEEEEEEu);
    EXPECT_EQ(dst.at(2, 2), 0x123456u);
    EXPECT_EQ(dst.at(3, 3), 0x123456u);
    // The source may be a bitmap handle not selected anywhere.
    TestBitmap dst2(2, 2, 0xEEEEEE);
    // Selecting the old bitmap back frees src.bmp from its context, so the handle itself can be
    // passed as the source.
    SelectObject(src.dc, src.old);
    ASSERT_TRUE(TransparentImage(dst2.dc, 0, 0, 2, 2, src.bmp, 0, 0, 2, 2, RGB(255, 0, 255)));
    EXPECT_EQ(dst2.at(0, 0), 0xEEEEEEu);
    EXPECT_EQ(dst2.at(1, 1), 0x123456u);
    SelectObject(src.dc, src.bmp);
}

TEST(Raster, AlphaBlendWithConstantAndPerPixelAlpha)
{
    TestBitmap src(2, 1, 0);
    TestBitmap dst(2, 1, 0x204060);
    src.pixels()[0] = 0x00FF8000;
    // The third field is the constant alpha. With the last field 0 the top byte of the source is
    // not used as alpha, so a pixel with 0 there still draws.
    BLENDFUNCTION constant { AC_SRC_OVER, 0, 128, 0 };
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 1, 1, constant));
    // Adding 127 before dividing by 255 rounds to the nearest value. Red here: (255 * 128 + 32 *
    // 127 + 127) / 255 = 144.
    auto mix = [](std::uint32_t s, std::uint32_t d, std::uint32_t a) { return (s * a + d * (255 - a) + 127) / 255; };
    EXPECT_EQ(dst.at(0, 0), (mix(0xFF, 0x20, 128) << 16) | (mix(0x80, 0x40, 128) << 8) | mix(0, 0x60, 128));
    // Premultiplied: colour 0x402000 at alpha 0x40 over the destination.
    src.pixels()[1] = 0x40402000;
    // A constant alpha of 255 adds no fading of its own, so the pixel's alpha alone decides.
    BLENDFUNCTION per_pixel { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    ASSERT_TRUE(AlphaBlend(dst.dc, 1, 0, 1, 1, src.dc, 1, 0, 1, 1, per_pixel));
    // Premultiplied source channels are added as they are and only the destination is scaled. Red:
    // 64 + (32 * 191 + 127) / 255 = 64 + 24 = 88.
    auto over = [](std::uint32_t s, std::uint32_t d) { return s + (d * (255 - 0x40) + 127) / 255; };
    EXPECT_EQ(dst.at(1, 0), (over(0x40, 0x20) << 16) | (over(0x20, 0x40) << 8) | over(0, 0x60));
}

TEST(Raster, ClipRectanglesRegionsAndViewportOrigin)
{
    TestBitmap b(10, 10, 0);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RECT all { 0, 0, 10, 10 };
    EXPECT_EQ(IntersectClipRect(b.dc, 2, 2, 8, 8), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(b.dc, 4, 4, 6, 6), COMPLEXREGION);
    RECT box {};
    // The box bounds what is left of the clip, so the hole shows in the returned kind but not in
    // the rectangle.
    EXPECT_EQ(GetClipBox(b.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 8);
    FillRect(b.dc, &all, white);
    // The clip is 6 x 6 with a 2 x 2 hole, so 32 pixels are filled although the rectangle covers
    // the whole bitmap.
    EXPECT_EQ(b.count(0xFFFFFF), 36 - 4);
    EXPECT_EQ(b.at(4, 4), 0u);
    EXPECT_EQ(b.at(1, 1), 0u);
    // The viewport origin moves drawing but not the clip (clips are in device coordinates).
    SelectClipRgn(b.dc, nullptr);
    HRGN r = CreateRectRgn(0, 0, 5, 10);
    SelectClipRgn(b.dc, r);
    SetViewportOrgEx(b.dc, 3, 0, nullptr);
    TestBitmap fresh(10, 10, 0);
    BitBlt(b.dc, 0, 0, 10, 10, fresh.dc, 0, 0, SRCCOPY); // device columns 3..9, clipped to 0..4
    EXPECT_EQ(b.at(3, 0), 0u);
    // Column 2 lies left of the moved origin and column 5 right of the clip, so both keep the
    // white of the earlier fill.
    EXPECT_EQ(b.at(2, 2), 0xFFFFFFu);
    EXPECT_EQ(b.at(5, 2), 0xFFFFFFu);
    EXPECT_EQ(GetClipBox(b.dc, &box), SIMPLEREGION);
    // The clip begins at device column 0, which is 0 - 3 = -3 once the viewport origin is taken
    // off.
    EXPECT_EQ(box.left, -3); // logical coordinates
    EXPECT_EQ(GetPixel(b.dc, 3, 0), CLR_INVALID); // device column 6 is clipped
    // SelectClipRgn works on a copy of the region, so the handle can be deleted while the clip is
    // in force.
    DeleteObject(r);
}

TEST(Raster, EmptyAndNegativeRectanglesDrawNothing)
{
    TestBitmap b(4, 4, 0);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // One rectangle has no width, one has left and right the wrong way round, one top and bottom.
    // FillRect does not swap the edges, it draws nothing.
    RECT rects[] = { { 2, 2, 2, 4 }, { 3, 0, 1, 4 }, { 0, 3, 4, 1 } };
    for (const RECT& r : rects)
        FillRect(b.dc, &r, white);
    EXPECT_EQ(b.count(0), 16);
}

// Checks the ownership rules: a bitmap belongs to one context at a time, a selected bitmap cannot
// be deleted, and deleting a stock object reports success but leaves it in place.
TEST(Raster, SelectingBitmapsAndDeletingObjects)
{
    TestBitmap a(2, 2);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, a.bmp), nullptr); // already selected into a.dc
    EXPECT_FALSE(DeleteObject(a.bmp));               // still selected
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN)); // stock objects stay
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    LOGPEN lp {};
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    // The width of a LOGPEN is a POINT of which only x has a meaning.
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_TRUE(DeleteObject(pen));
    // The handle no longer names an object after the first delete, so a second one fails and its
    // type is 0.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_EQ(GetDeviceCaps(a.dc, BITSPIXEL), 32);
    // Nothing was selected into this context, so it still holds the monochrome bitmap it was
    // created with.
    EXPECT_EQ(GetDeviceCaps(other, BITSPIXEL), 1);
    EXPECT_EQ(GetDeviceCaps(a.dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(a.dc, HORZRES), host::Screen::instance().width());
    DeleteDC(other);
}

TEST(Raster, SaveAndRestoreContextState)
{
    TestBitmap b(2, 2);
    // The number returned names this saved state; RestoreDC needs it to find the way back.
    int saved = SaveDC(b.dc);
    SetTextColor(b.dc, RGB(9, 9, 9));
    SetViewportOrgEx(b.dc, 5, 5, nullptr);
    IntersectClipRect(b.dc, 0, 0, 1, 1);
    EXPECT_TRUE(RestoreDC(b.dc, saved));
    EXPECT_EQ(GetTextColor(b.dc), RGB(0, 0, 0));
    POINT org {};
    GetViewportOrgEx(b.dc, &org);
    EXPECT_EQ(org.x, 0);
    RECT box {};
    EXPECT_EQ(GetClipBox(b.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 2);
    // Restoring removes the saved state, so the same number cannot be used twice.
    EXPECT_FALSE(RestoreDC(b.dc, saved));
}

TEST(Raster, ScreenContextDrawsIntoTheFrameBufferAndReportsTheArea)
{
    host::Screen& screen = host::Screen::instance();
    std::vector<host::ScreenRect> changed;
    // The listener refers to the local vector, so it has to be taken off again before the test
    // ends.
    screen.set_change_listener([&](const host::ScreenRect& r) { changed.push_back(r); });
    HDC dc = GetDC(nullptr);
    ASSERT_TRUE(dc);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Right and bottom are not part of a rectangle: columns 10 to 14 and rows 20 to 21 are filled,
    // and column 15 keeps the desktop colour.
    RECT r { 10, 20, 15, 22 };
    FillRect(dc, &r, red);
    EXPECT_EQ(screen.pixel(10, 20), 0xFF0000u);
    EXPECT_EQ(screen.pixel(14, 21), 0xFF0000u);
    EXPECT_EQ(screen.pixel(15, 21), host::Screen::kDesktopColour);
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back().left, 10);
    EXPECT_EQ(changed.back().bottom, 22);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
    screen.set_change_listener({});
    DeleteObject(red);
    screen.resize(screen.width(), screen.height());
}

namespace {

// Read at each WM_PAINT, so after a change the colour of a pixel tells whether it was painted
// before or after it.
COLORREF g_paint_colour = RGB(255, 0, 0);

LRESULT painting_window(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != WM_PAINT)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    PAINTSTRUCT ps;
    // BeginPaint hands out a context clipped to the update area and marks that area as valid.
    // Without it, the window would go on receiving WM_PAINT. It must be paired with EndPaint.
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(g_paint_colour);
    RECT everything { -100, -100, 1000, 1000 };
    FillRect(dc, &everything, brush); // painting is clipped to the update area
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
}

}

// The window covers screen columns 20 to 69 and rows 30 to 69, so the checks sit on its corners
// and just outside its edges.
TEST(Raster, WindowContextsDrawWhereTheWindowIs)
{
    host::Screen& screen = host::Screen::instance();
    screen.resize(screen.width(), screen.height());
    WNDCLASSW wc {};
    wc.lpfnWndProc = painting_window;
    wc.lpszClassName = u"GdiPainted";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, u"GdiPainted", u"", WS_POPUP | WS_VISIBLE, 20, 30, 50, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    testkit::pump();
    EXPECT_EQ(screen.pixel(20, 30), 0xFF0000u);
    EXPECT_EQ(screen.pixel(69, 69), 0xFF0000u);
    EXPECT_EQ(screen.pixel(70, 50), host::Screen::kDesktopColour);
    EXPECT_EQ(screen.pixel(19, 50), host::Screen::kDesktopColour);
    // Only the invalid part is painted again.
    g_paint_colour = RGB(0, 255, 0);
    RECT part { 0, 0, 10, 10 };
    InvalidateRect(w, &part, FALSE);
    // Sends WM_PAINT at once, without a pump. The invalid 10 x 10 part is screen columns 20 to 29
    // and rows 30 to 39, so (29, 39) turns green and (30, 40) stays red.
    UpdateWindow(w);
    EXPECT_EQ(screen.pixel(29, 39), 0x00FF00u);
    EXPECT_EQ(screen.pixel(30, 40), 0xFF0000u);
    // GetDC draws in client coordinates, clipped to the window.
    HDC dc = GetDC(w);
    ASSERT_TRUE(dc);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT big { -5, -5, 100, 100 };
    FillRect(dc, &big, blue);
    EXPECT_EQ(screen.pixel(20, 30), 0x0000FFu);
    EXPECT_EQ(screen.pixel(69, 69), 0x0000FFu);
    EXPECT_EQ(screen.pixel(70, 69), host::Screen::kDesktopColour);
    RECT box {};
    GetClipBox(dc, &box);
    // The clip box comes back in client coordinates, so it gives the size of the window and not
    // its place on the screen.
    EXPECT_EQ(box.right, 50);
    EXPECT_EQ(box.bottom, 40);
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    // System colours stand in for brushes as COLOR_xxx + 1.
    HDC again = GetDC(w);
    RECT corner { 0, 0, 1, 1 };
    EXPECT_EQ(FillRect(again, &corner, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), 1);
    EXPECT_EQ(screen.pixel(20, 30), gdi::rgb_from_colorref(GetSysColor(COLOR_WINDOW)));
    ReleaseDC(w, again);
    // FillRect takes the brush as an argument and leaves none selected, so it can be deleted
    // straight away.
    DeleteObject(blue);
    DestroyWindow(w);
    screen.resize(screen.width(), screen.height());
}
