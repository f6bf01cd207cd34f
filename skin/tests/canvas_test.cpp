// Canvas, clip stack, copy primitives, 32-bit images and point operations.
#include "skin/BlitContext.h"
#include "skin/ClipGuard.h"
#include "skin/DibImage.h"
#include "skin/NineSlice.h"
#include "skin/tests/SkinFixtures.h"

#include <gtest/gtest.h>

using namespace skinner;

TEST(Canvas, ClipsIntersectAndTheFirstIsNeverPopped)
{
    fixtures::Surface32 s(50, 50, 0);
    CanvasImpl impl(s.dc, { 10, 10 }, { 20, 20 });
    Canvas canvas(&impl);
    canvas.push_clip({ 0, 0 }, { 100, 100 }); // larger: exactly the current one
    EXPECT_EQ(impl.clip_top_left(), Point(10, 10));
    EXPECT_EQ(impl.clip_bottom_right(), Point(30, 30));
    canvas.push_clip({ 40, 40 }, { 5, 5 }); // wholly outside: empty at a corner
    EXPECT_EQ(impl.clip_top_left(), Point(40, 40));
    EXPECT_EQ(impl.clip_bottom_right(), Point(40, 40));
    canvas.fill_rect({ 0, 0 }, { 50, 50 }, { 255, 255, 255, 0 });
    EXPECT_EQ(s.at(20, 20), 0u);
    EXPECT_TRUE(canvas.pop_clip());
    EXPECT_TRUE(canvas.pop_clip());
    EXPECT_FALSE(canvas.pop_clip()); // the canvas's own area stays
    EXPECT_EQ(impl.depth(), 1u);
    canvas.fill_rect({ 0, 0 }, { 50, 50 }, { 255, 255, 255, 0 });
    EXPECT_EQ(s.at(10, 10), 0xFFFFFFu);
    EXPECT_EQ(s.at(30, 30), 0u);
    {
        canvas.push_clip({ 12, 12 }, { 2, 2 });
        ClipGuard guard(canvas);
        EXPECT_EQ(impl.depth(), 2u);
    }
    EXPECT_EQ(impl.depth(), 1u);
}

TEST(Canvas, EmptyAndNegativeAreasDrawNothing)
{
    fixtures::Surface32 s(10, 10, 0);
    CanvasImpl impl(s.dc, { 0, 0 }, { 10, 10 });
    Canvas canvas(&impl);
    canvas.fill_rect({ 2, 2 }, { 0, 5 }, { 255, 0, 0, 0 });
    canvas.fill_rect({ 2, 2 }, { -3, 5 }, { 255, 0, 0, 0 });
    canvas.fill_rect({ 2, 2 }, { 5, -1 }, { 255, 0, 0, 0 });
    fixtures::Surface32 src(4, 4, 0x00FF00);
    BlitContext c { s.dc, src.dc, nullptr, SRCCOPY };
    blit(c, 0, 0, -2, 3, 0, 0);
    stretch_blit(c, 0, 0, 5, 5, 0, 0, 0, 4);
    tile_blit(c, 0, 0, 5, 5, 0, 0, 4, 0);
    fill_from_pixel(c, 0, 0, 0, 3, 0, 0);
    vline_from_pixel(c, 0, 0, 0, 0, 0);
    vline_from_pixel(c, 0, 0, -4, 0, 0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(s.pixels()[i] & 0xFFFFFF, 0u) << i;
}

TEST(Canvas, TileCopiesColumnsAndCutsTheLastTiles)
{
    fixtures::Surface32 tile(4, 3, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            tile.pixels()[y * 4 + x] = static_cast<std::uint32_t>(0x100 * x + y + 1);
    fixtures::Surface32 s(20, 20, 0xFFFFFF);
    tile_blit({ s.dc, tile.dc, nullptr, SRCCOPY }, 3, 4, 10, 10, 0, 0, 4, 3);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            bool inside = x >= 3 && x < 13 && y >= 4 && y < 14;
            std::uint32_t want = inside ? static_cast<std::uint32_t>(0x100 * ((x - 3) % 4) + (y - 4) % 3 + 1) : 0xFFFFFF;
            ASSERT_EQ(s.at(x, y), want) << x << "," << y;
        }
}

TEST(Canvas, TilesKeepTheirPlaceWhereOnlyPartOfTheAreaShows)
{
    fixtures::Surface32 tile(4, 3, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            tile.pixels()[y * 4 + x] = static_cast<std::uint32_t>(0x100 * x + y + 1);
    const struct {
        const char* what;
        int x, y, w, h;
        RECT clip; // empty: none
    } cases[] = {
        { "an area far larger than the surface", -1001, -702, 2000, 1500, {} },
        { "under a clip inside the surface", -7, -5, 40, 40, { 5, 6, 14, 13 } },
        { "near the largest coordinates", 2, 3, 0x7FFFFFF0, 0x7FFFFFF0, {} },
    };
    for (const auto& c : cases) {
        fixtures::Surface32 s(20, 20, 0xFFFFFF);
        const bool clipped = c.clip.right > c.clip.left;
        if (clipped) {
            HRGN region = CreateRectRgnIndirect(&c.clip);
            SelectClipRgn(s.dc, region);
            DeleteObject(region);
        }
        tile_blit({ s.dc, tile.dc, nullptr, SRCCOPY }, c.x, c.y, c.w, c.h, 0, 0, 4, 3);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool shown = !clipped || (x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom);
                const long long dx = x - static_cast<long long>(c.x), dy = y - static_cast<long long>(c.y);
                std::uint32_t want = 0xFFFFFF;
                if (shown && dx >= 0 && dy >= 0 && dx < c.w && dy < c.h)
                    want = static_cast<std::uint32_t>(0x100 * (dx % 4) + dy % 3 + 1);
                ASSERT_EQ(s.at(x, y), want) << c.what << " at " << x << "," << y;
            }
    }
}

TEST(Canvas, InnerCornersOutsideTheOuterOnesPaintOnlyThePicturesPlace)
{
    fixtures::Surface32 src(8, 8, 0x3366CC);
    fixtures::Surface32 s(40, 40, 0xFFFFFF);
    NineSlice slices;
    slices.outer_tl = { 65535, 26879 };
    slices.inner_tl = { 0, 0 };
    slices.inner_br = { 4, 4 };
    slices.outer_br = { 8, 8 };
    slices.paint({ s.dc, src.dc, nullptr, SRCCOPY }, { 10, 12 }, { 30, 25 });
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (x < 10 || x >= 30 || y < 12 || y >= 25) {
                ASSERT_EQ(s.at(x, y), 0xFFFFFFu) << x << "," << y;
            }
}

TEST(Canvas, MasksAndOnePixelFills)
{
    fixtures::Surface32 src(2, 1, 0x336699), mask(2, 1, 0xFFFFFF), s(6, 6, 0xABCDEF);
    mask.pixels()[1] = 0;
    BlitContext c { s.dc, src.dc, mask.dc, SRCCOPY };
    fill_from_pixel(c, 0, 0, 3, 3, 1, 0); // black mask pixel: nothing
    EXPECT_EQ(s.at(0, 0), 0xABCDEFu);
    fill_from_pixel(c, 0, 0, 3, 3, 0, 0);
    EXPECT_EQ(s.at(2, 2), 0x336699u);
    EXPECT_EQ(s.at(3, 3), 0xABCDEFu);
    vline_from_pixel(c, 5, 1, 3, 0, 0);
    EXPECT_EQ(s.at(5, 1), 0x336699u);
    EXPECT_EQ(s.at(5, 3), 0x336699u);
    EXPECT_EQ(s.at(5, 4), 0xABCDEFu); // the end point is not drawn
    // A masked copy keeps the background where the mask is black (the picture is white there).
    src.pixels()[1] = 0xFFFFFF;
    blit(c, 0, 5, 2, 1, 0, 0);
    EXPECT_EQ(s.at(0, 5), 0x336699u);
    EXPECT_EQ(s.at(1, 5), 0xABCDEFu);
}

TEST(Canvas, DibImageCapturesOpaqueAndRowTablesServeBothDirections)
{
    fixtures::Surface32 s(8, 8, 0x102030);
    CanvasImpl impl(s.dc, { 0, 0 }, { 8, 8 });
    DibImage image;
    ASSERT_TRUE(image.capture(Canvas(&impl), { 2, 2 }, { 3, 4 }));
    EXPECT_EQ(image.rows().pixels(3)[2], 0xFF102030u);
    image.rows().pixels(0)[0] = 0xFF0000FFu;
    image.blit_back(Canvas(&impl), { 0, 0 });
    EXPECT_EQ(s.at(0, 0), 0x0000FFu);
    EXPECT_FALSE(image.create({ 0, 5 }));

    std::uint8_t memory[4 * 3 * 4];
    RowTable table;
    table.build(memory, 4, 3, -16); // bottom-up: row 0 is the last in memory
    EXPECT_EQ(table.row(0), memory + 32);
    EXPECT_EQ(table.row(2), memory);
    EXPECT_EQ(table.capacity(), 3);
    table.build(memory, 4, 2, 16);
    EXPECT_EQ(table.capacity(), 3); // reused
    EXPECT_EQ(table.row(1), memory + 16);
    table.build(memory, 2, 6, 8);
    EXPECT_EQ(table.capacity(), 6); // exactly as many rows
}

TEST(Canvas, PointOperations)
{
    EXPECT_EQ(Point(7, -7) / 2, Point(3, -3));
    EXPECT_EQ(Point(5, -5) * 1.5, Point(7, -7));
    EXPECT_EQ(max(Point(1, 9), Point(4, 2)), Point(4, 9));
    EXPECT_EQ(min(Point(1, 9), Point(4, 2)), Point(1, 2));
    EXPECT_EQ((Colour { 1, 2, 3, 4 }).colorref(), 0x030201u);
}
