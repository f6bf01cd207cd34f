/*
 * Fits forecast values to pixels. Init sets the pixel range and AddSeries registers the series;
 * choosing a fixed or automatic range then computes slope and offset and writes a pixel position
 * into the points, which the line and label code reads later. The subclasses supply range and
 * mapping: horizontal values are used as they are, vertical ones are tenths of a unit. Axis and
 * band labels are drawn with the slope last computed, so the range must be chosen before them.
 */
#include "weather/GraphScale.h"

#include "weather/Bitmaps.h"
#include "weather/WeatherData.h"

#include <algorithm>
#include <cmath>

namespace {

// Whole seconds of a span in days, half a second toward its sign.
long long WholeSeconds(double days)
{
    // Half a second is added because days are fractions: an hour stored as slightly less than 1/24
    // still gives 3600, not 3599.
    return static_cast<long long>((days + (days < 0 ? -0.5 : 0.5) / 86400.0) * 86400.0);
}

}

void CGraphScale::Init(int pixel_min, int pixel_max, int divisions)
{
    m_nPixelMin = pixel_min;
    m_nPixelMax = pixel_max;
    m_nDivisions = divisions;
}

// The pixel range and divisions from Init stay. With m_bHasData off, the next series with points
// starts a new data range instead of widening the old one.
void CGraphScale::Clear()
{
    m_series.RemoveAll();
    m_bHasData = FALSE;
    m_bFixed = FALSE;
}

void CGraphScale::AddSeries(CGraphSeries* series)
{
    // The pointer is kept and used by MapAll, so the series must live until Clear. Points added to
    // it later are mapped but do not widen the range.
    m_series.Add(series);
    if (series->IsEmpty())
        return;
    int low = 0;
    int high = 0;
    GetRange(*series, low, high);
    if (!m_bHasData) {
        m_nDataMin = low;
        m_nDataMax = high;
        m_bHasData = TRUE;
    } else {
        m_nDataMin = std::min(m_nDataMin, low);
        m_nDataMax = std::max(m_nDataMax, high);
    }
}

void CGraphScale::SetFixedRange(int minimum, int maximum)
{
    m_bFixed = TRUE;
    m_nMin = minimum;
    m_nMax = maximum;
    MapAll();
}

void CGraphScale::SetAutoRange(bool include_zero)
{
    // Without data the range is 0 to 0, which MapAll turns into 0 to 1.
    if (!m_bHasData)
        m_nDataMin = m_nDataMax = 0;
    // This changes the data range itself, so zero stays in it until Clear: 5 to 12 becomes 0 to
    // 12.
    if (include_zero) {
        if (m_nDataMin > 0)
            m_nDataMin = 0;
        if (m_nDataMax < 0)
            m_nDataMax = 0;
    }
    m_nMin = m_nDataMin;
    m_nMax = m_nDataMax;
    MapAll();
}

void CGraphScale::MapAll()
{
    if (m_nMax <= m_nMin)
        m_nMax = m_nMin + 1;
    // Values 0 to 20 on pixels 10 to 110 give slope 5 and offset 10, so 4 lands on pixel 30.
    m_dSlope = static_cast<double>(m_nPixelMin - m_nPixelMax) / static_cast<double>(m_nMin - m_nMax);
    m_dOffset = m_nPixelMin - m_nMin * m_dSlope;
    for (int i = 0; i < m_series.GetCount(); ++i)
        Map(*m_series.GetAt(i), m_dSlope, m_dOffset);
}

void CGraphScaleX::GetRange(const CGraphSeries& series, int& low, int& high) const
{
    low = series.m_nMinX;
    high = series.m_nMaxX;
}

void CGraphScaleX::Map(CGraphSeries& series, double slope, double offset) const
{
    for (int i = 0; i < series.m_points.GetCount(); ++i) {
        CGraphPoint* p = series.m_points.GetAt(i);
        p->m_nPx = static_cast<int>(p->m_nX * slope + offset);
    }
}

void CGraphScaleX::SetDateRange(const COleDateTime& start, const COleDateTime& end)
{
    m_dtStart = start;
    m_dtEnd = end;
}

// Works from the date range and not from m_dSlope, so it does not depend on the values' range.
// With ten days on pixels 0 to 600, two and a half days in gives 150; dates outside the range land
// beyond its ends.
int CGraphScaleX::DateToPixel(const COleDateTime& date) const
{
    long long along = WholeSeconds((date - m_dtStart).GetTotalDays());
    long long span = WholeSeconds((m_dtEnd - m_dtStart).GetTotalDays());
    if (span == 0)
        return m_nPixelMin;
    double pixel = static_cast<double>(m_nPixelMax - m_nPixelMin) / static_cast<double>(span) * static_cast<double>(along) + m_nPixelMin;
    // Far-off dates stay far off the bitmap, within what an int holds.
    return static_cast<int>(std::clamp(pixel, -1e9, 1e9));
}

void CGraphScaleX::DrawLabels(CDC* band, CPtrVector<CGraphLabel>& labels, CDC* graph, int grid_end_y, COLORREF grid) const
{
    CPen pen(PS_SOLID, 1, grid);
    CPen* old_graph_pen = graph ? graph->SelectObject(&pen) : nullptr;
    HGDIOBJ old_font = band->SelectObject(g_weatherData.m_hFontBold);
    int old_mode = band->SetBkMode(TRANSPARENT);
    COLORREF old_colour = band->SetTextColor(0x000000);
    for (int i = 0; i < labels.GetCount(); ++i) {
        CGraphLabel* label = labels.GetAt(i);
        label->m_nPx = static_cast<int>(label->m_nX * m_dSlope + m_dOffset);
        CSize size1 = band->GetTextExtent(label->m_strLine1);
        // Only the first line can be centred on the label's pixel; the second starts at it.
        int left = label->m_bCentred ? label->m_nPx - size1.cx / 2 : label->m_nPx;
        CRect r1(left, 0, left + size1.cx, size1.cy);
        band->DrawText(label->m_strLine1, &r1, DT_SINGLELINE | DT_CENTER | DT_NOCLIP);
        CSize size2 = band->GetTextExtent(label->m_strLine2);
        CRect r2(label->m_nPx, 12, label->m_nPx + size2.cx, 12 + size2.cy);
        band->DrawText(label->m_strLine2, &r2, DT_SINGLELINE | DT_LEFT | DT_NOCLIP);
        if (graph) {
            graph->MoveTo(label->m_nPx, 0);
            graph->LineTo(label->m_nPx, grid_end_y);
        }
    }
    band->SetTextColor(old_colour);
    band->SetBkMode(old_mode);
    band->SelectObject(old_font);
    if (graph)
        graph->SelectObject(old_graph_pen);
}

void CGraphScaleY::GetRange(const CGraphSeries& series, int& low, int& high) const
{
    // In tenths, 123 to 187 gives 12 to 19: the upper end is rounded up so that 18.7 fits.
    low = series.m_nMinY / 10;
    high = (series.m_nMaxY + 9) / 10;
}

void CGraphScaleY::Map(CGraphSeries& series, double slope, double offset) const
{
    for (int i = 0; i < series.m_points.GetCount(); ++i) {
        CGraphPoint* p = series.m_points.GetAt(i);
        // The 5.0 becomes half a pixel after the factor 0.1, so the cast rounds: with slope 10 and
        // offset -100, 153 gives 53.5 and so 53.
        p->m_nPy = static_cast<int>((p->m_nY * slope + 5.0) * 0.1 + offset);
    }
}

int CGraphScaleY::TickStep() const
{
    // Integer division can give more ticks than divisions: 0 to 23 in 5 has step 4 and ticks 0 to
    // 20. A step of 0 would keep the loop in DrawAxis from advancing.
    int step = m_nDivisions > 0 ? (m_nMax - m_nMin) / m_nDivisions : 0;
    return step == 0 ? 1 : step;
}

int CGraphScaleY::FirstTick() const
{
    int step = TickStep();
    // Division truncates toward zero: with step 5 a minimum of 7 gives 5, moved up to 10, while -7
    // gives -5, already in range.
    int first = m_nMin / step * step;
    return first < m_nMin ? first + step : first;
}

void CGraphScaleY::DrawAxis(CBitmap* bitmap, int axis_x, COLORREF colour, bool right_side, CDC* graph, int grid_end_x, COLORREF grid) const
{
    CSize size_of_pane = bitmap->GetSize();
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return;
    CDC* pane = &dc;
    CBitmap* old_bitmap = pane->SelectObject(bitmap);
    // The fill counts from the top left corner, so it must come before the origin moves.
    pane->FillSolidRect(0, 0, size_of_pane.cx, size_of_pane.cy, k_crPane);
    CPoint old_pane_origin = pane->SetViewportOrg(0, size_of_pane.cy);
    CPoint old_graph_origin;
    if (graph)
        old_graph_origin = graph->SetViewportOrg(0, size_of_pane.cy);

    HGDIOBJ old_font = pane->SelectObject(g_weatherData.m_hFontBold);
    int old_mode = pane->SetBkMode(TRANSPARENT);
    COLORREF old_colour = pane->SetTextColor(colour);
    CPen axis_pen(PS_SOLID, 1, colour);
    CPen grid_pen(PS_SOLID, 1, grid);
    CPen* old_pane_pen = pane->SelectObject(&axis_pen);
    CPen* old_graph_pen = graph ? graph->SelectObject(&grid_pen) : nullptr;

    int step = TickStep();
    // A 64-bit t can step past a maximum near INT_MAX without overflowing.
    for (long long t = FirstTick(); t <= m_nMax; t += step) {
        int y = -static_cast<int>((t - m_nMin) * m_dSlope + m_nPixelMin);
        CString text;
        text.Format(u"%d", static_cast<int>(t));
        CSize size = pane->GetTextExtent(text);
        int top = y - size.cy / 2;
        if (!right_side) {
            pane->MoveTo(axis_x - 4, y);
            pane->LineTo(axis_x, y);
            CRect r(axis_x - 5 - size.cx, top, axis_x - 5, top + size.cy);
            pane->DrawText(text, &r, DT_SINGLELINE | DT_RIGHT | DT_NOCLIP);
        } else {
            pane->MoveTo(axis_x, y);
            pane->LineTo(axis_x + 4, y);
            CRect r(axis_x + 7, top, axis_x + 7 + size.cx, top + size.cy);
            pane->DrawText(text, &r, DT_SINGLELINE | DT_LEFT | DT_NOCLIP);
        }
        if (graph) {
            graph->MoveTo(0, y);
            graph->LineTo(grid_end_x, y);
        }
    }
    pane->MoveTo(axis_x, -m_nPixelMin);
    pane->LineTo(axis_x, -m_nPixelMax);

    // The local pens must leave both contexts before they are destroyed.
    pane->SelectObject(old_pane_pen);
    if (graph) {
        graph->SelectObject(old_graph_pen);
        graph->SetViewportOrg(old_graph_origin.x, old_graph_origin.y);
    }
    pane->SetTextColor(old_colour);
    pane->SetBkMode(old_mode);
    pane->SelectObject(old_font);
    pane->SetViewportOrg(old_pane_origin.x, old_pane_origin.y);
    pane->SelectObject(old_bitmap);
}
