// Linear scales from forecast values to pixels of the graph bitmap: the
// horizontal one with its date mapping and band labels, the vertical ones
// with their ticks, numbers and grid lines.
#pragma once

#include "platform/mfc/COleDateTime.h"
#include "weather/GraphSeries.h"

class CGraphScale {
public:
    CGraphScale() = default;
    virtual ~CGraphScale() = default;
    CGraphScale(const CGraphScale&) = delete;
    CGraphScale& operator=(const CGraphScale&) = delete;

    // Whole units of the series' values.
    virtual void GetRange(const CGraphSeries& series, int& low, int& high) const = 0;
    virtual void Map(CGraphSeries& series, double slope, double offset) const = 0;

    void Init(int pixel_min, int pixel_max, int divisions);
    void Clear();
    // A series without points is mapped but does not widen the range.
    void AddSeries(CGraphSeries* series);
    void SetFixedRange(int minimum, int maximum);
    void SetAutoRange(bool include_zero);
    // An empty range is widened by one unit upwards so that the slope stays finite.
    void MapAll();

    int m_nDataMin { 0 };
    int m_nDataMax { 0 };
    int m_nMin { 0 };
    int m_nMax { 0 };
    int m_nDivisions { 0 };
    int m_nPixelMin { 0 };
    int m_nPixelMax { 0 };
    BOOL m_bFixed { FALSE };
    double m_dSlope { 0 };
    double m_dOffset { 0 };
    CGrowVector<CGraphSeries*> m_series;
    BOOL m_bHasData { FALSE };
};

class CGraphScaleX : public CGraphScale {
public:
    void GetRange(const CGraphSeries& series, int& low, int& high) const override;
    void Map(CGraphSeries& series, double slope, double offset) const override;

    void SetDateRange(const COleDateTime& start, const COleDateTime& end);
    // A date range of no whole second maps every date to the first pixel.
    int DateToPixel(const COleDateTime& date) const;
    void DrawLabels(CDC* band, CPtrVector<CGraphLabel>& labels, CDC* graph, int grid_end_y, COLORREF grid) const;

    COleDateTime m_dtStart;
    COleDateTime m_dtEnd;
};

class CGraphScaleY : public CGraphScale {
public:
    void GetRange(const CGraphSeries& series, int& low, int& high) const override;
    void Map(CGraphSeries& series, double slope, double offset) const override;

    // Fills the pane and draws the axis, its ticks and numbers, and (with a
    // graph context) the grid lines through the graph.
    void DrawAxis(CBitmap* pane, int axis_x, COLORREF colour, bool right_side, CDC* graph, int grid_end_x, COLORREF grid) const;
    // Tick step and first tick of the range shown.
    int TickStep() const;
    int FirstTick() const;
};
