// Nine-slice painting, masks and alpha blending compared pixel for pixel with
// a reference computed here from the painting rules, and hit testing.
#include "skin/Picture.h"
#include "skin/tests/SkinFixtures.h"

#include <gtest/gtest.h>

#include <optional>

using namespace skinner;

namespace {

using ColourFn = std::function<std::uint32_t(int, int)>;

// Columns run p0.x..p1.x, p1.x..p2.x and p2.x..p3.x, rows likewise, each end exclusive. The points
// count pixels of the loaded, already scaled bitmap.
struct Slices {
    Point p0, p1, p2, p3;
    bool stretch { false };
    // Length of one unscaled pixel in loaded pixels, so it must equal the picture's scale.
    int n { 1 };
};

// Where the painter takes the pixel at (x, y) of a w x h destination from: a
// source point, and whether it comes as one colour of a one-pixel slice.
struct Sample {
    int sx, sy;
    bool one_pixel;
};

// Fits the borders to the destination, finds the column and row of (x, y) and maps each axis on
// its own. The coordinates are relative to the destination's top left corner and must lie inside
// it.
std::optional<Sample> reference_sample(const Slices& s, int W, int H, int x, int y)
{
    int L = s.p1.x - s.p0.x, R = s.p3.x - s.p2.x, T = s.p1.y - s.p0.y, B = s.p3.y - s.p2.y;
    int Ws = s.p2.x - s.p1.x, Hs = s.p2.y - s.p1.y;
    // Takes the excess from both borders, the odd pixel from the second: 5 and 5 in 7 become 4 and
    // 3. Afterwards a + b equals len, so no middle is left.
    auto shrink = [](int& a, int& b, int len) {
        int over = a + b - len;
        if (over <= 0)
            return;
        a -= over / 2;
        b -= over - over / 2;
        // Halving can push a short border below zero: 2 and 20 in 10 are 12 over, giving -4 and
        // 14. The short one is then dropped and the other gets the whole length: 0 and 10.
        if (a < 0) {
            a = 0;
            b = len;
        } else if (b < 0) {
            b = 0;
            a = len;
        }
    };
    shrink(L, R, W);
    shrink(T, B, H);
    // Zero after a reduction. No x or y then falls into the middle, so mapped never divides by a
    // len of zero.
    int Wm = W - L - R, Hm = H - T - B;
    // Column: 0 left border, 1 middle, 2 right border; likewise rows.
    int cx = x < L ? 0 : (x >= W - R ? 2 : 1);
    int cy = y < T ? 0 : (y >= H - B ? 2 : 1);
    // Stretching samples at the centre of the destination pixel: with 90 pixels showing 10, i = 8
    // gives 170 / 180 = 0 and i = 9 gives 190 / 180 = 1. Tiling repeats, so i = 13 shows source
    // pixel 3.
    auto mapped = [&](int i, int len, int src_len) {
        if (s.stretch)
            return static_cast<int>((2LL * i + 1) * src_len / (2LL * len));
        return i % src_len;
    };
    // The far border counts back from p3, so a reduced border loses its inner pixels and keeps its
    // outer edge. With borders 0 and 10 from a 30-wide picture, x = 0 reads column 30 - 10 = 20.
    int sx = cx == 0 ? s.p0.x + x : (cx == 2 ? s.p3.x - R + (x - (W - R)) : s.p1.x + mapped(x - L, Wm, Ws));
    int sy = cy == 0 ? s.p0.y + y : (cy == 2 ? s.p3.y - B + (y - (H - B)) : s.p1.y + mapped(y - T, Hm, Hs));
    if (cx == 1 && cy == 1) {
        if (Ws == s.n && Hs == s.n)
            return Sample { s.p1.x, s.p1.y, true };
    } else if (cx == 1) {
        int border = cy == 0 ? T : B;
        if (Ws == s.n && border == s.n)
            return Sample { s.p0.x + L, cy == 0 ? s.p0.y : s.p3.y - B, true };
    } else if (cy == 1) {
        int border = cx == 0 ? L : R;
        if (border == s.n && Hs == s.n)
            return Sample { cx == 0 ? s.p0.x : s.p3.x - R, s.p0.y + T, true };
    }
    if ((cx == 1 && Ws <= 0) || (cy == 1 && Hs <= 0))
        return std::nullopt;
    return Sample { sx, sy, false };
}

// n stays behind, since the picture gets its scale from its constructor; callers keep the two
// equal.
void set_slices(Picture& p, const Slices& s)
{
    p.set_outer_top_left(s.p0);
    p.set_inner_top_left(s.p1);
    p.set_inner_bottom_right(s.p2);
    p.set_outer_bottom_right(s.p3);
    p.set_stretch(s.stretch);
}

std::uint32_t rgb(std::uint32_t c) { return c & 0xFFFFFF; }

// Red depends on x alone and green on y alone, so a pixel taken from the wrong column or row shows
// up. Up to x = 36 and y = 50 each value fits its byte; a larger picture would spill into the next
// one.
ColourFn distinct = [](int x, int y) { return 0xFF000000u | (static_cast<std::uint32_t>(x * 7 + 3) << 16) | (static_cast<std::uint32_t>(y * 5 + 1) << 8) | static_cast<std::uint32_t>((x * 3 + y * 11) & 0xFF); };

struct Case {
    const char* what;
    int picture_w, picture_h;
    Slices slices;
    Point position, size;
};

// Compares the whole surface, surroundings included. A failed ASSERT returns from this function
// but not from the test, so a loop in the caller goes on to its next case.
void expect_plain_paint(const Case& c, const std::string& name, int scale, const ColourFn& colour)
{
    Picture pic(fixtures::skin_file, std::u16string(name.begin(), name.end()), c.slices.stretch, scale);
    ASSERT_TRUE(pic.data() && pic.data()->has_bitmap()) << c.what;
    set_slices(pic, c.slices);
    const std::uint32_t background = 0x0A0B0C;
    fixtures::Surface32 s(c.position.x + c.size.x + 4, c.position.y + c.size.y + 4, background);
    CanvasImpl impl(s.dc, { 0, 0 }, { s.w, s.h });
    pic.paint(Canvas(&impl), c.position, c.size);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            int dx = x - c.position.x, dy = y - c.position.y;
            std::uint32_t want = background;
            if (dx >= 0 && dy >= 0 && dx < c.size.x && dy < c.size.y)
                if (auto smp = reference_sample(c.slices, c.size.x, c.size.y, dx, dy))
                    want = rgb(colour(smp->sx / scale, smp->sy / scale));
            ASSERT_EQ(s.at(x, y), want) << c.what << " at " << x << "," << y;
        }
}

}

TEST(PicturePaint, NineSlicesMatchTheReference)
{
    fixtures::png("nine", 20, 20, distinct);
    fixtures::png("wide_right", 30, 10, distinct);
    fixtures::png("dots", 3, 3, distinct);
    // The 41-wide case has borders 4 and 6, leaving 31 pixels for a 6-wide middle, so its last
    // tile is cut after one pixel. The 7 x 3 case reduces both axes, to 4 and 3 across and 2 and 1
    // down.
    const Case cases[] = {
        { "tiled into 100 x 30", 20, 20, { { 0, 0 }, { 5, 5 }, { 15, 15 }, { 20, 20 }, false }, { 3, 2 }, { 100, 30 } },
        { "stretched into 100 x 30", 20, 20, { { 0, 0 }, { 5, 5 }, { 15, 15 }, { 20, 20 }, true }, { 3, 2 }, { 100, 30 } },
        { "reduced into 6 x 6", 20, 20, { { 0, 0 }, { 5, 5 }, { 15, 15 }, { 20, 20 }, false }, { 1, 1 }, { 6, 6 } },
        { "reduced into 7 x 3", 20, 20, { { 0, 0 }, { 5, 5 }, { 15, 15 }, { 20, 20 }, true }, { 1, 1 }, { 7, 3 } },
        { "part of the bitmap", 20, 20, { { 2, 3 }, { 6, 5 }, { 12, 16 }, { 18, 19 }, false }, { 0, 0 }, { 41, 27 } },
        { "borders 2 and 20 in 10", 30, 10, { { 0, 0 }, { 2, 0 }, { 10, 10 }, { 30, 10 }, false }, { 2, 2 }, { 10, 10 } },
        { "one-pixel slices", 3, 3, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, false }, { 4, 4 }, { 50, 40 } },
    };
    for (const Case& c : cases) {
        std::string name = c.picture_w == 30 ? "wide_right" : (c.picture_w == 3 ? "dots" : "nine");
        expect_plain_paint(c, name, 1, distinct);
    }
}

TEST(PicturePaint, OnePixelSlicesAtScaleTwoAreFills)
{
    // Top border and inner width of one pixel in the unscaled 5 x 5 picture: two in the loaded one.
    fixtures::png("small", 5, 5, distinct);
    // The slices are in loaded pixels, so p3 is (10, 10) for the 5 x 5 file. The middle gets 37 -
    // 8 = 29 pixels, not a multiple of two.
    Case c { "scale 2", 10, 10, { { 0, 0 }, { 4, 2 }, { 6, 8 }, { 10, 10 }, false, 2 }, { 3, 3 }, { 37, 29 } };
    expect_plain_paint(c, "small", 2, distinct);
    Picture pic(fixtures::skin_file, u"small", false, 2);
    EXPECT_EQ(pic.data()->width, 5); // the size as found
    EXPECT_EQ(pic.data()->scale, 2);
}

TEST(PicturePaint, MaskedPicturesKeepTheBackground)
{
    auto corner = [](int x, int y) { return (x < 3 || x > 16) && (y < 3 || y > 16); };
    // The corners must be white here and black in the mask. The background is ORed with the mask
    // and ANDed with the picture, so 0x123456 | 0, then & 0xFFFFFF, stays 0x123456. Elsewhere the
    // white mask gives 0xFFFFFF and the AND leaves the picture's colour.
    fixtures::png("button", 20, 20, [&](int x, int y) { return corner(x, y) ? 0xFFFFFFFFu : distinct(x, y); });
    fixtures::png("button_1", 20, 20, [&](int x, int y) { return corner(x, y) ? 0xFF000000u : 0xFFFFFFFFu; });
    Picture pic(fixtures::skin_file, u"button", false, 1);
    Slices sl { { 0, 0 }, { 5, 5 }, { 15, 15 }, { 20, 20 }, false };
    set_slices(pic, sl);
    fixtures::Surface32 s(60, 50, 0x123456);
    CanvasImpl impl(s.dc, { 0, 0 }, { 60, 50 });
    pic.paint(Canvas(&impl), { 5, 5 }, { 50, 40 });
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            auto smp = reference_sample(sl, 50, 40, x, y);
            std::uint32_t m = corner(smp->sx, smp->sy) ? 0 : 0xFFFFFF;
            std::uint32_t c = corner(smp->sx, smp->sy) ? 0xFFFFFF : rgb(distinct(smp->sx, smp->sy));
            ASSERT_EQ(s.at(x + 5, y + 5), (0x123456u | m) & c) << x << "," << y;
        }
    // Hit testing: the mask's black corners miss, the middle hits.
    EXPECT_TRUE(pic.is_transparent({ 5, 5 }, { 5, 5 }, { 50, 40 }));
    // The last painted pixel, 5 + 50 - 1 and 5 + 40 - 1, which maps to source (19, 19).
    EXPECT_TRUE(pic.is_transparent({ 54, 44 }, { 5, 5 }, { 50, 40 }));
    EXPECT_FALSE(pic.is_transparent({ 30, 25 }, { 5, 5 }, { 50, 40 }));
    EXPECT_TRUE(pic.is_transparent({ 55, 25 }, { 5, 5 }, { 50, 40 })); // outside
    Picture plain(fixtures::skin_file, u"nine", false, 1);
    fixtures::png("nine", 20, 20, distinct);
    EXPECT_FALSE(plain.is_transparent({ 0, 0 }, { 0, 0 }, { 20, 20 }));
    EXPECT_TRUE(plain.is_transparent({ 20, 0 }, { 0, 0 }, { 20, 20 }));
    EXPECT_TRUE(Picture().is_transparent({ 0, 0 }, { 0, 0 }, { 20, 20 }));
}

TEST(PicturePaint, HitTestMapsAxesLikeThePainterWithoutReduction)
{
    // A mask with one black column (source x 7) inside the inner part 5..15.
    fixtures::png("column", 20, 20, distinct);
    fixtures::png("column_1", 20, 20, [](int x, int) { return x == 7 ? 0xFF000000u : 0xFFFFFFFFu; });
    // Tiled, the black column is expected at x = 7, 17, 27, 37, 47 and 57. Stretched it is one
    // run, 16..21, since (16 - 5) * 10 / 55 = 2 and (22 - 5) * 10 / 55 = 3.
    for (bool stretch : { false, true }) {
        Picture pic(fixtures::skin_file, u"column", stretch, 1);
        set_slices(pic, { { 0, 0 }, { 5, 5 }, { 15, 15 }, { 20, 20 }, stretch });
        // Painted 65 wide: E = 65 - 5 = 60; the middle 5..60 maps onto 5..15.
        for (int x = 0; x < 65; ++x) {
            int d = x, sx;
            if (d <= 5)
                sx = d;
            else if (d >= 60)
                sx = 15 + (d - 60);
            else
                sx = stretch ? 5 + (d - 5) * 10 / 55 : 5 + (d - 5) % 10;
            EXPECT_EQ(pic.is_transparent({ x, 10 }, { 0, 0 }, { 65, 20 }), sx == 7) << x << (stretch ? " stretched" : " tiled");
        }
    }
}

TEST(PicturePaint, AlphaPicturesBlendOntoWhatIsBelow)
{
    fixtures::png("glass", 20, 20, distinct);
    fixtures::png("glass_8", 20, 20, [](int x, int y) { return (x + y) % 3 == 0 ? 0xFF808080u : (x < 10 ? 0xFFFFFFFFu : 0xFF000000u); });
    // Has to repeat the pattern of glass_8, where a pixel's grey level is its alpha.
    auto alpha_at = [](int x, int y) -> std::uint32_t { return (x + y) % 3 == 0 ? 0x80 : (x < 10 ? 0xFF : 0x00); };
    Picture pic(fixtures::skin_file, u"glass", true, 1);
    ASSERT_TRUE(pic.data()->alpha);
    for (const Slices& sl : { Slices { { 0, 0 }, { 5, 5 }, { 15, 15 }, { 20, 20 }, true },
             Slices { { 0, 0 }, { 9, 9 }, { 10, 10 }, { 20, 20 }, false } /* one-pixel centre */ }) {
        set_slices(pic, sl);
        fixtures::Surface32 s(50, 40, 0xFFFFFF);
        CanvasImpl impl(s.dc, { 0, 0 }, { 50, 40 });
        pic.paint(Canvas(&impl), { 4, 3 }, { 40, 33 });
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 40; ++x) {
                auto smp = reference_sample(sl, 40, 33, x, y);
                std::uint32_t a = alpha_at(smp->sx, smp->sy);
                // The weights a and 256 - a add up to 256, so alpha 0 leaves the white exactly as
                // it was, while 0xFF still lets 1/256 of the background in.
                std::uint32_t src = (a << 24) | rgb(distinct(smp->sx, smp->sy)), dst = 0xFFFFFFFFu, want = 0;
                for (int sh = 0; sh < 32; sh += 8)
                    want |= ((a * ((src >> sh) & 0xFF) + (256 - a) * ((dst >> sh) & 0xFF)) / 256) << sh;
                ASSERT_EQ(s.at(x + 4, y + 3), want & 0xFFFFFF) << x << "," << y;
            }
        EXPECT_EQ(s.at(0, 0), 0xFFFFFFu);
    }
    // Half grey (128) over white lands halfway between the colour and white.
    fixtures::png("half", 4, 4, [](int, int) { return 0xFF000000u; });
    fixtures::png("half_8", 4, 4, [](int, int) { return 0xFF808080u; });
    Picture half(fixtures::skin_file, u"half", false, 1);
    fixtures::Surface32 s(4, 4, 0xFFFFFF);
    CanvasImpl impl(s.dc, { 0, 0 }, { 4, 4 });
    half.paint(Canvas(&impl), { 0, 0 }, { 4, 4 });
    // 32640 / 256 is 127.5, rounded down to 0x7F.
    EXPECT_EQ(s.at(2, 2), 0x7F7F7Fu); // (128 * 0 + 128 * 255) / 256
}

TEST(PicturePaint, NothingForEmptyPicturesOrSizes)
{
    fixtures::png("nine", 20, 20, distinct);
    Picture pic(fixtures::skin_file, u"nine", false, 1);
    // The surface starts at 0 and the colours of distinct have a red of at least 3, so a painted
    // pixel would show.
    fixtures::Surface32 s(30, 30, 0);
    CanvasImpl impl(s.dc, { 0, 0 }, { 30, 30 });
    pic.paint(Canvas(&impl), { 0, 0 }, { 0, 20 });
    pic.paint(Canvas(&impl), { 0, 0 }, { 20, -1 });
    Picture().paint(Canvas(&impl), { 0, 0 }, { 20, 20 });
    Picture missing(fixtures::skin_file, u"no_such_picture", false, 1);
    // A picture that is not found still has a data object, one without a bitmap.
    EXPECT_FALSE(missing.data()->has_bitmap());
    missing.paint(Canvas(&impl), { 0, 0 }, { 20, 20 });
    for (int i = 0; i < 900; ++i)
        ASSERT_EQ(s.pixels()[i], 0u);
}
