// The graph window: the current station's daily (ten days) or hourly (72
// hours) forecast drawn once per build into a bitmap wider than the screen,
// of which a window-wide part is shown. Up to three curves (temperature,
// chance of precipitation, wind speed) with their axes in panes at the left
// and right; nights shaded, the current time marked, the service named at the
// bottom. The user scrolls by dragging; the parent hears of it by message 1144.
#pragma once

#include "platform/mfc/CWnd.h"
#include "weather/GraphPlacement.h"
#include "weather/GraphScale.h"

// Sent to the parent during a drag: first parameter the new scroll position.
inline constexpr UINT WM_GRAPH_SCROLLED = WM_USER + 120;

class CWndGraph : public CWnd {
public:
    CWndGraph();
    ~CWndGraph() override = default;

    // With a current station: builds the graph of the current mode, back to
    // the first column when asked, and repaints the window.
    void Rebuild(bool reset_scroll);
    void BuildDailyGraph();
    void BuildHourlyGraph();
    // The largest scroll position: the graph's last column at the viewport's right edge, never below 0.
    int MaxScroll() const;
    int ViewportWidth() const { return m_rcViewport.Width(); }

    int m_nBandHeight { 26 };
    int m_nLeftWidth { 32 };
    int m_nRightWidth { 32 };
    int m_nGraphWidth { 504 };
    bool m_bDragging { false };
    CPoint m_ptDragStart;
    int m_nDragScroll { 0 };
    int m_nScrollPos { 0 };
    CGrowVector<int> m_sideSeries[2];
    int m_nSideCurrent[2] { 0, 0 };
    CBitmap m_panes[2][3];
    CBitmap m_imgGraph;
    CBitmap m_imgBand;
    CRect m_rcLeftCorner;
    CRect m_rcRightCorner;
    CRect m_rcBand;
    CRect m_rcLink;
    CRect m_rcViewport;
    CBitmap m_imgSeriesIcon[3];
    CBitmap m_imgWeatherIcons;
    CBitmap m_imgWindArrows;
    COLORREF m_crTemp { 0x0000FF };
    COLORREF m_crPrecip { 0xFF0000 };
    COLORREF m_crWind { 0x00FF00 };
    COLORREF m_crGrid { 0xCCCCFF };
    int m_nMarginTop { 17 };
    int m_nMarginBottom { 17 };
    int m_nMarginLeft { 35 };
    int m_nMarginRight { 35 };
    CGraphSeries m_seriesTemp;
    CGraphSeries m_seriesPrecip;
    CGraphSeries m_seriesWind;
    CGraphSeries m_seriesLow;
    CGraphSeries m_seriesHigh;
    CGraphScaleY m_scaleTemp;
    CGraphScaleY m_scalePrecip;
    CGraphScaleY m_scaleWind;
    CGraphScaleX m_scaleX;
    CPtrVector<CGraphGroup> m_groupsTemp;
    CPtrVector<CGraphGroup> m_groupsPrecip;
    CPtrVector<CGraphGroup> m_groupsWind;
    CPtrVector<CGraphLabel> m_labels;
    CDateVector m_prevSunsets;
    CDateVector m_sunrises;
    RECT m_rcPlot { 0, 0, 0, 0 };

    DECLARE_MESSAGE_MAP()

protected:
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);

private:
    bool HasStation() const;
    void BuildCurrentMode();
    void Layout();
    void DrawEmpty();
    void DrawFooter(CDC* dc);
    bool Shown(int series) const;
    // Steps shared by both builds once the curves, labels and nights are filled.
    void Finish(bool hourly, const COleDateTime* night_starts, const COleDateTime* night_ends, int nights);
    void AdvanceSide(int side);
};
