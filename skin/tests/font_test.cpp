// Font texts, the font cache, measuring and the ellipsis search.
#include "skin/Font.h"
#include "skin/tests/SkinFixtures.h"

#include "platform/testkit/LogSwitch.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace skinner;

namespace {

// Gives one past the rightmost column that isn't white, so a blank surface gives 0.
int ink_width(fixtures::Surface32& s)
{
    int hi = -1;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (s.at(x, y) != 0xFFFFFF)
                hi = std::max(hi, x);
    return hi + 1;
}

}

TEST(Font, SpecificationsGiveLogicalFonts)
{
    // The heights are size times scale times 96 / 72, cut toward zero and with the sign turned: 14
    // gives 18.67 and so -18, at scale 2 -37, and -7 gives 9. All four numbers must be there; the
    // face may be missing or follow the last number without a space, and spaces at its end are
    // kept.
    struct Case {
        const char16_t* spec;
        int scale;
        bool parses;
        int height, weight;
        const char16_t* face;
    } cases[] = {
        { u"14 1 0 0 Tahoma", 1, true, -18, FW_BOLD, u"Tahoma" },
        { u"14 1 0 0 Tahoma", 2, true, -37, FW_BOLD, u"Tahoma" },
        { u"14 1 0 0", 1, true, -18, FW_BOLD, u"" },
        { u" +9 0 1 1   Times New Roman ", 1, true, -12, FW_NORMAL, u"Times New Roman " },
        { u"-7 0 0 0Arial", 1, true, 9, FW_NORMAL, u"Arial" },
        { u"14 1 0", 1, false, 0, 0, u"" },
        { u"14 x 0 0 Tahoma", 1, false, 0, 0, u"" },
        { u"", 1, false, 0, 0, u"" },
    };
    for (const Case& c : cases) {
        auto spec = parse_font_spec(c.spec);
        ASSERT_EQ(spec.has_value(), c.parses);
        if (!spec)
            continue;
        LOGFONTW f = font_description(*spec, c.scale);
        EXPECT_EQ(f.lfHeight, c.height);
        EXPECT_EQ(f.lfWeight, c.weight);
        EXPECT_EQ(f.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(std::u16string(f.lfFaceName), std::u16string(c.face));
    }
    auto italic = parse_font_spec(u" +9 0 1 1   Times New Roman ");
    EXPECT_EQ(font_description(*italic, 1).lfItalic, 1);
    EXPECT_EQ(font_description(*italic, 1).lfUnderline, 1);
    // lfFaceName holds 32 characters with the closing zero, so a face of 36 is cut to 31.
    auto long_face = parse_font_spec(u"10 0 0 0 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    EXPECT_EQ(std::u16string(font_description(*long_face, 1).lfFaceName).size(), 31u);
}

TEST(Font, OnePlatformFontPerSpecificationAndScale)
{
    // The log may hold lines of earlier tests: only what is written from here on counts.
    testkit::set_log_switch(1);
    const size_t before = testkit::log_text().size();
    {
        Font a(1), b(1), c(2), broken(1);
        a.set_spec(u"14 1 0 0 Tahoma");
        b.set_spec(u"14 1 0 0 Tahoma");
        c.set_spec(u"14 1 0 0 Tahoma");
        broken.set_spec(u"14 1 0");
        EXPECT_EQ(a.rep(), b.rep());
        EXPECT_NE(a.rep(), c.rep());
        EXPECT_TRUE(a.rep()->font());
        ASSERT_TRUE(broken.rep());
        EXPECT_FALSE(broken.rep()->font());
        // a and b share one entry, c has its own for scale 2, and the broken specification keeps
        // one too, though it has no platform font. An entry lasts as long as a font uses it, which
        // is why both counts are 0 after the block.
        EXPECT_EQ(Font::cache_size(), 3);
        Font copy = a;
        EXPECT_EQ(copy.rep(), a.rep());
    }
    EXPECT_EQ(Font::cache_size(), 0);
    EXPECT_EQ(Font::live_count(), 0);
    std::u16string log = testkit::log_text().substr(before);
    testkit::delete_log_switch();
    // The search starts at 1 to pass the first record and find the start of the next, so just the
    // record of the first font is compared.
    EXPECT_EQ(log.substr(0, log.find(u"Creating font", 1)),
              u"Creating font: {14 1 0 0 Tahoma}\nheight=14 name.scale=1}\ndpiy=96 log_font.lfHeight=-18}\n");
}

TEST(Font, MeasuringHonoursLineBreaksAndDrawingDoesNot)
{
    Font f(1);
    f.set_spec(u"14 0 0 0 Tahoma");
    EXPECT_EQ(Font().text_extent(u"abc"), Point(0, 0));
    Point one = f.text_extent(u"abcd"), two = f.text_extent(u"ab\nabcd");
    EXPECT_GT(one.x, 0);
    // The width is that of the widest line.
    EXPECT_EQ(two.x, one.x);
    EXPECT_EQ(two.y, 2 * one.y);
    EXPECT_EQ(f.text_extent(u"").x, 0);
    // Drawn on one line: the second line does not appear below the first.
    fixtures::Surface32 s(200, 60, 0xFFFFFF);
    CanvasImpl impl(s.dc, { 0, 0 }, { 200, 60 });
    f.draw_text(Canvas(&impl), { 0, 0, 0, 0 }, u"ab\nabcd", { 0, 0 }, { 200, one.y }, 0, 0);
    for (int y = one.y; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(s.at(x, y), 0xFFFFFFu);
    // Something must have been drawn at all, or the white rows above would prove nothing.
    EXPECT_GT(ink_width(s), 0);
}

TEST(Font, EllipsisKeepsTheLongestPrefixThatFits)
{
    Font f(1);
    f.set_spec(u"10 0 0 0 Arial");
    const std::u16string text = u"Ringtone from the morning walk";
    int e = f.text_extent(u"\u2026").x;
    int full = f.text_extent(text).x;
    auto expected = [&](int box) -> std::u16string {
        if (full < box)
            return text;
        size_t k = 0; // the longest prefix with room for the ellipsis (linear search)
        // Strictly less in both tests: a text as wide as the box is shortened, and a prefix that
        // just fills it together with the ellipsis loses one more character. With k at 0 the
        // ellipsis stands alone, also in a box narrower than itself.
        while (k < text.size() && f.text_extent(text.substr(0, k + 1)).x + e < box)
            ++k;
        return text.substr(0, k) + u"\u2026";
    };
    for (int box : { full + 1, full, full - 1, 100, 50, e + 3, e, 2 }) {
        fixtures::Surface32 got(300, 20, 0xFFFFFF), want(300, 20, 0xFFFFFF);
        CanvasImpl gi(got.dc, { 0, 0 }, { 300, 20 }), wi(want.dc, { 0, 0 }, { 300, 20 });
        f.draw_text_ellipsis(Canvas(&gi), { 0, 0, 0, 0 }, text, { 0, 0 }, { box, 20 }, 0, 1);
        f.draw_text(Canvas(&wi), { 0, 0, 0, 0 }, expected(box), { 0, 0 }, { box, 20 }, 0, 1);
        EXPECT_EQ(std::memcmp(got.pixels(), want.pixels(), 300 * 20 * 4), 0) << "box " << box;
    }
    // A text exactly as wide as the box is shortened.
    EXPECT_NE(expected(full), text);
}
