// Which points of a curve get a number or an icon, and where a number goes:
// the grouping rules, the line crossings and the candidate positions.
#include "WeatherTestSupport.h"

#include "weather/GraphBitmap.h"
#include "weather/GraphPlacement.h"

#include <vector>

namespace {

// A plain copy of a CGraphGroup that can be compared and printed. View turns the groups a builder
// produced into a list of these, and the tests compare the whole list at once, so kind, allowed
// positions, point numbers and the order of the groups all count.
struct GroupView {
    int kind;
    int positions;
    std::vector<int> indices;
    bool operator==(const GroupView&) const = default;
};

// googletest uses this to print both lists when a comparison fails.
std::ostream& operator<<(std::ostream& out, const GroupView& g)
{
    out << "{kind " << g.kind << ", positions " << g.positions << ", [";
    for (int i : g.indices)
        out << i << " ";
    return out << "]}";
}

// The groups that hold points (the curve rule also keeps empty runs, which show nothing).
std::vector<GroupView> View(const CPtrVector<CGraphGroup>& groups)
{
    std::vector<GroupView> out;
    for (int i = 0; i < groups.GetCount(); ++i) {
        const CGraphGroup* g = groups.GetAt(i);
        // Dropped, so the expected lists needn't name runs without points; a test can't see from
        // View whether there were such runs.
        if (g->m_indices.GetCount() == 0)
            continue;
        GroupView v { g->m_nKind, g->m_nPositions, {} };
        for (int k = 0; k < g->m_indices.GetCount(); ++k)
            v.indices.push_back(g->m_indices.GetAt(k));
        out.push_back(v);
    }
    return out;
}

// The place in the list becomes the point's index and the number its value. All points get the
// same text, since grouping goes by the values.
void Curve(CGraphSeries& s, const std::vector<int>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        s.AddTextPoint(static_cast<int>(i), values[i], u"1");
}

// Both ends are included: Range(1, 9) has nine numbers.
std::vector<int> Range(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

// A white 16-bit bitmap in a memory context with the origin at its bottom-left.
class Canvas {
public:
    Canvas(int width, int height) : m_width(width), m_height(height)
    {
        m_dc.CreateCompatibleDC(nullptr);
        CreateGraphBitmap(m_bitmap, width, height);
        // The previous bitmap is kept, because the destructor has to select it again.
        m_old = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, width, height, 0xFFFFFF);
        // Moves row 0 to the bottom edge, so that the visible rows are negative: on a canvas 100
        // high, row -48 is the 48th from the bottom.
        m_dc.SetViewportOrg(0, height);
    }
    // Runs before the members are destroyed, so m_bitmap is no longer selected in m_dc when it is
    // deleted.
    ~Canvas() { m_dc.SelectObject(m_old); }
    CDC* dc() { return &m_dc; }
    // The top is m_height and the bottom 0: the plot is given in heights that grow upwards, the
    // reverse in sign of the rows used for drawing.
    RECT plot() const { return RECT { 0, m_height, m_width, 0 }; }
    // Pixel at drawing coordinates.
    COLORREF at(int x, int y) const { return m_dc.GetPixel(x, y); }

private:
    int m_width, m_height;
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old;
};

// For the tests that draw: they need the fonts in g_weatherData, while those on lines, boxes and
// groups need no set-up.
class PlacementTest : public WeatherTest { };

}

// Lines are given in heights and edges in rows, so the signs differ: the diagonal y = x passes x
// 50 at height 50, which is row -50. An edge from -60 to -40 is therefore crossed there and one
// from -49 to -40 is not.
TEST(GraphLine, CrossingsOfBoxEdges)
{
    struct {
        int x1, y1, x2, y2;
        bool vertical; // else horizontal edge
        int a, b, c;   // vertical: x, rows a..b; horizontal: columns a..b, row c
        bool crosses;
    } cases[] = {
        // A rising diagonal y = x from (0, 0) to (100, 100); rows are -y.
        { 0, 0, 100, 100, true, 50, -60, -40, true },
        { 0, 0, 100, 100, true, 50, -49, -40, false },
        { 0, 0, 100, 100, true, 50, -50, -50, true }, // inclusive
        { 0, 0, 100, 100, true, 101, -200, 200, false }, // beyond its end
        { 0, 0, 100, 100, false, 40, 60, -50, true },
        { 0, 0, 100, 100, false, 51, 60, -50, false },
        { 0, 0, 100, 100, false, 40, 60, 10, false }, // below its start
        // Horizontal at y 20.
        { 10, 20, 90, 20, false, 0, 10, -20, true },
        { 10, 20, 90, 20, false, 0, 9, -20, false },
        { 10, 20, 90, 20, false, 50, 60, -21, false },
        { 10, 20, 90, 20, true, 50, -30, -20, true },
        // Vertical at x 40 from y 10 to 30.
        { 40, 10, 40, 30, true, 40, -35, -30, true },
        { 40, 10, 40, 30, true, 40, -9, 0, false },
        { 40, 10, 40, 30, true, 41, -35, -5, false },
        { 40, 10, 40, 30, false, 30, 50, -15, true },
        { 40, 10, 40, 30, false, 41, 50, -15, false },
        // A falling line, edges given in either order.
        { 0, 100, 100, 0, true, 25, -70, -80, true },
        { 0, 100, 100, 0, false, 30, 20, -75, true },
    };
    int n = 0;
    for (const auto& c : cases) {
        CGraphLine line(c.x1, c.y1, c.x2, c.y2);
        // The last three numbers change meaning with the direction: for a vertical edge the first
        // is its column, for a horizontal one the last is its row.
        bool got = c.vertical ? line.CrossesVertical(c.a, c.b, c.c) : line.CrossesHorizontal(c.a, c.b, c.c);
        EXPECT_EQ(got, c.crosses) << "case " << n;
        ++n;
    }
}

TEST(GraphBox, OverlapsAndCrossings)
{
    CGraphBox box(10, -30, 20, 10); // columns 10..29, rows -30..-21
    // Shares just the pixel in column 29, row -21; the next two boxes begin one column or one row
    // further and don't touch.
    EXPECT_TRUE(box.Overlaps(CGraphBox(29, -21, 5, 5)));
    EXPECT_FALSE(box.Overlaps(CGraphBox(30, -30, 5, 5)));
    EXPECT_FALSE(box.Overlaps(CGraphBox(10, -20, 5, 5)));
    CPtrVector<CGraphBox> boxes;
    boxes.Add(std::make_unique<CGraphBox>(100, 100, 1, 1));
    EXPECT_FALSE(box.OverlapsAny(boxes));
    // Columns 0 to 10 and rows -40 to -30, so it meets the box in one corner pixel. The far box
    // added first shows that the search goes on past a miss.
    boxes.Add(std::make_unique<CGraphBox>(0, -40, 11, 11));
    EXPECT_TRUE(box.OverlapsAny(boxes));

    CPtrVector<CGraphLine> lines;
    // Ends at column 5, left of the box, which begins at column 10.
    lines.Add(std::make_unique<CGraphLine>(0, 0, 5, 5));
    EXPECT_FALSE(box.CrossesAnyLine(lines));
    lines.Add(std::make_unique<CGraphLine>(0, 25, 50, 25)); // through the middle, y 25 = row -25
    EXPECT_TRUE(box.CrossesAnyLine(lines));
}

TEST(GraphGroups, FlatCurveGetsARunEveryNinePoints)
{
    CGraphSeries s;
    Curve(s, std::vector<int>(31, 40));
    CPtrVector<CGraphGroup> groups;
    BuildGroups(s, groups, true, false);
    // The two end points stand alone, which leaves points 1 to 29. Runs of at most nine split them
    // into 9, 9, 9 and 2.
    std::vector<GroupView> expected = {
        { k_nGroupEndPoint, 7, { 0 } },
        { k_nGroupContinued, 3, Range(1, 9) },
        { k_nGroupContinued, 3, Range(10, 18) },
        { k_nGroupContinued, 3, Range(19, 27) },
        { k_nGroupContinued, 3, Range(28, 29) },
        { k_nGroupEndPoint, 11, { 30 } },
    };
    EXPECT_EQ(View(groups), expected);
}

TEST(GraphGroups, TurningPointsOnlyAboveAMaximumAndBelowAMinimum)
{
    CGraphSeries s;
    // Climbs to a level top at points 2 and 3, falls to a low at 5 and climbs again. The two equal
    // points of the top form one turning point, and the points on the slopes get a group each.
    Curve(s, { 10, 20, 30, 30, 20, 10, 20, 30 });
    CPtrVector<CGraphGroup> groups;
    BuildCurveGroups(s, groups);
    std::vector<GroupView> expected = {
        { k_nGroupEndPoint, 7, { 0 } },
        { k_nGroupNewValue, 3, { 1 } },
        { k_nGroupTurningPoint, k_nPlaceAbove, { 2, 3 } },
        { k_nGroupNewValue, 3, { 4 } },
        { k_nGroupTurningPoint, k_nPlaceBelow, { 5 } },
        { k_nGroupNewValue, 3, { 6 } },
        { k_nGroupEndPoint, 11, { 7 } },
    };
    EXPECT_EQ(View(groups), expected);

    CGraphSeries one;
    // A single point is both first and last, but must get one group, not two.
    Curve(one, { 5 });
    CPtrVector<CGraphGroup> single;
    BuildCurveGroups(one, single);
    EXPECT_EQ(View(single), (std::vector<GroupView> { { k_nGroupEndPoint, 7, { 0 } } }));
    CGraphSeries none;
    CPtrVector<CGraphGroup> empty;
    BuildCurveGroups(none, empty);
    // Neither builder may assume a first or last point; with no points the list stays empty.
    BuildIconGroups(none, empty, true);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(GraphGroups, IconGroups)
{
    auto icons = [](CGraphSeries& s, const std::vector<int>& numbers) {
        for (size_t i = 0; i < numbers.size(); ++i)
            s.AddIconPoint(static_cast<int>(i), 10, numbers[i]);
    };
    CGraphSeries equal;
    icons(equal, { 3, 3, 3, 5, 5 });
    CPtrVector<CGraphGroup> grouped;
    // With false, neighbours with the same icon share a group. The last point comes first in a
    // group of its own and appears again in its run, so point 4 is listed twice.
    BuildIconGroups(equal, grouped, false);
    EXPECT_EQ(View(grouped), (std::vector<GroupView> {
                                 { k_nGroupEndPoint, 12, { 4 } },
                                 { k_nGroupEndPoint, 15, { 0, 1, 2 } },
                                 { k_nGroupEndPoint, 15, { 3, 4 } },
                             }));
    CPtrVector<CGraphGroup> every;
    // Here equal neighbours aren't joined: each point gets its own group, with the last one in
    // front as before.
    BuildGroups(equal, every, false, true);
    EXPECT_EQ(View(every), (std::vector<GroupView> {
                               { k_nGroupEndPoint, 12, { 4 } },
                               { k_nGroupEndPoint, 15, { 0 } },
                               { k_nGroupNewValue, 15, { 1 } },
                               { k_nGroupNewValue, 15, { 2 } },
                               { k_nGroupNewValue, 15, { 3 } },
                               { k_nGroupEndPoint, 15, { 4 } },
                           }));
    CGraphSeries long_run;
    // Eleven equal icons pass the limit of nine, so the run splits into points 0 to 8 and 9 to 10.
    icons(long_run, std::vector<int>(11, 7));
    CPtrVector<CGraphGroup> split;
    BuildIconGroups(long_run, split, false);
    EXPECT_EQ(View(split), (std::vector<GroupView> {
                               { k_nGroupEndPoint, 12, { 10 } },
                               { k_nGroupEndPoint, 15, Range(0, 8) },
                               { k_nGroupEndPoint, 15, { 9, 10 } },
                           }));
    CGraphSeries unknown_first;
    // When the first point has no icon (-1), just the group of the last point is built, even
    // though points 1 and 2 have one.
    icons(unknown_first, { -1, 4, 4 });
    CPtrVector<CGraphGroup> only_last;
    BuildIconGroups(unknown_first, only_last, true);
    EXPECT_EQ(View(only_last), (std::vector<GroupView> { { k_nGroupEndPoint, 12, { 2 } } }));
}

TEST_F(PlacementTest, NumbersTakeTheFirstFreePosition)
{
    Canvas canvas(200, 100);
    HGDIOBJ old = canvas.dc()->SelectObject(g_weatherData.m_hFontBold);
    // Measured in the bold font, so that the expected places follow the real size of the text
    // instead of fixed numbers.
    CSize size = canvas.dc()->GetTextExtent(u"12");
    canvas.dc()->SelectObject(old);
    int w = size.cx, h = size.cy;

    // Above, the number's top is at -py - h - 5; below, it is at -py + 6. In the second case the
    // box covers rows -60 to -57, inside the place above the point at height 50, so the number
    // goes to row -44. In the third, a point at height 96 leaves no room under the canvas top at
    // 100.
    struct {
        int px, py;              // the point's pixels
        int positions;
        std::vector<CGraphBox> placed; // boxes already there
        bool number;
        int x, y; // where the number goes
    } cases[] = {
        { 100, 50, 3, {}, true, 100 - w / 2, -50 - h - 5 },
        { 100, 50, 3, { CGraphBox(95, -60, 10, 4) }, true, 100 - w / 2, -50 + 6 }, // above taken
        { 100, 96, 3, {}, true, 100 - w / 2, -96 + 6 },                              // above sticks out of the top
        { 100, 4, k_nPlaceAbove, { CGraphBox(80, -50, 40, 45) }, false, 0, 0 },        // a maximum with its place taken
        { 3, 50, 7, {}, false, 0, 0 }, // every allowed position sticks out on the left
        { 197, 50, 11, { CGraphBox(150, -100, 50, 100) }, false, 0, 0 },
        { 20, 50, k_nPlaceLeft, {}, true, 20 - w - 6, -50 - h / 2 },
        { 100, 50, 15, { CGraphBox(95, -80, 10, 60) }, true, 100 - w - 6, -50 - h - 5 },
    };
    // The point at column 3 needs this: a number centred there sticks out on the left only if half
    // its width is more than 3.
    ASSERT_GT(w / 2, 3);
    int n = 0;
    for (auto& c : cases) {
        CGraphSeries s;
        CGraphPoint* p = s.AddTextPoint(0, 0, u"12");
        p->m_nPx = c.px;
        p->m_nPy = c.py;
        s.m_crColor = 0x0000FF;
        CPtrVector<CGraphGroup> groups;
        BuildCurveGroups(s, groups);
        // A lone point gets the positions of a first point; each case replaces them with those it
        // wants to try.
        groups.GetAt(0)->m_nPositions = c.positions;
        CPtrVector<CGraphBox> boxes;
        // Copied into the list that PlaceValueLabels both avoids and extends, so a new number is
        // the last entry.
        for (const CGraphBox& b : c.placed)
            boxes.Add(std::make_unique<CGraphBox>(b));
        CPtrVector<CGraphLine> lines;
        PlaceValueLabels(canvas.dc(), groups, lines, boxes, canvas.plot(), false);
        int added = boxes.GetCount() - static_cast<int>(c.placed.size());
        EXPECT_EQ(added, c.number ? 1 : 0) << "case " << n;
        // Without a new box the last entry would be one that the case had put there itself.
        if (c.number && added == 1) {
            const CGraphBox* b = boxes.GetAt(boxes.GetCount() - 1);
            EXPECT_EQ(b->m_nX, c.x) << "case " << n;
            EXPECT_EQ(b->m_nY, c.y) << "case " << n;
            EXPECT_EQ(b->m_nWidth, w);
            EXPECT_EQ(b->m_nHeight, h);
        }
        ++n;
    }
}

TEST_F(PlacementTest, CurvesAreAvoidedAndTheNextPointOfAGroupIsTried)
{
    Canvas canvas(300, 120);
    // A flat run at y 60 whose first point has a curve just above and below it.
    CGraphSeries s;
    Curve(s, std::vector<int>(12, 60));
    for (int i = 0; i < s.m_points.GetCount(); ++i) {
        // Point i lies at column 20 + 20 * i, so point 1 is at 40 and point 2 at 60.
        s.m_points.GetAt(i)->m_nPx = 20 + 20 * i;
        s.m_points.GetAt(i)->m_nPy = 60;
    }
    s.m_crColor = 0x0000FF;
    CPtrVector<CGraphGroup> groups;
    BuildCurveGroups(s, groups);
    CPtrVector<CGraphLine> lines;
    // A steep line through the area above and below point 1 only.
    lines.Add(std::make_unique<CGraphLine>(40, 0, 41, 120));
    CPtrVector<CGraphBox> boxes;
    PlaceValueLabels(canvas.dc(), groups, lines, boxes, canvas.plot(), false);
    // The run of points 1..9 is numbered at point 2, not 1.
    bool at_point_one = false, at_point_two = false;
    for (int i = 0; i < boxes.GetCount(); ++i) {
        const CGraphBox* b = boxes.GetAt(i);
        // A box doesn't say which point it belongs to, but its middle column does.
        int centre = b->m_nX + b->m_nWidth / 2;
        at_point_one |= std::abs(centre - 40) <= 1;
        at_point_two |= std::abs(centre - 60) <= 1;
    }
    EXPECT_FALSE(at_point_one);
    EXPECT_TRUE(at_point_two);
    // The numbers are drawn in the curve's colour inside their boxes.
    int red = 0;
    for (int i = 0; i < boxes.GetCount(); ++i) {
        // Compared through GraphColour, because the bitmap may not hold the 24-bit colour exactly.
        const CGraphBox* b = boxes.GetAt(i);
        for (int y = b->m_nY; y < b->m_nY + b->m_nHeight; ++y)
            for (int x = b->m_nX; x < b->m_nX + b->m_nWidth; ++x)
                red += canvas.at(x, y) == GraphColour(0x0000FF);
    }
    EXPECT_GT(red, 0);

    // In the hourly graph only the end points and turning points are numbered.
    Canvas hourly(300, 120);
    CPtrVector<CGraphBox> hourly_boxes;
    CPtrVector<CGraphLine> none;
    PlaceValueLabels(hourly.dc(), groups, none, hourly_boxes, hourly.plot(), true);
    // Points 0 and 11. A level curve has no turning points, and the runs between the ends get no
    // number here.
    EXPECT_EQ(hourly_boxes.GetCount(), 2);
}

TEST_F(PlacementTest, IconsAreCentredOnTheirPointsAndNumbersAvoidThem)
{
    Canvas canvas(200, 100);
    // A strip of two 16 by 16 arrows: 0 black, 1 the key colour with a green centre.
    CDC strip_dc;
    strip_dc.CreateCompatibleDC(nullptr);
    CBitmap strip;
    CreateGraphBitmap(strip, 32, 16);
    CBitmap* old = strip_dc.SelectObject(&strip);
    strip_dc.FillSolidRect(0, 0, 16, 16, 0x000000);
    strip_dc.FillSolidRect(16, 0, 16, 16, k_crIconKey);
    // Lies 6 to 9 pixels into the second arrow in both directions, so the pixel at offset 7, 7
    // checked below is green.
    strip_dc.FillSolidRect(22, 6, 4, 4, 0x00FF00);
    // A bitmap can be selected into one device context at a time, so the strip is released before
    // the drawing code gets it.
    strip_dc.SelectObject(old);

    CGraphSeries wind;
    wind.AddIconPoint(0, 0, 1);
    wind.AddIconPoint(1, 0, 7); // beyond the strip
    wind.m_points.GetAt(0)->m_nPx = 50;
    wind.m_points.GetAt(0)->m_nPy = 40;
    wind.m_points.GetAt(1)->m_nPx = 150;
    wind.m_points.GetAt(1)->m_nPy = 40;
    CPtrVector<CGraphGroup> groups;
    BuildIconGroups(wind, groups, true); // the last point's group and its own: drawn twice
    CPtrVector<CGraphBox> boxes;
    DrawGroupIcons(canvas.dc(), groups, boxes, true, &strip);
    // Three groups give three boxes, in the order last point, point 0, last point. Icon 7 isn't in
    // the strip but still gets its boxes. Half of 16 is taken off the point on each axis: 150 - 8
    // = 142, 50 - 8 = 42 and -40 - 8 = -48.
    ASSERT_EQ(boxes.GetCount(), 3);
    EXPECT_EQ(boxes.GetAt(0)->m_nX, 142);
    EXPECT_EQ(boxes.GetAt(0)->m_nY, -48);
    EXPECT_EQ(boxes.GetAt(1)->m_nX, 42);
    EXPECT_EQ(canvas.at(42 + 7, -48 + 7), GraphColour(0x00FF00));  // the arrow's centre
    EXPECT_EQ(canvas.at(42, -48), 0xFFFFFFu);          // key colour left transparent
    EXPECT_EQ(canvas.at(150, -40), 0xFFFFFFu);         // icon 7 draws nothing
    // Marked as done even where the icon had nothing to draw.
    for (int i = 0; i < groups.GetCount(); ++i)
        EXPECT_TRUE(groups.GetAt(i)->m_bDone);

    // A number at the first icon's point goes around the icon.
    CGraphSeries temp;
    temp.AddTextPoint(0, 0, u"8");
    temp.m_points.GetAt(0)->m_nPx = 50;
    // The arrow covers rows -48 to -33. A number above this point would end at row -34 and so
    // overlap it, which leaves the place below, at -28 + 6.
    temp.m_points.GetAt(0)->m_nPy = 28; // above, its number would cover the arrow
    CPtrVector<CGraphGroup> numbers;
    BuildCurveGroups(temp, numbers);
    CPtrVector<CGraphLine> lines;
    // Takes the list that already holds the icons' boxes; this is how numbers keep clear of icons,
    // so the icons must be drawn first.
    PlaceValueLabels(canvas.dc(), numbers, lines, boxes, canvas.plot(), false);
    ASSERT_EQ(boxes.GetCount(), 4);
    EXPECT_FALSE(boxes.GetAt(3)->Overlaps(*boxes.GetAt(1)));
    EXPECT_EQ(boxes.GetAt(3)->m_nY, -28 + 6);
}
