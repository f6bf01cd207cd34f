// The graph's series and scales: bounds, ranges, the value and date mappings,
// the ticks of the vertical axes, and the degenerate inputs that must not
// divide by zero.
#include "WeatherTestSupport.h"

#include "weather/GraphBitmap.h"
#include "weather/GraphScale.h"

#include <vector>

namespace {

// Collects ticks by starting at FirstTick and adding TickStep while the value stays within m_nMax,
// so the step must be positive or the loop would not end.
std::vector<int> Ticks(int min, int max, int divisions)
{
    CGraphScaleY scale;
    scale.Init(17, 200, divisions);
    scale.SetFixedRange(min, max);
    std::vector<int> ticks;
    for (int t = scale.FirstTick(); t <= scale.m_nMax; t += scale.TickStep())
        ticks.push_back(t);
    return ticks;
}

// The end value is included only when the steps land on it exactly, as they do in every call
// below.
std::vector<int> Seq(int from, int to, int step)
{
    std::vector<int> out;
    for (int v = from; v <= to; v += step)
        out.push_back(v);
    return out;
}

}

TEST(GraphSeries, BoundsFollowThePoints)
{
    CGraphSeries s;
    EXPECT_TRUE(s.IsEmpty());
    // The first point has to replace the zero bounds of an empty series, not widen them: otherwise
    // the lowest x would be 0 instead of 5, and the highest y 0 instead of -30.
    s.AddTextPoint(5, -30, u"-3");
    EXPECT_EQ(s.m_nMinX, 5);
    EXPECT_EQ(s.m_nMaxX, 5);
    EXPECT_EQ(s.m_nMinY, -30);
    EXPECT_EQ(s.m_nMaxY, -30);
    EXPECT_EQ(s.m_points.GetAt(0)->m_nIcon, -1);
    s.AddIconPoint(2, 70, 12);
    s.AddIconPoint(9, 10, 3);
    EXPECT_EQ(s.m_nMinX, 2);
    EXPECT_EQ(s.m_nMaxX, 9);
    EXPECT_EQ(s.m_nMinY, -30);
    EXPECT_EQ(s.m_nMaxY, 70);
    EXPECT_EQ(s.m_points.GetAt(2)->m_nIcon, 3);
    EXPECT_TRUE(s.m_points.GetAt(2)->m_strText.IsEmpty());
    s.Clear();
    EXPECT_TRUE(s.IsEmpty());
    // The OR is 0 only if all four bounds are 0; a leftover negative bound would show too.
    EXPECT_EQ(s.m_nMinX | s.m_nMaxX | s.m_nMinY | s.m_nMaxY, 0);
}

TEST(GraphScale, VerticalRangeInWholeUnits)
{
    // Points hold tenths, the range whole units. Expected values are cut towards zero, and a high
    // with a remainder goes up by one: 456 gives 46 and 30 gives 3, while -15 gives -1 as a low
    // but 0 as a high.
    struct {
        std::vector<int> tenths;
        int low, high;
    } cases[] = {
        { { 123, 456 }, 12, 46 },
        { { -15, 30 }, -1, 3 },
        { { -40, -15 }, -4, 0 },
        { { 0 }, 0, 0 },
    };
    for (const auto& c : cases) {
        CGraphSeries s;
        for (int v : c.tenths)
            s.AddPoint(1, v);
        CGraphScaleY scale;
        // No case expects 99, so GetRange has to write both results to pass.
        int low = 99, high = 99;
        scale.GetRange(s, low, high);
        EXPECT_EQ(low, c.low) << c.tenths.front();
        EXPECT_EQ(high, c.high) << c.tenths.front();
    }
}

TEST(GraphScale, TicksOfARange)
{
    EXPECT_EQ(Ticks(0, 100, 10), Seq(0, 100, 10));
    // Ticks are multiples of the step, not offsets from the minimum. Here 15 units over 6
    // divisions give a step of 2, and the last tick is 26 because 28 is past the end. In the next
    // case the first multiple of 2 from -7 up is -6.
    EXPECT_EQ(Ticks(12, 27, 6), Seq(12, 26, 2));
    EXPECT_EQ(Ticks(-7, 5, 6), Seq(-6, 4, 2));
    // 3 units over 6 divisions would give a step of 0 in whole numbers; the step must be at least
    // 1.
    EXPECT_EQ(Ticks(0, 3, 6), Seq(0, 3, 1));
    EXPECT_EQ(Ticks(-30, -1, 5), Seq(-30, -5, 5));
}

TEST(GraphScale, AutoRangeMapsEveryPointOfItsSeries)
{
    CGraphSeries low, high;
    low.AddTextPoint(18, 40, u"4");   // 4.0
    low.AddTextPoint(42, -15, u"-2"); // -1.5
    high.AddTextPoint(18, 123, u"12");
    CGraphScaleY y;
    y.Init(17, 117, 6);
    // Both series share one range: the low end comes from -1.5, cut to -1, and the high end from
    // 12.3, raised to 13.
    y.AddSeries(&low);
    y.AddSeries(&high);
    EXPECT_TRUE(y.m_bHasData);
    EXPECT_EQ(y.m_nDataMin, -1);
    EXPECT_EQ(y.m_nDataMax, 13);
    y.SetAutoRange(false);
    EXPECT_EQ(y.m_nMin, -1);
    EXPECT_EQ(y.m_nMax, 13);
    // Pixel = ((tenths x slope + 5) x 0.1 + offset), slope 100/14 pixels per unit.
    double slope = 100.0 / 14;
    // The offset is 17 minus the minimum times the slope, and the minimum is -1. The point at -1.5
    // lies below that minimum, so it maps to pixel 13, just under the range's start at 17.
    double offset = 17 + slope;
    EXPECT_EQ(low.m_points.GetAt(0)->m_nPy, static_cast<int>((40 * slope + 5) * 0.1 + offset));
    EXPECT_EQ(low.m_points.GetAt(1)->m_nPy, static_cast<int>((-15 * slope + 5) * 0.1 + offset));
    EXPECT_EQ(high.m_points.GetAt(0)->m_nPy, static_cast<int>((123 * slope + 5) * 0.1 + offset));

    y.SetAutoRange(true); // zero is inside already
    EXPECT_EQ(y.m_nMin, -1);
    // A range that starts at 12 is stretched down to 0 when the argument is true.
    CGraphScaleY positive;
    positive.Init(17, 117, 6);
    positive.AddSeries(&high);
    positive.SetAutoRange(true);
    EXPECT_EQ(positive.m_nMin, 0);
    EXPECT_EQ(positive.m_nMax, 13);

    CGraphScaleX x;
    x.Init(35, 865, 0);
    x.AddSeries(&low);
    x.AddSeries(&high);
    x.SetAutoRange(false);
    EXPECT_EQ(low.m_points.GetAt(0)->m_nPx, 35);
    EXPECT_EQ(low.m_points.GetAt(1)->m_nPx, 865);
}

TEST(GraphScale, DegenerateRangesStayFinite)
{
    // All values equal, zero not included: one unit upwards.
    CGraphSeries flat;
    for (int i = 1; i <= 5; ++i)
        flat.AddPoint(i, 70);
    CGraphScaleY y;
    y.Init(17, 217, 6);
    y.AddSeries(&flat);
    y.SetAutoRange(false);
    EXPECT_EQ(y.m_nMin, 7);
    EXPECT_EQ(y.m_nMax, 8);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(flat.m_points.GetAt(i)->m_nPy, 17) << i; // (700 x 200 + 5) x 0.1 + 17 - 7 x 200

    // An empty series widens nothing and maps nothing; with no data at all the range is 0 to 1.
    CGraphSeries empty;
    CGraphScaleY only_empty;
    only_empty.Init(17, 217, 6);
    only_empty.AddSeries(&empty);
    // The zero bounds of an empty series must not count as data; in the mixed scale below they
    // would pull the minimum from 7 down to 0.
    EXPECT_FALSE(only_empty.m_bHasData);
    only_empty.SetAutoRange(false);
    EXPECT_EQ(only_empty.m_nMin, 0);
    EXPECT_EQ(only_empty.m_nMax, 1);
    CGraphScaleY mixed;
    mixed.Init(17, 217, 6);
    mixed.AddSeries(&empty);
    mixed.AddSeries(&flat);
    EXPECT_EQ(mixed.m_nDataMin, 7);
    EXPECT_EQ(mixed.m_nDataMax, 7);

    // One point on the horizontal scale.
    CGraphSeries one;
    one.AddPoint(3, 0);
    CGraphScaleX x;
    x.Init(35, 469, 0);
    x.AddSeries(&one);
    x.SetAutoRange(false);
    // The range is widened from 3 to 4, so the single point sits at its start, the first pixel.
    EXPECT_EQ(one.m_points.GetAt(0)->m_nPx, 35);
    EXPECT_EQ(x.m_nMax, 4);
}

TEST(GraphScale, DatesMapOntoThePixelRange)
{
    CGraphScaleX x;
    x.Init(35, 865, 0);
    COleDateTime start(2026, 12, 19, 12, 0, 0);
    COleDateTime end(2026, 12, 29, 0, 0, 0);
    x.SetDateRange(start, end);
    EXPECT_EQ(x.DateToPixel(start), 35);
    EXPECT_EQ(x.DateToPixel(end), 865);
    // The span is 820800 seconds and mid lies 243000 seconds in, which gives 280.7 and so pixel
    // 280.
    long long span = 9 * 86400 + 12 * 3600;
    COleDateTime mid(2026, 12, 22, 7, 30, 0);
    long long along = (2 * 86400 + 19 * 3600 + 30 * 60);
    EXPECT_EQ(x.DateToPixel(mid), static_cast<int>(830.0 / span * along + 35));
    // Dates outside the range are extrapolated, not clamped to the end pixels.
    EXPECT_LT(x.DateToPixel(COleDateTime(2026, 12, 19, 0, 0, 0)), 35);
    EXPECT_GT(x.DateToPixel(COleDateTime(2026, 12, 30, 0, 0, 0)), 865);

    // No span at all: every date on the first pixel, no division by zero.
    x.SetDateRange(start, start);
    EXPECT_EQ(x.DateToPixel(mid), 35);
    EXPECT_EQ(x.DateToPixel(start), 35);
}

TEST(GraphScale, ClearForgetsTheSeriesButKeepsThePixels)
{
    CGraphSeries s;
    s.AddPoint(1, 10);
    CGraphScaleY y;
    y.Init(17, 117, 6);
    y.AddSeries(&s);
    y.SetFixedRange(0, 100);
    EXPECT_TRUE(y.m_bFixed);
    // Clear also drops the fixed range, while the pixel range and divisions from Init remain for
    // the next series.
    y.Clear();
    EXPECT_FALSE(y.m_bFixed);
    EXPECT_FALSE(y.m_bHasData);
    EXPECT_EQ(y.m_series.GetCount(), 0);
    EXPECT_EQ(y.m_nPixelMin, 17);
    EXPECT_EQ(y.m_nPixelMax, 117);
    EXPECT_EQ(y.m_nDivisions, 6);
}

class AxisTest : public WeatherTest { };

TEST_F(AxisTest, TicksNumbersAndGridLinesAtTheirRows)
{
    const int height = 140;
    CBitmap pane;
    ASSERT_TRUE(CreateGraphBitmap(pane, 32, height));
    CBitmap graph_bitmap;
    ASSERT_TRUE(CreateGraphBitmap(graph_bitmap, 100, height));
    CDC graph;
    graph.CreateCompatibleDC(nullptr);
    CBitmap* old = graph.SelectObject(&graph_bitmap);
    graph.FillSolidRect(0, 0, 100, height, 0xFFFFFF);

    CGraphScaleY y;
    y.Init(17, height - 17, 10);
    y.SetFixedRange(0, 100);
    const COLORREF blue = 0xFF0000, grid = 0xCCCCFF;
    // DrawAxis gets the pane as a bitmap but the graph as a DC. The pane is selected into a DC
    // here only afterwards, since a GDI bitmap can be in just one DC at a time.
    y.DrawAxis(&pane, 30, blue, false, &graph, 100, grid);

    CDC p;
    p.CreateCompatibleDC(nullptr);
    CBitmap* old_pane = p.SelectObject(&pane);
    for (int t = 0; t <= 100; t += 10) {
        // Scale pixels count up from the bottom and bitmap rows down from the top, so value 0 at
        // pixel 17 is row 123.
        int row = height - static_cast<int>(t * y.m_dSlope + 17);
        EXPECT_EQ(p.GetPixel(26, row), GraphColour(blue)) << t;  // the tick mark
        if (t < 100) { // a line leaves out its last pixel
            EXPECT_EQ(p.GetPixel(30, row), GraphColour(blue)) << t;
        }
        // Ticks go left from the axis at column 30, so column 31 keeps the pane's background.
        EXPECT_EQ(p.GetPixel(31, row), GraphColour(0xCCFFFF)) << t;
        EXPECT_EQ(graph.GetPixel(50, row), GraphColour(grid)) << t;
    }
    // Above the scale's top end: no axis.
    EXPECT_EQ(p.GetPixel(30, 5), GraphColour(0xCCFFFF));
    // The numbers sit left of the ticks, in the axis colour.
    int ink = 0;
    // Stopping before column 25 keeps the tick marks, checked at column 26, out of the count.
    for (int x = 0; x < 25; ++x)
        for (int r = 0; r < height; ++r)
            ink += p.GetPixel(x, r) == GraphColour(blue);
    EXPECT_GT(ink, 20);
    p.SelectObject(old_pane);
    graph.SelectObject(old);
}
