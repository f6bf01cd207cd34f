// Fonts and text: the alias table, pinned metrics, layout flags and CJK glyphs.
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/tests/TestBitmap.h"
#include "platform/gdi/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the text calls by measuring strings or by drawing on a small bitmap and reading its
// pixels back. Most tests build a LOGFONTW with logfont, select it through a scoped Font, then
// compare extents, heights or ink positions with pinned numbers or with other measurements. A Font
// has to be declared after the bitmap whose DC it uses, so that it is destroyed first and can
// still put the old font back.
LOGFONTW logfont(const char16_t* face, int height, int weight = FW_NORMAL, BYTE charset = DEFAULT_CHARSET)
{
    LOGFONTW f {};
    f.lfHeight = height;
    f.lfWeight = weight;
    f.lfCharSet = charset;
    // Copies bytes, two per UTF-16 unit, with one extra unit for the terminator, so a name may
    // have at most LF_FACESIZE - 1 units.
    std::memcpy(f.lfFaceName, face, (std::char_traits<char16_t>::length(face) + 1) * 2);
    return f;
}

// Keeps a new font selected for the lifetime of the object. Two can be nested on one DC: each
// remembers what it replaced, so the inner one gives the outer one's font back.
struct Font {
    Font(HDC dc, const LOGFONTW& f)
        : dc(dc)
        , font(CreateFontIndirectW(&f))
        , old(SelectObject(dc, font))
    {
    }
    ~Font()
    {
        // A font must not be selected in a DC when it is deleted, so the old object goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(font);
    }
    HDC dc;
    // Declared before old, because members are initialised in this order and old needs the created
    // font.
    HFONT font;
    HGDIOBJ old;
};

SIZE extent(HDC dc, std::u16string_view s)
{
    SIZE size {};
    GetTextExtentPoint32W(dc, s.data(), static_cast<int>(s.size()), &size);
    return size;
}

}

TEST(Text, FaceNamesMapThroughTheAliasTable)
{
    struct Case {
        const char16_t* face;
        BYTE charset;
        const char* family;
    } cases[] = {
        { u"Tahoma", 0, "DejaVu Sans" },
        { u"verdana", 0, "DejaVu Sans" },
        { u"Arial", 0, "Liberation Sans" },
        { u"Times New Roman", 0, "Liberation Serif" },
        { u"Courier New", 0, "Liberation Mono" },
        { u"MS Song", GB2312_CHARSET, "AR PL UMing CN" },
        { u"simsun", GB2312_CHARSET, "AR PL UMing CN" },
        { u"MingLiU", CHINESEBIG5_CHARSET, "AR PL UMing TW" },
        { u"", GB2312_CHARSET, "AR PL UMing CN" },
        { u"", DEFAULT_CHARSET, "DejaVu Sans" },
        { u"No Such Face", DEFAULT_CHARSET, "DejaVu Sans" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(gdi::FontEngine::family_for(logfont(c.face, -12, FW_NORMAL, c.charset)), c.family)
            << std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face));
}

TEST(Text, ExtentsOfAPinnedFontAreStable)
{
    // DejaVu Sans 2.37 (fonts-dejavu-core, Debian 12) at a character height of 18 pixels.
    TestBitmap b(10, 10);
    Font f(b.dc, logfont(u"Tahoma", -18));
    TEXTMETRICW tm {};
    ASSERT_TRUE(GetTextMetricsW(b.dc, &tm));
    SIZE hello = extent(b.dc, u"Hello, World");
    // The cell height is ascent plus descent, 17 + 5 = 22. It exceeds the 18 pixels asked for
    // because a negative lfHeight sets the character height, not the cell height.
    EXPECT_EQ(tm.tmHeight, 22);
    EXPECT_EQ(tm.tmAscent, 17);
    EXPECT_EQ(tm.tmDescent, 5);
    EXPECT_EQ(hello.cx, 110);
    EXPECT_EQ(hello.cy, tm.tmHeight);
    // Integer advances add up: no kerning.
    EXPECT_EQ(hello.cx, extent(b.dc, u"Hello,").cx + extent(b.dc, u" World").cx);
    EXPECT_EQ(extent(b.dc, u"").cx, 0);
    Font bold(b.dc, logfont(u"Tahoma", -18, FW_BOLD));
    EXPECT_GT(extent(b.dc, u"Hello, World").cx, hello.cx);
}

TEST(Text, FittingReportsHowManyCharactersFit)
{
    TestBitmap b(10, 10);
    Font f(b.dc, logfont(u"Tahoma", -18));
    int dx[5] = {};
    int fit = -1;
    SIZE size {};
    // The limit is exactly the width of the first three letters, which shows that a character
    // ending on the limit still fits. The entries of dx are running totals, so dx[2] equals the
    // width of abc and dx[4] the full width.
    ASSERT_TRUE(GetTextExtentExPointW(b.dc, u"abcde", 5, extent(b.dc, u"abc").cx, &fit, dx, &size));
    EXPECT_EQ(fit, 3);
    EXPECT_EQ(dx[2], extent(b.dc, u"abc").cx);
    EXPECT_EQ(dx[4], size.cx);
}

TEST(Text, DrawTextMeasuresLinesAndHonoursAlignment)
{
    TestBitmap b(200, 100, 0xFFFFFF);
    Font f(b.dc, logfont(u"Tahoma", -18));
    int line = 22;
    // Measuring as the skin engine does: no single-line flag, so line breaks count.
    RECT r { 0, 0, 1, 1 };
    EXPECT_EQ(DrawTextW(b.dc, u"ab\nabcd", -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_VCENTER), 2 * line);
    EXPECT_EQ(r.right, extent(b.dc, u"abcd").cx);
    EXPECT_EQ(r.bottom, 2 * line);
    RECT single { 0, 0, 1, 1 };
    EXPECT_EQ(DrawTextW(b.dc, u"ab\nabcd", -1, &single, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX), line);
    RECT empty { 0, 0, 1, 1 };
    EXPECT_EQ(DrawTextW(b.dc, u"", -1, &empty, DT_CALCRECT), 0);
    EXPECT_EQ(empty.right, 1);

    // Word breaking keeps every line inside the box unless a word alone is wider.
    RECT wrap { 0, 0, 90, 0 };
    int h = DrawTextW(b.dc, u"one two three four five", -1, &wrap, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(h, line);
    EXPECT_LE(wrap.right, 90);

    // Centre and right alignment put the ink where the measure says.
    SetBkMode(b.dc, TRANSPARENT);
    // Draws on a fresh bitmap each time and returns the first and last columns that are not white.
    // If nothing was drawn, the pair stays { 200, -1 }.
    auto ink_columns = [&](UINT fmt) {
        TestBitmap c(200, 30, 0xFFFFFF);
        Font cf(c.dc, logfont(u"Tahoma", -18));
        SetBkMode(c.dc, TRANSPARENT);
        RECT box { 0, 0, 200, 30 };
        DrawTextW(c.dc, u"IIII", -1, &box, fmt | DT_SINGLELINE | DT_VCENTER);
        int lo = 200, hi = -1;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 200; ++x)
                if (c.at(x, y) != 0xFFFFFF) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return std::pair { lo, hi };
    };
    auto [l0, h0] = ink_columns(DT_LEFT);
    auto [l1, h1] = ink_columns(DT_CENTER);
    auto [l2, h2] = ink_columns(DT_RIGHT);
    int w = extent(b.dc, u"IIII").cx;
    EXPECT_LT(l0, 4);
    // Subtracting l0 cancels the blank space before the first letter, so only the shift from
    // alignment is left. With w = 40 it would be 80 for centre and 160 for right.
    EXPECT_EQ(l1 - l0, (200 - w) / 2);
    EXPECT_EQ(l2 - l0, 200 - w);
    EXPECT_EQ(h2 - h0, 200 - w);
}

TEST(Text, ClippingEllipsisAndPrefixes)
{
    TestBitmap b(100, 30, 0xFFFFFF);
    Font f(b.dc, logfont(u"Tahoma", -18));
    SetBkMode(b.dc, TRANSPARENT);
    RECT box { 10, 0, 30, 30 };
    DrawTextW(b.dc, u"WWWWWWWW", -1, &box, DT_SINGLELINE);
    // Right edges are exclusive: the box covers columns 10 to 29, so 9 and 30 are the nearest
    // columns that must stay white.
    for (int y = 0; y < 30; ++y) {
        EXPECT_EQ(b.at(9, y), 0xFFFFFFu);
        EXPECT_EQ(b.at(30, y), 0xFFFFFFu);
    }
    RECT calc { 0, 0, 60, 0 };
    DrawTextW(b.dc, u"abcdefghijkl", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(calc.right, 60);
    EXPECT_GT(calc.right, 60 - extent(b.dc, u"m...").cx);
    // "&File" draws "File" with F underlined; DT_NOPREFIX draws the '&'.
    RECT a { 0, 0, 100, 30 }, c { 0, 0, 100, 30 };
    DrawTextW(b.dc, u"&File", -1, &a, DT_CALCRECT | DT_SINGLELINE);
    DrawTextW(b.dc, u"&File", -1, &c, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(a.right, extent(b.dc, u"File").cx);
    EXPECT_EQ(c.right, extent(b.dc, u"&File").cx);
}

TEST(Text, ExtTextOutFillsOpaqueAndClips)
{
    TestBitmap b(60, 30, 0x000000);
    Font f(b.dc, logfont(u"Arial", -14));
    // A COLORREF holds red in its low byte, while the bitmap is read as 0xRRGGBB, so this blue
    // comes back as 0x0000FF.
    SetBkColor(b.dc, RGB(0, 0, 255));
    SetTextColor(b.dc, RGB(255, 255, 255));
    RECT r { 5, 5, 25, 20 };
    ASSERT_TRUE(ExtTextOutW(b.dc, 5, 5, ETO_OPAQUE | ETO_CLIPPED, &r, u"MMMMMM", 6, nullptr));
    EXPECT_EQ(b.at(5, 5), 0x0000FFu);  // opaque rectangle
    EXPECT_EQ(b.at(24, 19), 0x0000FFu);
    for (int y = 0; y < 30; ++y)
        EXPECT_EQ(b.at(26, y), 0u);        // clipped to the rectangle
    // Opaque background mode fills the text cell even without a rectangle.
    TestBitmap c(60, 30, 0x000000);
    Font cf(c.dc, logfont(u"Arial", -14));
    SetBkColor(c.dc, RGB(0, 255, 0));
    // No background mode or alignment is set on this DC, so the check relies on the defaults:
    // opaque, with the cell's top left corner at the given point.
    TextOutW(c.dc, 0, 0, u"i", 1);
    EXPECT_EQ(c.at(0, 0), 0x00FF00u);
}

TEST(Text, ChineseTextRendersGlyphs)
{
    for (const char16_t* face : { u"MS Song", u"MingLiU", u"Tahoma" }) {
        TestBitmap b(80, 30, 0xFFFFFF);
        Font f(b.dc, logfont(face, -16, FW_NORMAL, GB2312_CHARSET));
        SetBkMode(b.dc, TRANSPARENT);
        // A Latin face draws ideographs from the fallback song face.
        TextOutW(b.dc, 2, 2, u"\u4e2d\u6587", 2);
        int ink = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x)
                ink += b.at(x, y) != 0xFFFFFF;
        EXPECT_GT(ink, 40) << "face " << std::string(face, face + std::char_traits<char16_t>::length(face));
        SIZE s = extent(b.dc, u"\u4e2d\u6587");
        EXPECT_EQ(s.cx, 32); // ideographs are one em wide
    }
}

TEST(Text, EnumerationListsTheFacesOfTheAliasTable)
{
    std::vector<std::u16string> names;
    // Captures nothing, so it converts to the plain callback pointer, and the list travels through
    // the LPARAM instead. Returning 1 keeps the enumeration going; 0 would end it.
    auto proc = [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM p) -> int {
        EXPECT_EQ(type, static_cast<DWORD>(TRUETYPE_FONTTYPE));
        reinterpret_cast<std::vector<std::u16string>*>(p)->push_back(lf->lfFaceName);
        return 1;
    };
    EnumFontFamiliesW(nullptr, nullptr, proc, reinterpret_cast<LPARAM>(&names));
    for (const char16_t* want : { u"Tahoma", u"Verdana", u"Arial", u"Times New Roman", u"MS Song", u"MingLiU" })
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end());
    // The callback only appends, so the list is emptied before the next enumeration.
    names.clear();
    EnumFontFamiliesW(nullptr, u"mingliu", proc, reinterpret_cast<LPARAM>(&names));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], u"MingLiU");
    names.clear();
    EnumFontFamiliesW(nullptr, u"Wingdings", proc, reinterpret_cast<LPARAM>(&names));
    EXPECT_TRUE(names.empty());
}
