/*
 * Draws the forecast into off-screen bitmaps and shows a scrolled part of them in the window.
 * Rebuild and OnSize choose the daily or the hourly build; each build calls Layout for sizes and
 * visible series, turns the forecast in g_weatherData into curve points, labels and nights, and
 * hands these to Finish, which sets the scales and draws. OnPaint only copies from the finished
 * bitmaps, so dragging and switching an axis pane need a repaint but no new build. Horizontal
 * positions count hours in both modes, and values are kept in tenths of the unit shown.
 */
#include "weather/WndGraph.h"

#include "platform/user/input.h"
#include "weather/Bitmaps.h"
#include "weather/ClassUnicode.h"
#include "weather/DlgAbout.h"
#include "weather/FillSolidRect.h"
#include "weather/ForecastAge.h"
#include "weather/GraphBitmap.h"
#include "weather/Units.h"
#include "weather/WeatherData.h"

#include <algorithm>
#include <cmath>
#include <vector>

BEGIN_MESSAGE_MAP(CWndGraph, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF k_crWhite = 0xFFFFFF;
constexpr COLORREF k_crBand = 0xC0C0C0;
constexpr COLORREF k_crNight = 0xCCCCCC;
constexpr COLORREF k_crLink = 0x646464;
// The widths do not follow the window. Less the margin of 35 at each end, 830 pixels remain for
// the days and 434 for the hours, which is about 6 pixels an hour over 72 hours.
constexpr int k_nDailyWidth = 900;
constexpr int k_nHourlyWidth = 504;
constexpr const char16_t* k_szLink = u"View this forecast at Skyvane";
// Values of a broken file are kept to what the axis panes have room to label:
// a sign and three digits of the unit shown.
constexpr long long k_nTenthsLimit = 9990;

// Takes a 64-bit value so that callers can multiply by ten before the limit is applied; after it,
// the cast to int cannot lose anything.
int ClampTenths(long long tenths) { return static_cast<int>(std::clamp(tenths, -k_nTenthsLimit, k_nTenthsLimit)); }

int TemperatureTenths(double celsius)
{
    // The limit comes before the cast, because casting a double beyond the integer's range is
    // undefined. It changes no result: 1e6 degrees is still cut to 9990 tenths afterwards.
    double limited = std::clamp(celsius, -1e6, 1e6);
    if (g_weatherData.m_settings.m_nTempUnit == 1)
        return ClampTenths(CelsiusToTenthsFahrenheit(limited));
    // The cast drops the hundredths toward zero: 21.37 becomes 213.
    return ClampTenths(static_cast<long long>(limited * 10));
}

// Only the text is in whole units; the point it belongs to keeps its tenths, so two points with
// the same text can lie at different heights.
CString TemperatureText(int tenths)
{
    CString text;
    text.Format(u"%d", TenthsToWhole(tenths));
    return text;
}

int WindTenths(int kmh)
{
    switch (g_weatherData.m_settings.m_nWindUnit) {
    case 1: return ClampTenths(KmhToTenthsMph(kmh));
    case 2: return ClampTenths(KmhToTenthsMs(kmh));
    case 3: return ClampTenths(KmhToTenthsKnots(kmh));
    case 4: return ClampTenths(KmhToTenthsBeaufort(kmh));
    // Any unit number other than 1 to 4 means km/h, so a broken setting still gives a usable
    // scale: 25 km/h becomes 250.
    default: return ClampTenths(static_cast<long long>(kmh) * 10);
    }
}

// The time of day of a date-time in days; negative for an invalid one.
double TimeOfDay(const COleDateTime& t)
{
    if (t.GetStatus() != COleDateTime::valid)
        return -1;
    // A fraction of a day, ready to be added to a date: 18:00:00 is 64800 / 86400 = 0.75. A valid
    // time never gives a negative result, which leaves -1 free to mark a missing one.
    return (t.GetHour() * 3600 + t.GetMinute() * 60 + t.GetSecond()) / 86400.0;
}

COleDateTime Midnight(const COleDateTime& t)
{
    COleDateTime day;
    day.SetDate(t.GetYear(), t.GetMonth(), t.GetDay());
    return day;
}

COleDateTimeSpan Days(double days) { return COleDateTimeSpan(days); }

// Texts of the forecast file are in the program's 8-bit code page.
CString Wide(const std::string& text)
{
    ClassUnicode converted;
    LPCWSTR wide = converted.ToWide(text.c_str());
    // The text is copied into the CString before the converter goes out of scope; a null result
    // becomes an empty text.
    return wide ? CString(wide) : CString();
}

// The date with the year (one before, its own, one after that of near) that
// brings it closest to near: a date text of the service has no year.
COleDateTime WithYearNear(const COleDateTime& date, const COleDateTime& near)
{
    // If no year gives a valid date, the date comes back unchanged. Example: "Jan 2" near 31
    // December 2023 is tried in 2022, 2023 and 2024, and 2024 wins with a distance of 2 days.
    COleDateTime best = date;
    double distance = -1;
    for (int year = near.GetYear() - 1; year <= near.GetYear() + 1; ++year) {
        COleDateTime candidate(year, date.GetMonth(), date.GetDay(), 0, 0, 0);
        // February 29 does not exist in most years; those candidates are passed over.
        if (candidate.GetStatus() != COleDateTime::valid)
            continue;
        double d = std::fabs((candidate - near).GetTotalDays());
        if (distance < 0 || d < distance) {
            best = candidate;
            distance = d;
        }
    }
    return best;
}

// A memory context with one bitmap selected, given back at the end.
class Selected {
public:
    // GDI lets a bitmap be selected into only one memory context at a time, so the life of this
    // object must end before the same bitmap is selected again or deleted. The callers use inner
    // blocks for that.
    explicit Selected(CBitmap& bitmap)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_old = m_dc.SelectObject(&bitmap);
    }
    // Runs before the context itself is destroyed, so the bitmap is free again by then.
    ~Selected() { m_dc.SelectObject(m_old); }
    CDC* operator->() { return &m_dc; }
    CDC* get() { return &m_dc; }

private:
    CDC m_dc;
    CBitmap* m_old;
};

}

// The small icons are stored under their series numbers, because OnPaint picks the corner icon by
// the number of the series whose pane is showing.
CWndGraph::CWndGraph()
{
    m_imgSeriesIcon[k_nSeriesTemperatures].LoadBitmap(IDB_SYMBOL_TEMP);
    m_imgSeriesIcon[k_nSeriesPrecipitations].LoadBitmap(IDB_SYMBOL_PRECIP);
    m_imgSeriesIcon[k_nSeriesWind].LoadBitmap(IDB_SYMBOL_WIND);
    m_imgWeatherIcons.LoadBitmap(IDB_WEATHER_ICONS);
    m_imgWindArrows.LoadBitmap(IDB_WIND_ARROWS);
}

bool CWndGraph::HasStation() const { return !g_weatherData.m_settings.m_currentStation.m_strId.IsEmpty(); }

void CWndGraph::Rebuild(bool reset_scroll)
{
    if (!HasStation())
        return;
    // The scroll position may stay as it was although the new graph is narrower, as after a change
    // from daily to hourly; OnPaint limits it when it copies.
    BuildCurrentMode();
    if (reset_scroll)
        m_nScrollPos = 0;
    Invalidate(FALSE);
}

void CWndGraph::BuildCurrentMode()
{
    if (g_weatherData.m_settings.m_bDailyView)
        BuildDailyGraph();
    else
        BuildHourlyGraph();
}

// With a viewport 236 wide the daily graph scrolls to 900 - 236 = 664 and the hourly one to 268. A
// viewport wider than the graph gives 0.
int CWndGraph::MaxScroll() const { return std::max(0, m_nGraphWidth - m_rcViewport.Width()); }

// Looks in the lists that Layout fills, so the answer is only current after Layout has run.
bool CWndGraph::Shown(int series) const
{
    for (const auto& side : m_sideSeries)
        for (int i = 0; i < side.GetCount(); ++i)
            if (side.GetAt(i) == series)
                return true;
    return false;
}

// Sets the sizes, bitmaps and rectangles that the rest of a build and the mouse handlers rely on,
// so each build calls it first.
void CWndGraph::Layout()
{
    CRect client;
    if (m_hWnd)
        GetClientRect(&client);
    int W = client.Width();
    int H = client.Height();
    m_nBandHeight = 26;
    m_nLeftWidth = m_nRightWidth = 32;
    m_nGraphWidth = g_weatherData.m_settings.m_bDailyView ? k_nDailyWidth : k_nHourlyWidth;
    // A stored view number out of range selects the nearest existing view.
    int view = std::clamp(g_weatherData.m_settings.m_nCurrentView, 0, k_nViewCount - 1);
    for (int side = 0; side < 2; ++side) {
        g_weatherData.m_settings.GetScaleSeries(view, m_sideSeries[side], side == 1);
        // Each build goes back to the first pane on either side, since the new list may be shorter
        // than the old one. A resize therefore also undoes the user's choice of pane.
        m_nSideCurrent[side] = 0;
    }
    // A side without series gives its width to the viewport.
    if (m_sideSeries[0].GetCount() == 0)
        m_nLeftWidth = 0;
    if (m_sideSeries[1].GetCount() == 0)
        m_nRightWidth = 0;
    // A window no higher than the band still gets a bitmap one pixel high.
    int graph_height = std::max(1, H - m_nBandHeight);
    CreateGraphBitmap(m_imgGraph, m_nGraphWidth, graph_height);
    CreateGraphBitmap(m_imgBand, m_nGraphWidth, m_nBandHeight);
    for (int side = 0; side < 2; ++side)
        for (int j = 0; j < 3; ++j) {
            if (j < m_sideSeries[side].GetCount())
                CreateGraphBitmap(m_panes[side][j], side == 0 ? m_nLeftWidth : m_nRightWidth, graph_height);
            else
                m_panes[side][j].DeleteObject();
        }
    m_rcLeftCorner.SetRect(0, H - 26, m_nLeftWidth, H);
    m_rcRightCorner.SetRect(W - m_nRightWidth, H - 26, W, H);
    m_rcBand.SetRect(m_nLeftWidth, H - 26, W - m_nRightWidth, H);
    // The ten rows above the band, where DrawFooter puts its text. They are also part of the
    // viewport, so a click must be tested against this rectangle first.
    m_rcLink.SetRect(m_nLeftWidth, H - 36, W - m_nRightWidth, H - 26);
    m_rcViewport.SetRect(m_nLeftWidth, 0, W - m_nRightWidth, H - 26);
    // Top is larger than bottom because heights in the plot count upward from its lower edge. The
    // other drawing methods read the graph's height from top.
    m_rcPlot = RECT { 0, graph_height, m_nGraphWidth, 0 };
}

void CWndGraph::DrawEmpty()
{
    {
        Selected graph(m_imgGraph);
        graph->FillSolidRect(0, 0, m_nGraphWidth, m_rcPlot.top, k_crWhite);
        DrawFooter(graph.get());
    }
    {
        Selected band(m_imgBand);
        band->FillSolidRect(0, 0, m_nGraphWidth, m_nBandHeight, k_crBand);
    }
    for (auto& side : m_panes)
        for (CBitmap& pane : side)
            if (pane.m_hObject) {
                Selected p(pane);
                CSize size = pane.GetSize();
                p->FillSolidRect(0, 0, size.cx, size.cy, k_crPane);
            }
}

// Repeats the text once per viewport width, so the middle of one copy is in view at any scroll
// position: a step of 236 puts copies at 0, 236, 472 and 708 of the daily graph. Needs the
// rectangles from Layout.
void CWndGraph::DrawFooter(CDC* dc)
{
    HGDIOBJ old_font = dc->SelectObject(g_weatherData.m_hFontNormal);
    int old_mode = dc->SetBkMode(TRANSPARENT);
    COLORREF old_colour = dc->SetTextColor(k_crLink);
    // A viewport without width would give a step of 0 and a loop that never ends, hence the
    // graph's own width instead.
    int step = m_rcViewport.Width() > 0 ? m_rcViewport.Width() : m_nGraphWidth;
    int height = m_rcPlot.top;
    CString text(k_szLink);
    for (int column = 0; column < m_nGraphWidth; column += step) {
        CRect r(column, height - 10, column + step, height);
        dc->DrawText(text, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);
    }
    dc->SetTextColor(old_colour);
    dc->SetBkMode(old_mode);
    dc->SelectObject(old_font);
}

// Day i covers the hours 24 * i to 24 * i + 24 on the horizontal axis. Hidden series are cleared
// but not filled, so Finish can pass them on without harm.
void CWndGraph::BuildDailyGraph()
{
    Layout();
    const CDailyForecast& forecast = g_weatherData.m_daily;
    if (forecast.IsEmpty()) {
        DrawEmpty();
        return;
    }
    m_labels.DeleteAll();
    m_seriesLow.Clear();
    m_seriesHigh.Clear();
    m_seriesPrecip.Clear();
    m_seriesWind.Clear();
    m_prevSunsets.RemoveAll();
    m_sunrises.RemoveAll();
    for (CGraphScale* scale : { static_cast<CGraphScale*>(&m_scaleX), static_cast<CGraphScale*>(&m_scaleTemp),
             static_cast<CGraphScale*>(&m_scalePrecip), static_cast<CGraphScale*>(&m_scaleWind) })
        scale->Clear();

    int days = std::min(forecast.EntryCount(), k_nShownDays);
    // Day k is day 0 plus k days: a date text has no year, so each parsed on
    // its own would break across New Year. The reference is the first day whose
    // date parses, in the year that puts it nearest the service's update;
    // without one, the day of the update.
    COleDateTime day0;
    bool dated = false;
    for (int i = 0; i < days && !dated; ++i) {
        const CForecastDay* day = forecast.FindDay(i);
        if (!day || !day->m_pszDate)
            continue;
        CString text = Wide(*day->m_pszDate);
        COleDateTime date;
        if (date.ParseDateTime(text, VAR_DATEVALUEONLY, LANG_ENGLISH_US) && date.GetStatus() == COleDateTime::valid) {
            // Day i should fall i days after the update, so the year is chosen against that date
            // and not against the update itself.
            if (forecast.m_dtUpdated.GetStatus() == COleDateTime::valid)
                date = WithYearNear(date, Midnight(forecast.m_dtUpdated) + Days(i));
            // Steps back to day 0 from whichever day had a readable date: if day 0 has none and
            // day 1 is March 5, day 0 is March 4.
            day0 = date - Days(i);
            dated = true;
        }
    }
    if (!dated && forecast.m_dtUpdated.GetStatus() == COleDateTime::valid) {
        day0 = Midnight(forecast.m_dtUpdated);
        dated = true;
    }

    // There is one night more than there are days. Night k runs from sunsets[k] to sunrises[k],
    // that is, from the evening of day k - 1 to the morning of day k; -1 marks a time that is not
    // known.
    std::vector<double> sunsets(static_cast<size_t>(days) + 1, -1.0); // sunsets[k]: of day k - 1
    std::vector<double> sunrises(static_cast<size_t>(days) + 1, -1.0);
    sunsets[0] = 1.0;  // the first night starts at midnight of day 0
    sunrises[static_cast<size_t>(days)] = 0.0; // the last one ends at midnight after the last day
    bool temp = Shown(k_nSeriesTemperatures), precip = Shown(k_nSeriesPrecipitations), wind = Shown(k_nSeriesWind);
    int last = -1;
    for (int i = 0; i < days; ++i) {
        const CForecastDay* day = forecast.FindDay(i);
        if (!day)
            continue;
        last = i;
        auto label = std::make_unique<CGraphLabel>();
        // For day 2 the label starts at hour 54, the two halves have their points at 60 and 72,
        // and the low and high stand midway at 66.
        label->m_nX = 24 * i + 6;
        label->m_bCentred = FALSE;
        if (day->m_pszDayName)
            label->m_strLine1 = Wide(*day->m_pszDayName);
        if (day->m_pszDate)
            label->m_strLine2 = Wide(*day->m_pszDate);
        m_labels.Add(std::move(label));
        sunsets[static_cast<size_t>(i) + 1] = TimeOfDay(day->m_dtSunset);
        sunrises[static_cast<size_t>(i)] = TimeOfDay(day->m_dtSunrise);
        if (temp) {
            // A missing value adds no point; its marker value would otherwise stretch the scale.
            if (day->m_dLow != k_dMissing) {
                int tenths = TemperatureTenths(day->m_dLow);
                m_seriesLow.AddTextPoint(24 * i + 18, tenths, TemperatureText(tenths));
            }
            if (day->m_dHigh != k_dMissing) {
                int tenths = TemperatureTenths(day->m_dHigh);
                m_seriesHigh.AddTextPoint(24 * i + 18, tenths, TemperatureText(tenths));
            }
        }
        for (int half = 0; half < 2; ++half) {
            const CForecastPart& part = day->m_part[half];
            int x = 24 * i + 12 * (half + 1);
            if (precip && part.m_nPrecip != k_nMissing)
                m_seriesPrecip.AddIconPoint(x, ClampTenths(static_cast<long long>(part.m_nPrecip) * 10), part.m_nIcon);
            if (wind && part.m_wind.m_nSpeed != k_nMissing)
                m_seriesWind.AddIconPoint(x, WindTenths(part.m_wind.m_nSpeed), WindDirectionCode(part.m_wind.m_nDirection));
        }
    }
    if (dated) {
        // The range starts at noon because the first half of day 0 has its point at hour 12. It
        // ends at midnight after the last day found, where that day's second half has its point.
        m_scaleX.SetDateRange(day0 + COleDateTimeSpan(0, 12, 0, 0), day0 + Days(last + 1));
    }
    std::vector<COleDateTime> starts, ends;
    for (int k = 0; dated && k <= days; ++k) {
        double set = sunsets[static_cast<size_t>(k)], rise = sunrises[static_cast<size_t>(k)];
        m_prevSunsets.Add(set);
        m_sunrises.Add(rise);
        // A night is shaded only if both ends are known. The two member lists above still get an
        // entry for it, so their indexes stay those of the nights.
        if (set < 0 || rise < 0)
            continue;
        // Night 0 with a sunrise of 0.25 starts at day0 - 1 + 1.0, midnight, and ends at 06:00.
        // Night 1 with a sunset of 0.75 starts at day0 + 0.75, 18:00 of day 0.
        starts.push_back(day0 + Days(k - 1 + set));
        ends.push_back(day0 + Days(k + rise));
    }
    // A null first array tells Finish to do without a date range, nights and the mark of the
    // current time.
    Finish(false, dated ? starts.data() : nullptr, ends.data(), static_cast<int>(starts.size()));
}

// The entries carry an hour but no date, so dates are counted on from the service's update. Entry
// h has its point at x = h, starting at 1.
void CWndGraph::BuildHourlyGraph()
{
    Layout();
    const CHourlyForecast& forecast = g_weatherData.m_hourly;
    if (forecast.IsEmpty()) {
        DrawEmpty();
        return;
    }
    m_labels.DeleteAll();
    m_seriesTemp.Clear();
    m_seriesPrecip.Clear();
    m_seriesWind.Clear();
    for (CGraphScale* scale : { static_cast<CGraphScale*>(&m_scaleX), static_cast<CGraphScale*>(&m_scaleTemp),
             static_cast<CGraphScale*>(&m_scalePrecip), static_cast<CGraphScale*>(&m_scaleWind) })
        scale->Clear();

    const COleDateTime& updated = forecast.m_dtUpdated;
    bool dated = updated.GetStatus() == COleDateTime::valid;
    const CForecastHour* first = forecast.m_entries.GetAt(0);
    // Keeps a broken hour from moving the start into another day.
    int first_hour_of_day = std::clamp(first->m_nC, 0, 23);
    COleDateTime start_day = dated ? Midnight(updated) : COleDateTime();
    // A first hour below the hour of the update means that midnight lies between them: updated at
    // 23:40 with a first hour of 0, the graph starts on the next day.
    if (dated && first->m_nC < updated.GetHour())
        start_day += Days(1);
    COleDateTime running = start_day + COleDateTimeSpan(0, first_hour_of_day, 0, 0);
    COleDateTime range_start;
    bool started = false;
    bool temp = Shown(k_nSeriesTemperatures), precip = Shown(k_nSeriesPrecipitations), wind = Shown(k_nSeriesWind);
    int hours = std::min(forecast.EntryCount(), k_nShownHours);
    for (int h = 1; h <= hours; ++h) {
        const CForecastHour* hour = forecast.FindHour(h);
        if (!hour)
            continue;
        if (!started) {
            range_start = running;
            started = true;
        }
        // At about 6 pixels an hour there is no room for a number at each one, so odd hours go
        // without; the date is added only at 0 and 12.
        if (hour->m_nC % 2 == 0) {
            auto label = std::make_unique<CGraphLabel>();
            label->m_nX = h;
            label->m_bCentred = TRUE;
            label->m_strLine1.Format(u"%d", hour->m_nC);
            if (dated && (hour->m_nC == 0 || hour->m_nC == 12))
                label->m_strLine2 = running.Format(u"%a, %b %d");
            m_labels.Add(std::move(label));
        }
        if (temp) {
            int tenths = TemperatureTenths(hour->m_dTemp);
            m_seriesTemp.AddTextPoint(h, tenths, TemperatureText(tenths));
        }
        if (precip)
            m_seriesPrecip.AddIconPoint(h, ClampTenths(static_cast<long long>(hour->m_nPrecip) * 10), hour->m_nIcon);
        if (wind && hour->m_wind.m_nSpeed != k_nMissing)
            m_seriesWind.AddIconPoint(h, WindTenths(hour->m_wind.m_nSpeed), WindDirectionCode(hour->m_wind.m_nDirection));
        running += COleDateTimeSpan(0, 1, 0, 0);
    }
    // Running has already moved past the last entry, so the range ends one hour after it: 72
    // entries give the hours 1 to 73.
    if (dated && started)
        m_scaleX.SetDateRange(range_start, running);
    std::vector<COleDateTime> starts, ends;
    double set = TimeOfDay(forecast.m_dtSunset), rise = TimeOfDay(forecast.m_dtSunrise);
    // One sunset and one sunrise serve for each night drawn. With 0.75 and 0.25, k = 1 runs from
    // 18:00 of the start day to 06:00 of the next; k = 0 is the night already under way at its
    // midnight.
    for (int k = 0; dated && started && set >= 0 && rise >= 0 && k <= 3; ++k) {
        starts.push_back(start_day + Days(k - 1 + set));
        ends.push_back(start_day + Days(k + rise));
    }
    Finish(true, dated && started ? starts.data() : nullptr, ends.data(), static_cast<int>(starts.size()));
}

// The order matters. The scales need their ranges before anything is placed by them, and later
// drawing covers earlier drawing: background, nights, grid, time mark, curves with their icons,
// temperature values, footer.
void CWndGraph::Finish(bool hourly, const COleDateTime* night_starts, const COleDateTime* night_ends, int nights)
{
    const int graph_height = m_rcPlot.top;
    // Heights above the lower edge: a graph 240 high leaves 17 to 223 for the curves.
    const int low = m_nMarginBottom, high = graph_height - m_nMarginTop;
    bool temp = Shown(k_nSeriesTemperatures), precip = Shown(k_nSeriesPrecipitations), wind = Shown(k_nSeriesWind);
    // The hourly graph has one temperature curve, the daily one has two; the null entry is why the
    // loops below test the pointer.
    CGraphSeries* temp_curves[2] = { hourly ? &m_seriesTemp : &m_seriesLow, hourly ? nullptr : &m_seriesHigh };

    m_scaleX.Init(m_nMarginLeft, m_nGraphWidth - m_nMarginRight, 0);
    if (temp) {
        m_scaleTemp.Init(low, high, 6);
        // Low and high share one scale, so their distance on the graph is a true difference in
        // temperature.
        for (CGraphSeries* s : temp_curves)
            if (s)
                m_scaleTemp.AddSeries(s);
        m_scaleTemp.SetAutoRange(false);
        for (CGraphSeries* s : temp_curves)
            if (s)
                m_scaleX.AddSeries(s);
    }
    if (precip) {
        m_scalePrecip.Init(low, high, 10);
        m_scalePrecip.AddSeries(&m_seriesPrecip);
        m_scalePrecip.SetFixedRange(0, 100);
        m_scaleX.AddSeries(&m_seriesPrecip);
    }
    if (wind) {
        m_scaleWind.Init(low, high, hourly ? 5 : 6);
        m_scaleWind.AddSeries(&m_seriesWind);
        m_scaleWind.SetAutoRange(g_weatherData.m_settings.m_bShowZero != FALSE);
        m_scaleX.AddSeries(&m_seriesWind);
    }
    // The horizontal range is that of the dates, so the curves, the nights and
    // the current time agree: the first date is at x 12 (noon of day 0) in the
    // daily graph, at the first hour in the hourly one; x counts hours.
    if (night_starts) {
        int x0 = hourly ? 1 : 12;
        long long span = (m_scaleX.m_dtEnd - m_scaleX.m_dtStart).GetTotalHours();
        // Ten days run from noon of day 0 to midnight after day 9, 228 hours, so x goes from 12 to
        // 240, the point of the last half-day. The lower limit of 1 keeps the range from being
        // empty, the upper one keeps the sum within an int.
        m_scaleX.SetFixedRange(x0, static_cast<int>(x0 + std::clamp(span, 1LL, 1000000LL)));
    } else {
        // Without dates the range comes from the points of the series added above.
        m_scaleX.SetAutoRange(false);
    }

    Selected graph(m_imgGraph);
    graph->FillSolidRect(0, 0, m_nGraphWidth, graph_height, k_crWhite);
    // The nights are opaque, so they go on right after the white background and before the grid
    // and the curves.
    for (int k = 0; night_starts && k < nights; ++k) {
        int from = m_scaleX.DateToPixel(night_starts[k]);
        int to = m_scaleX.DateToPixel(night_ends[k]);
        if (to > from)
            graph->FillSolidRect(from, 0, to - from, graph_height, k_crNight);
    }

    CPtrVector<CGraphLine> lines;
    for (CGraphSeries* s : { temp_curves[0], temp_curves[1], &m_seriesPrecip, &m_seriesWind })
        if (s)
            BuildLines(*s, lines);

    // Only one scale draws its grid across the graph, temperature before precipitation before
    // wind; the grids of several scales would not coincide.
    int grid_series = temp ? k_nSeriesTemperatures : precip ? k_nSeriesPrecipitations : k_nSeriesWind;
    CGraphScaleY* scales[3] = { &m_scaleTemp, &m_scalePrecip, &m_scaleWind };
    COLORREF colours[3] = { m_crTemp, m_crPrecip, m_crWind };
    for (int side = 0; side < 2; ++side)
        for (int j = 0; j < m_sideSeries[side].GetCount(); ++j) {
            int series = m_sideSeries[side].GetAt(j);
            // The number comes from the settings and is an index into the arrays of three above.
            if (series < 0 || series > 2)
                continue;
            // The axis stands at 30 in the left pane, 32 wide, and at 1 in the right one, so it
            // borders the graph on both sides.
            scales[series]->DrawAxis(&m_panes[side][j], side == 0 ? 30 : 1, colours[series], side == 1,
                series == grid_series ? graph.get() : nullptr, m_nGraphWidth, m_crGrid);
        }

    {
        Selected band(m_imgBand);
        band->FillSolidRect(0, 0, m_nGraphWidth, m_nBandHeight, k_crBand);
        m_scaleX.DrawLabels(band.get(), m_labels, hourly ? graph.get() : nullptr, graph_height, m_crGrid);
    }

    if (night_starts) {
        const CForecastBase& forecast = hourly ? static_cast<const CForecastBase&>(g_weatherData.m_hourly) : g_weatherData.m_daily;
        COleDateTime now;
        // Called for the current time it leaves in now; the text it can give is not used here.
        FormatForecastAge(forecast.m_dtUpdated, forecast.m_nZone, now);
        int x = m_scaleX.DateToPixel(now);
        graph->FillSolidRect(x - 1, 0, 2, graph_height, m_crGrid);
    }

    m_groupsTemp.DeleteAll();
    m_groupsPrecip.DeleteAll();
    m_groupsWind.DeleteAll();
    BuildGroups(m_seriesPrecip, m_groupsPrecip, false, !hourly);
    BuildGroups(m_seriesWind, m_groupsWind, false, !hourly);
    for (CGraphSeries* s : temp_curves)
        if (s)
            BuildGroups(*s, m_groupsTemp, true, false);

    CPtrVector<CGraphBox> boxes;
    // From here y = 0 is the graph's lower edge. The origin must be put back before DrawFooter,
    // which counts from the top.
    CPoint old_origin = graph->SetViewportOrg(0, graph_height);
    if (precip) {
        m_seriesPrecip.Draw(graph.get(), m_crPrecip);
        DrawGroupIcons(graph.get(), m_groupsPrecip, boxes, false, &m_imgWeatherIcons);
    }
    if (wind) {
        m_seriesWind.Draw(graph.get(), m_crWind);
        DrawGroupIcons(graph.get(), m_groupsWind, boxes, true, &m_imgWindArrows);
    }
    if (temp) {
        for (CGraphSeries* s : temp_curves)
            if (s)
                s->Draw(graph.get(), m_crTemp);
        PlaceValueLabels(graph.get(), m_groupsTemp, lines, boxes, m_rcPlot, hourly);
    }
    graph->SetViewportOrg(old_origin.x, old_origin.y);
    DrawFooter(graph.get());
}

void CWndGraph::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Without a station, or before the first build, there is nothing to copy and the window is
    // plain white.
    if (!HasStation() || !m_imgGraph.m_hObject) {
        dc.FillSolidRect(&client, k_crWhite);
        return;
    }
    int W = client.Width(), H = client.Height();
    // The graph or the viewport may have changed width since the position was set. Graph and band
    // use the same limited value, so the labels stay below their curves.
    int scroll = std::clamp(m_nScrollPos, 0, MaxScroll());
    auto blit = [&](CBitmap& bitmap, int x, int y, int width, int height, int from_x) {
        if (!bitmap.m_hObject || width <= 0 || height <= 0)
            return;
        Selected source(bitmap);
        dc.BitBlt(x, y, width, height, source.get(), from_x, 0, SRCCOPY);
    };
    for (int side = 0; side < 2; ++side) {
        if (m_sideSeries[side].GetCount() == 0)
            continue;
        int current = std::clamp(m_nSideCurrent[side], 0, m_sideSeries[side].GetCount() - 1);
        int width = side == 0 ? m_nLeftWidth : m_nRightWidth;
        int x = side == 0 ? 0 : W - m_nRightWidth;
        blit(m_panes[side][current], x, 0, width, H - m_nBandHeight, 0);
        int series = m_sideSeries[side].GetAt(current);
        if (series >= 0 && series < 3) {
            const CRect& corner = side == 0 ? m_rcLeftCorner : m_rcRightCorner;
            CSize size = m_imgSeriesIcon[series].GetSize();
            blit(m_imgSeriesIcon[series], corner.left, corner.top, size.cx, size.cy, 0);
        }
    }
    blit(m_imgGraph, m_rcViewport.left, m_rcViewport.top, m_rcViewport.Width(), m_rcViewport.Height(), scroll);
    blit(m_imgBand, m_nLeftWidth, H - m_nBandHeight, W - m_nLeftWidth - m_nRightWidth, m_nBandHeight, scroll);
}

// The bitmaps are as high as the window allows, so a new size needs a whole new build. The scroll
// position is kept.
void CWndGraph::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (HasStation())
        BuildCurrentMode();
}

void CWndGraph::AdvanceSide(int side)
{
    int count = m_sideSeries[side].GetCount();
    if (count <= 1)
        return;
    // Goes round the panes, 0, 1, 2 and back to 0 with three. Each was drawn during the build, so
    // a repaint is enough.
    m_nSideCurrent[side] = (m_nSideCurrent[side] + 1) % count;
    Invalidate(FALSE);
}

void CWndGraph::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_rcLeftCorner.PtInRect(point)) {
        AdvanceSide(0);
    } else if (m_rcRightCorner.PtInRect(point)) {
        AdvanceSide(1);
    } else if (m_rcLink.PtInRect(point)) {
        OpenServiceHomePage();
    } else if (m_rcBand.PtInRect(point) || m_rcViewport.PtInRect(point)) {
        // The position and the point at the press stay fixed during the drag; each move is
        // reckoned from them, so limiting at the ends adds up no error.
        m_nDragScroll = m_nScrollPos;
        m_ptDragStart = point;
        m_bDragging = true;
        // With the capture, moves and the release reach this window even when the pointer has left
        // it.
        SetCapture();
    }
    CWnd::OnLButtonDown(flags, point);
}

void CWndGraph::OnMouseMove(UINT flags, CPoint point)
{
    if (m_bDragging) {
        // The graph follows the pointer: pressed at x 200 with scroll 100 and moved to x 150, the
        // position becomes 150. The 64-bit sum cannot overflow before it is limited.
        long long wanted = static_cast<long long>(m_nDragScroll) + m_ptDragStart.x - point.x;
        m_nScrollPos = static_cast<int>(std::clamp<long long>(wanted, 0, MaxScroll()));
        // SendMessage returns only after the parent has handled the new position. The parent hears
        // of each move, even if the limit left the position unchanged.
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_GRAPH_SCROLLED, static_cast<WPARAM>(m_nScrollPos), 0);
        Invalidate(FALSE);
    }
    CWnd::OnMouseMove(flags, point);
}

void CWndGraph::OnLButtonUp(UINT flags, CPoint point)
{
    // Only a press that began a drag took the capture, so a release after a click on a corner or
    // the link has none to give back.
    if (m_bDragging) {
        m_bDragging = false;
        ReleaseCapture();
    }
    CWnd::OnLButtonUp(flags, point);
}
