// Regions, pens, lines and shapes.
#include "platform/gdi/tests/TestBitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

// Uses PtInRegion on the two inputs and a plain boolean formula as the measure for CombineRgn. The
// fixed seed makes each run test the same regions.
TEST(Regions, CombineMatchesPointByPointMembership)
{
    std::mt19937 rng(7);
    // Joins n random rectangles, starting from an empty region. Left and top are at most 19 and
    // sizes at most 8, so nothing reaches beyond 27 and the scan from -1 to 29 sees every edge.
    // The caller deletes the result.
    auto random_region = [&](int n) {
        HRGN r = CreateRectRgn(0, 0, 0, 0);
        for (int i = 0; i < n; ++i) {
            int l = static_cast<int>(rng() % 20), t = static_cast<int>(rng() % 20);
            HRGN piece = CreateRectRgn(l, t, l + 1 + static_cast<int>(rng() % 8), t + 1 + static_cast<int>(rng() % 8));
            CombineRgn(r, r, piece, RGN_OR);
            DeleteObject(piece);
        }
        return r;
    };
    const std::pair<int, bool (*)(bool, bool)> ops[] = {
        { RGN_AND, [](bool a, bool b) { return a && b; } },
        { RGN_OR, [](bool a, bool b) { return a || b; } },
        { RGN_XOR, [](bool a, bool b) { return a != b; } },
        { RGN_DIFF, [](bool a, bool b) { return a && !b; } },
        { RGN_COPY, [](bool a, bool) { return a; } },
    };
    for (int round = 0; round < 20; ++round) {
        // CombineRgn writes into a region that must already exist and replaces what it held, so
        // one output serves all the modes.
        HRGN a = random_region(4), b = random_region(4), out = CreateRectRgn(0, 0, 0, 0);
        for (auto [mode, expect] : ops) {
            int kind = CombineRgn(out, a, b, mode);
            int inside = 0;
            for (int y = -1; y < 30; ++y)
                for (int x = -1; x < 30; ++x) {
                    bool want = expect(PtInRegion(a, x, y), PtInRegion(b, x, y));
                    ASSERT_EQ(PtInRegion(out, x, y) != 0, want) << "mode " << mode << " at " << x << "," << y;
                    inside += want;
                }
            // The scan covers the whole region, so finding no point inside means the same as
            // NULLREGION.
            EXPECT_EQ(kind == NULLREGION, inside == 0);
        }
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
    }
    HRGN r = CreateRectRgn(5, 5, 1, 1); // corners in either order
    RECT box {};
    EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 5);
    DeleteObject(r);
}

TEST(Shapes, OnePixelLinesLeaveOutTheirEndPoint)
{
    TestBitmap b(10, 10, 0);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    SelectObject(b.dc, pen);
    MoveToEx(b.dc, 1, 1, nullptr);
    // Columns 1 to 5 are drawn and 6 is left out, which makes five pixels.
    LineTo(b.dc, 6, 1);
    EXPECT_EQ(b.count(0xFFFFFF), 5);
    EXPECT_EQ(b.at(5, 1), 0xFFFFFFu);
    EXPECT_EQ(b.at(6, 1), 0u);
    // A diagonal: one pixel per column, end left out.
    MoveToEx(b.dc, 0, 3, nullptr);
    LineTo(b.dc, 4, 7);
    EXPECT_EQ(b.at(3, 6), 0xFFFFFFu);
    EXPECT_EQ(b.at(4, 7), 0u);
    POINT current {};
    // Returns the position from before the call. LineTo moved it to (4, 7) although that pixel
    // itself was not drawn.
    MoveToEx(b.dc, 0, 0, &current);
    EXPECT_EQ(current.x, 4);
    SelectObject(b.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

// The pixels of a one-pixel line, as the pen draws them: Bresenham's, the end point left out.
std::set<std::pair<int, int>> Bresenham(int x0, int y0, int x1, int y1)
{
    // A set, because the pixels of several segments are merged later and a shared one must count
    // once.
    std::set<std::pair<int, int>> out;
    // dy is kept negative, so err weighs steps in x against steps in y in one number. From (0, 0)
    // to (2, 1): dx = 2, dy = -1, err = 1; the first round steps both ways, the second only in x,
    // which gives (0, 0) and (1, 1).
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    // Stops on reaching the end point, before inserting it; a line whose ends are equal gives no
    // pixels.
    for (int x = x0, y = y0; x != x1 || y != y1;) {
        out.insert({ x, y });
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return out;
}

// Draws random lines through a clip of two rectangles and compares each pixel of the bitmap with
// the set from Bresenham, cut down by the same two rectangles written as a condition.
TEST(Shapes, LinesInEveryDirectionGiveTheirPixelsThroughTheClip)
{
    std::mt19937 rng(11);
    // Gives -5 to 44 for a bitmap of 40 x 40, so lines also start, end or pass outside it.
    auto coordinate = [&] { return static_cast<int>(rng() % 50) - 5; };
    // Two clip rectangles, a 32-bit and a 16-bit bitmap, a pen that copies and one that inverts.
    HRGN clip = CreateRectRgn(2, 2, 20, 38);
    HRGN second = CreateRectRgn(22, 5, 38, 30);
    CombineRgn(clip, clip, second, RGN_OR);
    auto inside = [](int x, int y) { return (x >= 2 && x < 20 && y >= 2 && y < 38) || (x >= 22 && x < 38 && y >= 5 && y < 30); };
    for (int bits : { 32, 16 })
        for (int rop : { R2_COPYPEN, R2_XORPEN }) {
            TestBitmap b(40, 40, 0, bits);
            HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
            HGDIOBJ old_pen = SelectObject(b.dc, pen);
            SelectClipRgn(b.dc, clip);
            SetROP2(b.dc, rop);
            for (int round = 0; round < 200; ++round) {
                // Starts each round from zero, which the inverting pen needs: white over 0 gives
                // white, so both operations share one expected picture.
                std::memset(b.bits_ptr, 0, static_cast<size_t>(40 * 40 * bits / 8));
                // One segment, and a polyline that may cross itself: every pixel it covers is drawn once.
                const int n = round % 2 ? 2 : 5;
                std::vector<POINT> path(static_cast<size_t>(n));
                for (POINT& p : path) {
                    p.x = coordinate();
                    p.y = round % 7 == 0 ? path[0].y : coordinate(); // some rows and columns straight
                }
                if (round % 5 == 0)
                    path[1].x = path[0].x;
                std::set<std::pair<int, int>> want;
                // Each segment leaves out its end, but the next one starts there, so corners are
                // present and only the last point of the path may be missing.
                for (size_t i = 0; i + 1 < path.size(); ++i)
                    want.merge(Bresenham(path[i].x, path[i].y, path[i + 1].x, path[i + 1].y));
                if (n == 2) {
                    MoveToEx(b.dc, path[0].x, path[0].y, nullptr);
                    LineTo(b.dc, path[1].x, path[1].y);
                } else {
                    Polyline(b.dc, path.data(), n);
                }
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 40; ++x) {
                        bool lit = inside(x, y) && want.count({ x, y });
                        // Read as stored: GetPixel sees nothing outside the clip.
                        std::uint32_t white = bits == 32 ? 0xFFFFFF : 0x7FFF;
                        // A 16-bit pixel is read as the word in memory, where white in 5-5-5 is
                        // 0x7FFF. A row of 40 words is 80 bytes and needs no padding.
                        std::uint32_t stored = bits == 32 ? b.at(x, y) : static_cast<const std::uint16_t*>(b.bits_ptr)[y * 40 + x];
                        ASSERT_EQ(stored, lit ? white : 0u)
                            << bits << " bits, operation " << rop << ", round " << round << ", at " << x << "," << y;
                    }
            }
            SelectObject(b.dc, old_pen);
            DeleteObject(pen);
        }
    DeleteObject(second);
    DeleteObject(clip);
}

TEST(Shapes, WidePensCoverTheirWidth)
{
    // Even and odd widths both matter, since an even pen cannot lie evenly about the line.
    for (int width : { 2, 3, 8 }) {
        TestBitmap b(40, 40, 0);
        HPEN pen = CreatePen(PS_SOLID, width, RGB(255, 255, 255));
        SelectObject(b.dc, pen);
        MoveToEx(b.dc, 10, 20, nullptr);
        LineTo(b.dc, 30, 20);
        // Counts the lit rows in column 20, halfway along the line and away from its round ends.
        int rows = 0;
        for (int y = 0; y < 40; ++y)
            rows += b.at(20, y) == 0xFFFFFF;
        EXPECT_EQ(rows, width) << width;
        // Round ends reach half the width past the end points.
        EXPECT_EQ(b.at(30 + (width - 1) / 2, 20 - (width % 2 ? 0 : 1)), 0xFFFFFFu) << width;
        // The first column past the round end: 32 for widths 2 and 3, 35 for width 8.
        EXPECT_EQ(b.at(31 + width / 2, 20), 0u) << width;
        SelectObject(b.dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
}

// An inverting pen shows double drawing, as a pixel drawn twice in one call would be back at its
// old colour. Two equal calls must restore all 30 x 30 = 900 pixels.
TEST(Shapes, XorPenDrawsEveryPixelOnceAndTwiceRestores)
{
    TestBitmap b(30, 30, 0x123456);
    HPEN pen = CreatePen(PS_SOLID, 5, RGB(255, 255, 255));
    SelectObject(b.dc, pen);
    SetROP2(b.dc, R2_XORPEN);
    POINT path[] = { { 5, 5 }, { 25, 5 }, { 25, 25 }, { 5, 12 } };
    Polyline(b.dc, path, 4);
    EXPECT_EQ(b.at(25, 5), 0x123456u ^ 0xFFFFFFu); // the shared corner is drawn once
    Polyline(b.dc, path, 4);
    EXPECT_EQ(b.count(0x123456), 900);
    // R2_NOT inverts the destination and takes no notice of the pen's colour.
    SetROP2(b.dc, R2_NOT);
    MoveToEx(b.dc, 0, 0, nullptr);
    LineTo(b.dc, 1, 0);
    EXPECT_EQ(b.at(0, 0), 0x123456u ^ 0xFFFFFFu);
    SelectObject(b.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(Shapes, RectangleOutlineAndInterior)
{
    TestBitmap b(12, 12, 0);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(b.dc, brush);
    SelectObject(b.dc, pen);
    // Right and bottom are left out, so the shape takes columns 1 to 5 and rows 1 to 4: 14 pixels
    // of outline around an interior of 3 x 2.
    Rectangle(b.dc, 1, 1, 6, 5);
    EXPECT_EQ(b.count(0xFF0000), 2 * 5 + 2 * 2); // outline of 5 x 4
    EXPECT_EQ(b.count(0x0000FF), 3 * 2);
    EXPECT_EQ(b.at(5, 4), 0xFF0000u);
    EXPECT_EQ(b.at(6, 4), 0u);
    // Without a pen the rectangle is one pixel smaller at right and bottom.
    SelectObject(b.dc, GetStockObject(NULL_PEN));
    // Fills columns and rows 7 to 8 only, so (9, 9), which a pen would have reached, stays empty.
    Rectangle(b.dc, 7, 7, 10, 10);
    EXPECT_EQ(b.at(8, 8), 0x0000FFu);
    EXPECT_EQ(b.at(9, 9), 0u);
    SelectObject(b.dc, GetStockObject(BLACK_PEN));
    SelectObject(b.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

// The box from (5, 5) to (35, 25) sits in the middle of a 40 x 30 bitmap, so mirroring the shape
// is the same as mirroring the bitmap: column 39 - x and row 29 - y.
TEST(Shapes, EllipseAndRoundRectStayInsideTheirBoxAndAreSymmetric)
{
    TestBitmap b(40, 30, 0);
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    SelectObject(b.dc, brush);
    Ellipse(b.dc, 5, 5, 35, 25);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The outline is black on black, so this sees just the green interior.
            bool drawn = b.at(x, y) != 0;
            if (x < 5 || x >= 35 || y < 5 || y >= 25) {
                EXPECT_FALSE(drawn) << x << "," << y;
            }
            EXPECT_EQ(drawn, b.at(39 - x, y) != 0) << "mirror " << x << "," << y;
            EXPECT_EQ(drawn, b.at(x, 29 - y) != 0) << "flip " << x << "," << y;
        }
    EXPECT_EQ(b.at(5, 15), 0u);      // the outline is the black pen
    EXPECT_EQ(b.at(20, 5), 0u);
    EXPECT_EQ(b.at(20, 15), 0x00FF00u);
    EXPECT_EQ(b.at(6, 6), 0u);       // outside the curve, near the corner

    // White this time, so that the black outline can be told from the background.
    TestBitmap r(20, 20, 0xFFFFFF);
    SelectObject(r.dc, brush);
    // The last two values are the width and height of the corner ellipse, so each corner takes 5
    // pixels and the middle of each side is straight.
    RoundRect(r.dc, 0, 0, 20, 20, 10, 10);
    EXPECT_EQ(r.at(0, 0), 0xFFFFFFu); // corners cut
    EXPECT_EQ(r.at(19, 19), 0xFFFFFFu);
    EXPECT_EQ(r.at(10, 0), 0u);       // straight edges are the pen
    EXPECT_EQ(r.at(0, 10), 0u);
    EXPECT_EQ(r.at(10, 10), 0x00FF00u);
    SelectObject(b.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(r.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(Shapes, PolygonFillsInsideItsOutline)
{
    TestBitmap b(20, 20, 0);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(b.dc, brush);
    // Without a pen the count below is the fill alone.
    SelectObject(b.dc, GetStockObject(NULL_PEN));
    POINT tri[] = { { 0, 0 }, { 10, 0 }, { 0, 10 } };
    Polygon(b.dc, tri, 3);
    EXPECT_EQ(b.at(1, 1), 0x0000FFu);
    EXPECT_EQ(b.at(8, 8), 0u);
    // Row y is filled from column 0 for 10 - y pixels, and 10 + 9 + ... + 1 = 55.
    EXPECT_EQ(b.count(0x0000FF), 55); // rows of 10, 9, ... 1 pixels
    SelectObject(b.dc, GetStockObject(BLACK_PEN));
    SelectObject(b.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}
