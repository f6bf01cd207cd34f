// The graph window headless: a daily and an hourly graph of fixture forecasts,
// checked at computed pixels and against reviewed golden pictures in portrait
// and landscape; the panes, the drag and the degenerate forecasts. After a
// reviewed change of drawing:
//   SV_UPDATE_GOLDEN=1 build/asan/weather/weather_tests --gtest_filter='GraphWindow*'
// then look at every changed PNG before committing it.
#include "WeatherTestSupport.h"

#include "platform/gdi/FontAliases.h"
#include "platform/host/Screen.h"
#include "platform/shell/launch.h"
#include "platform/testkit/Golden.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"
#include "weather/ForecastAge.h"
#include "weather/GraphBitmap.h"
#include "weather/Resources.h"
#include "weather/WndGraph.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

const CString k_id = u"NBRT0003";

// The graph's parent: records the scroll positions the graph sends it.
class CParentWnd : public CWnd {
public:
    std::vector<int> m_scrolls;

    LRESULT OnGraphScrolled(WPARAM position, LPARAM)
    {
        m_scrolls.push_back(static_cast<int>(position));
        return 0;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_MESSAGE(WM_GRAPH_SCROLLED, &CParentWnd::OnGraphScrolled)
END_MESSAGE_MAP()

class GraphWindow : public WeatherTest {
protected:
    void SetUp() override
    {
        WeatherTest::SetUp();
        RegisterResources();
        platform::clear_launch_requests();
        g_weatherData.m_settings.m_currentStation.m_strId = k_id;
        g_weatherData.m_settings.m_currentStation.m_strName = u"Lowmoor Point";
        PutFile(g_weatherData.DailyFile(k_id), DataFile("graph_daily.xml"));
        PutFile(g_weatherData.HourlyFile(k_id), DataFile("graph_hourly.xml"));
        g_weatherData.LoadDaily(k_id);
        g_weatherData.LoadHourly(k_id);
        ASSERT_EQ(g_weatherData.m_daily.EntryCount(), 10);
        ASSERT_EQ(g_weatherData.m_hourly.EntryCount(), 72);
    }
    void TearDown() override
    {
        m_graph.reset();
        m_parent.reset();
        host::Screen::instance().resize(240, 320);
        testkit::pump();
        WeatherTest::TearDown();
    }

    // The graph as the whole screen (portrait 240 x 320 or landscape 320 x 240).
    CWndGraph& Open(bool daily, int width = 240, int height = 320)
    {
        host::Screen::instance().resize(width, height);
        g_weatherData.m_settings.m_bDailyView = daily ? 1 : 0;
        m_parent = std::make_unique<CParentWnd>();
        EXPECT_TRUE(m_parent->Create(nullptr, u"parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0));
        m_graph = std::make_unique<CWndGraph>();
        EXPECT_TRUE(m_graph->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), m_parent.get(), 1050));
        m_graph->Rebuild(true);
        testkit::pump();
        return *m_graph;
    }

    static COLORREF GraphPixel(CWndGraph& g, int x, int row)
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&g.m_imgGraph);
        COLORREF c = dc.GetPixel(x, row);
        dc.SelectObject(old);
        return c;
    }

    static std::string Golden(const std::string& name) { return std::string(SV_WEATHER_TESTS_DIR) + "/golden/" + name + ".png"; }

    std::unique_ptr<CParentWnd> m_parent;
    std::unique_ptr<CWndGraph> m_graph;
};

// Pixel of a date on the daily graph: noon of day 0 at 35, midnight after the last day at 900 - 35.
int DailyPixel(double days_after_day0)
{
    long long along = static_cast<long long>((days_after_day0 - 0.5) * 86400 + (days_after_day0 >= 0.5 ? 0.5 : -0.5));
    long long span = static_cast<long long>(9.5 * 86400);
    return static_cast<int>(830.0 / static_cast<double>(span) * static_cast<double>(along) + 35);
}

}

TEST_F(GraphWindow, DailyGraphPortrait)
{
    CWndGraph& g = Open(true);
    EXPECT_EQ(g.m_nGraphWidth, 900);
    EXPECT_EQ(g.m_nLeftWidth, 32);
    EXPECT_EQ(g.m_nRightWidth, 32);
    EXPECT_EQ(g.m_rcViewport, CRect(32, 0, 208, 294));
    EXPECT_EQ(g.m_rcLink, CRect(32, 284, 208, 294));
    EXPECT_EQ(g.m_rcBand, CRect(32, 294, 208, 320));
    EXPECT_EQ(g.m_rcLeftCorner, CRect(0, 294, 32, 320));
    EXPECT_EQ(g.m_rcRightCorner, CRect(208, 294, 240, 320));
    EXPECT_TRUE(testkit::screen_matches_golden(Golden("graph-daily-portrait")));
}

TEST_F(GraphWindow, DailyDatesRunAcrossNewYearFromDayZero)
{
    CWndGraph& g = Open(true);
    EXPECT_EQ(g.m_scaleX.m_dtStart.Format(u"%Y-%m-%d %H:%M").str(), u"2007-12-28 12:00");
    EXPECT_EQ(g.m_scaleX.m_dtEnd.Format(u"%Y-%m-%d %H:%M").str(), u"2008-01-07 00:00");
    // The horizontal scale has the range of the dates (hours after day 0's midnight).
    EXPECT_EQ(g.m_scaleX.m_nMin, 12);
    EXPECT_EQ(g.m_scaleX.m_nMax, 240);
    // Night k from day k - 1's sunset (4:0k PM) to day k's sunrise (7:58 - k AM); the first from midnight, the last to midnight.
    struct Night {
        double from, to; // days after day 0's midnight
    };
    std::vector<Night> nights = { { 0, (7 * 60 + 58) / 1440.0 } };
    for (int k = 1; k < 10; ++k)
        nights.push_back({ k - 1 + (16 * 60 + 2 + (k - 1)) / 1440.0, k + (7 * 60 + 58 - k) / 1440.0 });
    nights.push_back({ 9 + (16 * 60 + 11) / 1440.0, 10 });
    const COLORREF night = GraphColour(0xCCCCCC), white = GraphColour(0xFFFFFF);
    for (size_t k = 0; k < nights.size(); ++k) {
        int from = DailyPixel(nights[k].from), to = DailyPixel(nights[k].to);
        int row = 3; // above every curve, grid line and text
        if (from > 0) {
            EXPECT_EQ(GraphPixel(g, from - 1, row), white) << k;
        }
        EXPECT_EQ(GraphPixel(g, std::max(from, 0), row), night) << k;
        EXPECT_EQ(GraphPixel(g, to - 1, row), night) << k;
        if (to < 900) {
            EXPECT_EQ(GraphPixel(g, to, row), white) << k;
        }
    }
}

TEST_F(GraphWindow, DailyPointsAreMappedAndDrawn)
{
    CWndGraph& g = Open(true);
    // Day 0 has no high; the lows are all there, day 3's below freezing (20 F = -6.7 C).
    EXPECT_EQ(g.m_seriesHigh.m_points.GetCount(), 9);
    ASSERT_EQ(g.m_seriesLow.m_points.GetCount(), 10);
    EXPECT_EQ(g.m_seriesLow.m_points.GetAt(3)->m_nY, -66);
    EXPECT_EQ(g.m_seriesLow.m_points.GetAt(3)->m_strText.str(), u"-7");
    EXPECT_EQ(g.m_seriesLow.m_points.GetAt(0)->m_strText.str(), u"1"); // 33 F = 0.56 C
    // Precipitation: 20 halves less the last night's; wind: less day 5's day half.
    EXPECT_EQ(g.m_seriesPrecip.m_points.GetCount(), 19);
    EXPECT_EQ(g.m_seriesWind.m_points.GetCount(), 19);
    const int height = 294;
    for (int i = 0; i < 10; ++i) {
        const CGraphPoint* p = g.m_seriesLow.m_points.GetAt(i);
        EXPECT_EQ(p->m_nPx, static_cast<int>((24 * i + 18 - 12) * (830.0 / 228) + 35)) << i;
        // The temperature scale runs from 17 to 277 over the lows' and highs' whole degrees.
        double slope = 260.0 / (g.m_scaleTemp.m_nMax - g.m_scaleTemp.m_nMin);
        EXPECT_EQ(p->m_nPy, static_cast<int>((p->m_nY * slope + 5.0) * 0.1 + 17 - g.m_scaleTemp.m_nMin * slope)) << i;
        if (i < 9) { // a line leaves out its last pixel
            EXPECT_EQ(GraphPixel(g, p->m_nPx, height - p->m_nPy), GraphColour(0x0000FF)) << i;
        }
    }
    // Every precipitation point is a point on the fixed 0 to 100 scale.
    for (int i = 0; i < g.m_seriesPrecip.m_points.GetCount(); ++i) {
        const CGraphPoint* p = g.m_seriesPrecip.m_points.GetAt(i);
        EXPECT_EQ(p->m_nPy, static_cast<int>((p->m_nY * 2.6 + 5.0) * 0.1 + 17)) << i;
    }
    // Each day's labels a quarter day into the day.
    ASSERT_EQ(g.m_labels.GetCount(), 10);
    EXPECT_EQ(g.m_labels.GetAt(4)->m_strLine1.str(), u"Tuesday");
    EXPECT_EQ(g.m_labels.GetAt(4)->m_strLine2.str(), u"Jan 1");
    EXPECT_EQ(g.m_labels.GetAt(4)->m_nPx, static_cast<int>((24 * 4 + 6 - 12) * (830.0 / 228) + 35));
}

TEST_F(GraphWindow, HourlyGraphPortraitAndItsBand)
{
    CWndGraph& g = Open(false);
    EXPECT_EQ(g.m_nGraphWidth, 504);
    EXPECT_EQ(g.m_scaleX.m_dtStart.Format(u"%Y-%m-%d %H:%M").str(), u"2007-12-28 21:00");
    EXPECT_EQ(g.m_scaleX.m_dtEnd.Format(u"%Y-%m-%d %H:%M").str(), u"2007-12-31 21:00");
    EXPECT_EQ(g.m_scaleX.m_nMin, 1);
    EXPECT_EQ(g.m_scaleX.m_nMax, 73);
    // A label every even hour of the day, the date under 0 and 12.
    int dated = 0;
    for (int i = 0; i < g.m_labels.GetCount(); ++i) {
        const CGraphLabel* l = g.m_labels.GetAt(i);
        int hour = 0;
        for (char16_t c : l->m_strLine1.str())
            hour = hour * 10 + (c - u'0');
        EXPECT_EQ(hour % 2, 0);
        EXPECT_EQ(l->m_strLine2.IsEmpty(), hour != 0 && hour != 12) << hour;
        dated += !l->m_strLine2.IsEmpty();
    }
    EXPECT_EQ(g.m_labels.GetCount(), 36);
    EXPECT_EQ(dated, 6);
    EXPECT_EQ(g.m_labels.GetAt(1)->m_strLine2.str(), u"Sat, Dec 29"); // hour 0 after 10 PM
    // Hours 30 and 31 have no wind speed.
    EXPECT_EQ(g.m_seriesWind.m_points.GetCount(), 70);
    EXPECT_EQ(g.m_seriesTemp.m_points.GetCount(), 72);
    // Every label draws an hour line through the graph.
    for (int i = 0; i < g.m_labels.GetCount(); ++i) {
        int x = g.m_labels.GetAt(i)->m_nPx;
        EXPECT_EQ(GraphPixel(g, x, 3), GraphColour(0xCCCCFF)) << x;
    }
    EXPECT_TRUE(testkit::screen_matches_golden(Golden("graph-hourly-portrait")));
}

TEST_F(GraphWindow, HourlyStartsTheNextDayWhenItsFirstHourIsEarlierThanTheUpdate)
{
    // Updated at 8:40 PM; a first hour of 2 AM is the next morning's.
    for (int i = 0; i < g_weatherData.m_hourly.m_entries.GetCount(); ++i)
        g_weatherData.m_hourly.m_entries.GetAt(i)->m_nC = (2 + i) % 24;
    CWndGraph& g = Open(false);
    EXPECT_EQ(g.m_scaleX.m_dtStart.Format(u"%Y-%m-%d %H:%M").str(), u"2007-12-29 02:00");
}

TEST_F(GraphWindow, TheCurrentTimeIsMarked)
{
    testkit::TestClock clock;
    COleDateTime now;
    FormatForecastAge(COleDateTime(), 0, now); // the station's zone is 0
    now.m_dt = std::round(now.m_dt * 86400) / 86400;
    // Updated 40 minutes ago; the hours run from the next whole hour.
    COleDateTime updated = now - COleDateTimeSpan(0, 0, 40, 0);
    g_weatherData.m_hourly.m_dtUpdated = updated;
    int first = (updated.GetHour() + 1) % 24;
    for (int i = 0; i < g_weatherData.m_hourly.m_entries.GetCount(); ++i)
        g_weatherData.m_hourly.m_entries.GetAt(i)->m_nC = (first + i) % 24;
    CWndGraph& g = Open(false);
    COleDateTime start = COleDateTime(updated.GetYear(), updated.GetMonth(), updated.GetDay(), 0, 0, 0)
        + COleDateTimeSpan(first < updated.GetHour() ? 1 : 0, first, 0, 0);
    EXPECT_EQ(g.m_scaleX.m_dtStart, start);
    long long along = std::llround((now - start).GetTotalDays() * 86400);
    int x = static_cast<int>(434.0 / (72 * 3600) * static_cast<double>(along) + 35);
    ASSERT_GT(x, 1);
    ASSERT_LT(x, 500);
    const COLORREF mark = GraphColour(0xCCCCFF);
    EXPECT_EQ(GraphPixel(g, x - 1, 3), mark);
    EXPECT_EQ(GraphPixel(g, x, 3), mark);
    // Beside it, only the hour lines of the band's labels have that colour.
    auto hour_line = [&](int column) {
        for (int i = 0; i < g.m_labels.GetCount(); ++i)
            if (g.m_labels.GetAt(i)->m_nPx == column)
                return true;
        return false;
    };
    for (int column : { x - 3, x - 2, x + 1, x + 2 })
        if (!hour_line(column)) {
            EXPECT_NE(GraphPixel(g, column, 3), mark) << column;
        }
}

TEST_F(GraphWindow, Landscape)
{
    CWndGraph& daily = Open(true, 320, 240);
    EXPECT_EQ(daily.m_rcViewport, CRect(32, 0, 288, 214));
    EXPECT_TRUE(testkit::screen_matches_golden(Golden("graph-daily-landscape")));
    m_graph.reset();
    m_parent.reset();
    Open(false, 320, 240);
    EXPECT_TRUE(testkit::screen_matches_golden(Golden("graph-hourly-landscape")));
}

TEST_F(GraphWindow, TappingUnderAPaneCyclesItsCurves)
{
    // A view with all three curves on the left.
    for (auto& series : g_weatherData.m_settings.m_views[1])
        series = CViewSeries { 1, 0, 1 };
    g_weatherData.m_settings.m_views[1][0].m_bFirst = 1;
    g_weatherData.m_settings.m_nCurrentView = 1;
    CWndGraph& g = Open(true);
    EXPECT_EQ(g.m_nRightWidth, 0);
    EXPECT_EQ(g.m_sideSeries[0].GetCount(), 3);
    EXPECT_EQ(g.m_rcViewport, CRect(32, 0, 240, 294));
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        shown.push_back(g.m_sideSeries[0].GetAt(g.m_nSideCurrent[0]));
        testkit::tap_window(g.m_hWnd, 10, 300);
    }
    EXPECT_EQ(shown, (std::vector<int> { 0, 1, 2, 0 }));

    // The first view: temperature alone on the left, precipitation and wind on the right.
    g_weatherData.m_settings.m_nCurrentView = 0;
    g.Rebuild(false);
    testkit::pump();
    ASSERT_EQ(g.m_sideSeries[0].GetCount(), 1);
    testkit::tap_window(g.m_hWnd, 10, 300);
    EXPECT_EQ(g.m_nSideCurrent[0], 0);
    ASSERT_EQ(g.m_sideSeries[1].GetCount(), 2);
    testkit::tap_window(g.m_hWnd, 230, 300);
    EXPECT_EQ(g.m_nSideCurrent[1], 1);
    // The link line opens the service's home page.
    testkit::tap_window(g.m_hWnd, 120, 289);
    EXPECT_EQ(platform::launch_requests().size(), 1u);
}

TEST_F(GraphWindow, DraggingStopsAtBothEnds)
{
    CWndGraph& g = Open(true);
    POINT right = testkit::client_to_screen(g.m_hWnd, 190, 150);
    POINT left = testkit::client_to_screen(g.m_hWnd, 40, 150);
    POINT far_right = testkit::client_to_screen(g.m_hWnd, 200, 150);
    testkit::drag(right, left); // four moves of 37 or 38 pixels
    EXPECT_EQ(g.m_nScrollPos, 150);
    EXPECT_EQ(m_parent->m_scrolls, (std::vector<int> { 37, 75, 112, 150 }));
    testkit::drag(left, far_right); // 160 back
    EXPECT_EQ(g.m_nScrollPos, 0);
    for (int i = 0; i < 5; ++i)
        testkit::drag(far_right, left);
    EXPECT_EQ(g.m_nScrollPos, 900 - 176);
    EXPECT_EQ(m_parent->m_scrolls.back(), 900 - 176);
    EXPECT_FALSE(g.m_bDragging);
    // The scroll survives a build unless reset.
    g.Rebuild(false);
    EXPECT_EQ(g.m_nScrollPos, 900 - 176);
    g.Rebuild(true);
    EXPECT_EQ(g.m_nScrollPos, 0);
}

TEST_F(GraphWindow, PaintShowsTheScrolledPartOfTheGraphAndBand)
{
    CWndGraph& g = Open(true);
    for (int scroll : { 0, 333, g.MaxScroll() }) {
        g.m_nScrollPos = scroll;
        g.Invalidate(FALSE);
        testkit::pump();
        HDC screen = GetDC(nullptr);
        CDC band;
        band.CreateCompatibleDC(nullptr);
        CBitmap* old = band.SelectObject(&g.m_imgBand);
        int differ = 0;
        for (int x = 0; x < g.ViewportWidth(); x += 3) {
            for (int y = 0; y < 294; y += 7)
                differ += GetPixel(screen, 32 + x, y) != GraphPixel(g, scroll + x, y);
            for (int y = 0; y < 26; y += 5)
                differ += GetPixel(screen, 32 + x, 294 + y) != band.GetPixel(scroll + x, y);
        }
        band.SelectObject(old);
        // The panes stay put: the left one's axis line at column 30.
        EXPECT_EQ(GetPixel(screen, 30, 150), GraphColour(0x0000FF)) << scroll;
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(differ, 0) << scroll;
    }
}

TEST_F(GraphWindow, AViewportWiderThanTheGraphDoesNotScroll)
{
    CWndGraph& g = Open(false, 640, 240);
    EXPECT_EQ(g.MaxScroll(), 0);
    POINT start = testkit::client_to_screen(g.m_hWnd, 300, 100);
    testkit::drag(start, { start.x - 100, start.y });
    EXPECT_EQ(g.m_nScrollPos, 0);
    testkit::drag(start, { start.x + 100, start.y });
    EXPECT_EQ(g.m_nScrollPos, 0);
}

TEST_F(GraphWindow, DegenerateForecastsBuildWithoutFault)
{
    // Every value missing: no temperature points, no wind, no precipitation; flat ranges.
    for (int i = 0; i < g_weatherData.m_daily.m_entries.GetCount(); ++i) {
        CForecastDay* d = g_weatherData.m_daily.m_entries.GetAt(i);
        d->m_dLow = d->m_dHigh = k_dMissing;
        for (auto& part : d->m_part)
            part.m_nPrecip = part.m_wind.m_nSpeed = k_nMissing;
    }
    CWndGraph& g = Open(true);
    EXPECT_TRUE(g.m_seriesLow.IsEmpty());
    EXPECT_TRUE(g.m_seriesWind.IsEmpty());
    EXPECT_LT(g.m_scaleTemp.m_nMin, g.m_scaleTemp.m_nMax);
    EXPECT_LT(g.m_scaleWind.m_nMin, g.m_scaleWind.m_nMax);

    // All hours equal, and all missing from the numbering.
    for (int i = 0; i < g_weatherData.m_hourly.m_entries.GetCount(); ++i) {
        CForecastHour* h = g_weatherData.m_hourly.m_entries.GetAt(i);
        h->m_dTemp = 5;
        h->m_wind.m_nSpeed = 10;
    }
    g_weatherData.m_settings.m_bDailyView = 0;
    g.Rebuild(true);
    EXPECT_EQ(g.m_scaleTemp.m_nMin + 1, g.m_scaleTemp.m_nMax);
    for (int i = 0; i < g_weatherData.m_hourly.m_entries.GetCount(); ++i)
        g_weatherData.m_hourly.m_entries.GetAt(i)->m_nHour = 0;
    g.Rebuild(true);
    EXPECT_TRUE(g.m_seriesTemp.IsEmpty());
    testkit::pump();

    // Huge values of a broken file stay drawable.
    g_weatherData.m_hourly.m_entries.GetAt(0)->m_nHour = 1;
    g_weatherData.m_hourly.m_entries.GetAt(0)->m_dTemp = 1e300;
    g_weatherData.m_hourly.m_entries.GetAt(0)->m_nPrecip = 2147483647;
    g_weatherData.m_hourly.m_entries.GetAt(0)->m_wind.m_nSpeed = 2147483000;
    g.Rebuild(true);
    testkit::pump();
    EXPECT_EQ(g.m_seriesTemp.m_points.GetCount(), 1);

    // No entries at all: the empty graph, white with the link line.
    g_weatherData.m_hourly.Clear();
    g.Rebuild(true);
    testkit::pump();
    EXPECT_EQ(GraphPixel(g, 5, 5), GraphColour(0xFFFFFF));
}

TEST_F(GraphWindow, MoreDaysAndHoursThanAskedForDrawWhatIsShown)
{
    // What the graphs draw of the ten days and 72 hours asked for.
    CWndGraph& g = Open(true);
    const int labels = g.m_labels.GetCount(), precipitations = g.m_seriesPrecip.m_points.GetCount();
    g_weatherData.m_settings.m_bDailyView = 0;
    g.Rebuild(true);
    const int hourly_labels = g.m_labels.GetCount(), temperatures = g.m_seriesTemp.m_points.GetCount();
    EXPECT_EQ(temperatures, 72);
    // An answer with more: the store keeps some, the graphs still show those days and hours.
    for (int i = 10; i < k_nMaxDays; ++i) {
        auto day = std::make_unique<CForecastDay>(*g_weatherData.m_daily.m_entries.GetAt(i % 10));
        day->m_nDay = i;
        g_weatherData.m_daily.m_entries.Add(std::move(day));
    }
    for (int h = 73; h <= k_nMaxHours; ++h) {
        auto hour = std::make_unique<CForecastHour>(*g_weatherData.m_hourly.m_entries.GetAt(h % 72));
        hour->m_nHour = h;
        g_weatherData.m_hourly.m_entries.Add(std::move(hour));
    }
    g.Rebuild(true);
    EXPECT_EQ(g.m_labels.GetCount(), hourly_labels);
    EXPECT_EQ(g.m_seriesTemp.m_points.GetCount(), temperatures);
    EXPECT_EQ(g.m_seriesTemp.m_nMaxX, 72);
    g_weatherData.m_settings.m_bDailyView = 1;
    g.Rebuild(true);
    EXPECT_EQ(g.m_labels.GetCount(), labels);
    EXPECT_EQ(g.m_seriesPrecip.m_points.GetCount(), precipitations);
}

TEST_F(GraphWindow, TheAxisNumbersOfExtremeValuesStayInsideTheirPanes)
{
    // The hottest and coldest hours a file can hold, and the strongest wind.
    std::string text = DataFile("graph_hourly.xml");
    auto replace_first = [&](const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace_first("<tmp>37</tmp>", "<tmp>2147483647</tmp>");
    replace_first("<tmp>36</tmp>", "<tmp>-2147483648</tmp>");
    replace_first("<s>10</s>", "<s>2147483647</s>");
    PutFile(g_weatherData.HourlyFile(k_id), text);
    g_weatherData.LoadHourly(k_id);
    // Every curve on each side in turn, in both temperature units.
    for (int left : { 1, 0 })
        for (int unit : { 0, 1 }) {
            for (auto& series : g_weatherData.m_settings.m_views[0])
                series = CViewSeries { 1, 0, static_cast<BYTE>(left) };
            g_weatherData.m_settings.m_nTempUnit = unit;
            CWndGraph& g = m_graph ? *m_graph : Open(false);
            g.Rebuild(true);
            testkit::pump();
            const int side = left ? 0 : 1;
            ASSERT_EQ(g.m_sideSeries[side].GetCount(), 3);
            for (int j = 0; j < 3; ++j) {
                CDC dc;
                dc.CreateCompatibleDC(nullptr);
                CBitmap* old = dc.SelectObject(&g.m_panes[side][j]);
                const CSize size = g.m_panes[side][j].GetSize();
                // A number too wide reaches the pane's outer edge, where only the pane's colour may be.
                const int edge = left ? 0 : size.cx - 1;
                int ink = 0;
                for (int y = 0; y < size.cy; ++y)
                    ink += dc.GetPixel(edge, y) != GraphColour(0xCCFFFF);
                dc.SelectObject(old);
                EXPECT_EQ(ink, 0) << (left ? "left" : "right") << " pane of series " << g.m_sideSeries[side].GetAt(j) << ", unit " << unit;
            }
        }
}

TEST_F(GraphWindow, WithoutAStationTheWindowIsWhite)
{
    g_weatherData.m_settings.m_currentStation.m_strId.Empty();
    Open(true);
    HDC screen = GetDC(nullptr);
    for (POINT p : { POINT { 5, 5 }, POINT { 120, 160 }, POINT { 230, 310 } })
        EXPECT_EQ(GetPixel(screen, p.x, p.y), 0xFFFFFFu);
    ReleaseDC(nullptr, screen);
}

TEST(GraphFonts, TheGraphFaceIsInTheAliasTable)
{
    bool listed = false;
    for (const auto& alias : gdi::font_aliases)
        listed |= alias.face == std::u16string_view(u"Serif");
    EXPECT_TRUE(listed);
}

class GraphTexts : public WeatherTest { };

TEST_F(GraphTexts, EveryTextFitsItsPlace)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    auto width = [&](HFONT font, const char16_t* text) {
        HGDIOBJ old = dc.SelectObject(font);
        CSize size = dc.GetTextExtent(text);
        dc.SelectObject(old);
        return static_cast<int>(size.cx);
    };
    HFONT bold = g_weatherData.m_hFontBold, normal = g_weatherData.m_hFontNormal;
    // The link line within the narrowest viewport (portrait, a curve on each side).
    EXPECT_LE(width(normal, u"View this forecast at Skyvane"), 240 - 64);
    // Hour labels two hours (12 pixels) apart, centred on their hours, leave a gap.
    int hourly_step = static_cast<int>(2 * 434.0 / 72);
    for (const char16_t* hour : { u"10", u"12", u"14", u"16", u"18", u"20", u"22" })
        EXPECT_LT(width(bold, hour), hourly_step) << std::u16string(hour).size();
    // Dates under hours 0 and 12, twelve hours apart.
    for (const char16_t* date : { u"Wed, Dec 31", u"Mon, May 22", u"Sun, Sep 30", u"Thu, Aug 28" })
        EXPECT_LT(width(bold, date), 12 * 434 / 72);
    // Day names and dates of the daily band, a day (87 pixels) apart.
    int daily_step = static_cast<int>(24 * 830.0 / 228);
    for (const char16_t* day : { u"Wednesday", u"Thursday", u"Saturday", u"Sep 30", u"Dec 28" })
        EXPECT_LT(width(bold, day), daily_step);
    // Axis numbers between the pane's edge and its ticks: left of x 25, right of x 8.
    for (const char16_t* number : { u"100", u"-40", u"120", u"-10" }) {
        EXPECT_LE(width(bold, number), 25);
        EXPECT_LE(width(bold, number), 32 - 8);
    }
}
