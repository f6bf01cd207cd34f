// A rendered scene compared pixel for pixel with a reviewed golden picture.
// To make the golden picture again after a reviewed change of rendering:
//   SV_UPDATE_GOLDEN=1 build/asan/platform/gdi/platform_gdi_tests --gtest_filter=Scene.*
// then look at platform/gdi/tests/golden/scene.png before committing it.
#include "platform/gdi/tests/TestBitmap.h"
#include "platform/gdi/text.h"
#include "platform/imaging/YsRawPngDecoder.h"
#include "platform/imaging/bitmaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A negative height asks for that height of the characters themselves, a positive one for the
// height of the whole line cell. The caller owns the font and has to delete it.
HFONT make_font(const char16_t* face, int height, int weight, BYTE charset = DEFAULT_CHARSET)
{
    LOGFONTW f {};
    f.lfHeight = height;
    f.lfWeight = weight;
    f.lfCharSet = charset;
    f.lfQuality = ANTIALIASED_QUALITY;
    // Counts the closing zero too, at two bytes a unit. The name and its zero have to fit into the
    // 32 units of lfFaceName.
    std::memcpy(f.lfFaceName, face, (std::char_traits<char16_t>::length(face) + 1) * 2);
    return CreateFontIndirectW(&f);
}

// Later shapes cover earlier ones, so the order of the calls is part of the picture, and a changed
// coordinate, colour or font changes the golden picture too.
void draw_scene(HDC dc)
{
    RECT all { 0, 0, 240, 200 };
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(dc, &all, white);

    HPEN thin = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HPEN wide = CreatePen(PS_SOLID, 8, RGB(200, 0, 0));
    // The first pen selected returns the one the context came with. The results of later
    // selections are dropped, since only this one has to go back at the end.
    HGDIOBJ old_pen = SelectObject(dc, thin);
    MoveToEx(dc, 10, 10, nullptr);
    LineTo(dc, 110, 45);
    POINT zigzag[] = { { 10, 55 }, { 40, 75 }, { 70, 55 }, { 100, 75 } };
    Polyline(dc, zigzag, 4);
    SelectObject(dc, wide);
    MoveToEx(dc, 15, 95, nullptr);
    LineTo(dc, 105, 95);
    MoveToEx(dc, 15, 110, nullptr);
    LineTo(dc, 105, 135);

    HPEN green = CreatePen(PS_SOLID, 2, RGB(0, 140, 0));
    HBRUSH yellow = CreateSolidBrush(RGB(255, 230, 60));
    SelectObject(dc, green);
    HGDIOBJ old_brush = SelectObject(dc, yellow);
    Ellipse(dc, 130, 10, 230, 70);
    HBRUSH sky = CreateSolidBrush(RGB(150, 200, 255));
    SelectObject(dc, thin);
    SelectObject(dc, sky);
    RoundRect(dc, 130, 80, 230, 125, 20, 20);

    // A 16 x 16 icon on magenta, drawn twice as large with magenta left out.
    TestBitmap icon(16, 16, 0xFF00FF);
    // Leaves a diamond around (8, 8): in row 8 it runs from column 2 to 14. Inside it x + y modulo
    // 4 makes diagonal bands two pixels wide, so (8, 8) with 16 % 4 = 0 is coloured and (8, 10)
    // with 2 is white.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (std::abs(x - 8) + std::abs(y - 8) < 7)
                icon.pixels()[y * 16 + x] = (x + y) % 4 < 2 ? 0x2040C0 : 0xFFFFFF;
    TransparentImage(dc, 150, 84, 32, 32, icon.dc, 0, 0, 16, 16, RGB(255, 0, 255));

    HFONT latin = make_font(u"Tahoma", -18, FW_BOLD);
    HFONT cjk = make_font(u"MS Song", -16, FW_NORMAL, GB2312_CHARSET);
    // Keeps the text from filling the cells behind the letters with the background colour.
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old_font = SelectObject(dc, latin);
    SetTextColor(dc, RGB(0, 0, 128));
    TextOutW(dc, 10, 140, u"Sarvello 1.00", 13);
    SelectObject(dc, cjk);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT box { 10, 168, 230, 198 };
    DrawTextW(dc, u"\u4e2d\u6587\u5b57\u5e55 \u6c49\u5b57", -1, &box, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);

    // The original objects go back first, so that none of those deleted below is still selected.
    SelectObject(dc, old_font);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    for (HGDIOBJ o : std::initializer_list<HGDIOBJ> { thin, wide, green, yellow, sky, latin, cjk })
        DeleteObject(o);
}

// Gives four bytes a pixel in the order red, green, blue, alpha, with rows from the top. Alpha is
// fixed at 255, so the picture is opaque whatever the fourth byte of the bitmap holds.
std::vector<unsigned char> rgba_of(const TestBitmap& b)
{
    std::vector<unsigned char> out;
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            std::uint32_t c = b.at(x, y);
            out.insert(out.end(), { static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                      static_cast<unsigned char>(c), 255 });
        }
    return out;
}

}

TEST(Scene, MatchesTheReviewedGoldenPicture)
{
    TestBitmap canvas(240, 200);
    draw_scene(canvas.dc);
    std::vector<unsigned char> actual = rgba_of(canvas);
    std::string golden = std::string(SV_TESTS_DIR) + "/golden/scene.png";
    // Setting the variable to anything, even to nothing, rewrites the picture. The test then
    // reports itself as skipped, so such a run does not count as a passed comparison.
    if (std::getenv("SV_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        ASSERT_TRUE(imaging::write_png(golden, canvas.w, canvas.h, actual.data()));
        GTEST_SKIP() << "golden picture written: " << golden;
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << golden;
    // The extra parentheses round the first argument keep this from being read as the declaration
    // of a function.
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    YsRawPngDecoder png;
    ASSERT_TRUE(png.decode(file.data(), file.size()));
    // The sizes have to agree before the loop, which uses an index into the rendering, up to 240 *
    // 200 * 4 = 192000 bytes, for the decoded picture as well.
    ASSERT_EQ(png.width(), canvas.w);
    ASSERT_EQ(png.height(), canvas.h);
    int differing = 0;
    // Steps a pixel at a time and compares three of its four bytes, so alpha plays no part and the
    // sum counts pixels, not channels.
    for (size_t i = 0; i < actual.size(); i += 4)
        differing += std::memcmp(&actual[i], png.rgba() + i, 3) != 0;
    // One failure with the number of pixels, and the rendering saved for a look, instead of a
    // message for each pixel.
    if (differing) {
        std::string out = std::filesystem::temp_directory_path().string() + "/scene-actual.png";
        imaging::write_png(out, canvas.w, canvas.h, actual.data());
        ADD_FAILURE() << differing << " pixels differ; this rendering is in " << out;
    }
}
