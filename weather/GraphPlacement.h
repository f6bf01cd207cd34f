// Where the numbers and icons beside the curves go: the points of a series are
// grouped, each group gets one number or one icon, and a number takes the first
// of its allowed positions that stays inside the graph, covers nothing placed
// and crosses no curve. Boxes are in drawing coordinates (y = -graph y).
#pragma once

#include "weather/GraphSeries.h"

class CGraphBox {
public:
    CGraphBox() = default;
    CGraphBox(int x, int y, int width, int height) : m_nX(x), m_nY(y), m_nWidth(width), m_nHeight(height) { }

    bool Overlaps(const CGraphBox& other) const;
    bool OverlapsAny(const CPtrVector<CGraphBox>& boxes) const;
    bool CrossesAnyLine(CPtrVector<class CGraphLine>& lines) const;

    int m_nX { 0 };
    int m_nY { 0 };
    int m_nWidth { 0 };
    int m_nHeight { 0 };
};

class CGraphLine {
public:
    CGraphLine() = default;
    CGraphLine(int x1, int y1, int x2, int y2) : m_nX1(x1), m_nY1(y1), m_nX2(x2), m_nY2(y2) { }

    // Edges in drawing coordinates, ends inclusive.
    bool CrossesVertical(int x, int row_a, int row_b);
    bool CrossesHorizontal(int column_a, int column_b, int row);

    bool m_bComputed { false };
    double m_dSlope { 0 };
    double m_dIntercept { 0 };
    int m_nX1 { 0 };
    int m_nY1 { 0 };
    int m_nX2 { 0 };
    int m_nY2 { 0 };

private:
    void Compute();
};

inline constexpr int k_nGroupContinued = 0;
inline constexpr int k_nGroupNewValue = 1;
inline constexpr int k_nGroupEndPoint = 2;
inline constexpr int k_nGroupTurningPoint = 3;
inline constexpr int k_nPlaceAbove = 1;
inline constexpr int k_nPlaceBelow = 2;
inline constexpr int k_nPlaceLeft = 4;
inline constexpr int k_nPlaceRight = 8;

class CGraphGroup {
public:
    CGraphSeries* m_pSeries { nullptr };
    CGrowVector<int> m_indices;
    int m_nKind { k_nGroupContinued };
    int m_nPositions { k_nPlaceAbove | k_nPlaceBelow };
    bool m_bDone { false };
};

void BuildLines(const CGraphSeries& series, CPtrVector<CGraphLine>& lines);
void BuildCurveGroups(CGraphSeries& series, CPtrVector<CGraphGroup>& groups);
void BuildIconGroups(CGraphSeries& series, CPtrVector<CGraphGroup>& groups, bool every_point);
void BuildGroups(CGraphSeries& series, CPtrVector<CGraphGroup>& groups, bool curve, bool every_point);

// plot: the plot area in graph coordinates (left, top, right, bottom with top
// the bitmap's height and bottom 0).
void PlaceValueLabels(CDC* dc, CPtrVector<CGraphGroup>& groups, CPtrVector<CGraphLine>& lines, CPtrVector<CGraphBox>& boxes,
    const RECT& plot, bool hourly);
// strip: the icons side by side, each size by size; icon numbers outside it draw nothing.
void DrawGroupIcons(CDC* dc, CPtrVector<CGraphGroup>& groups, CPtrVector<CGraphBox>& boxes, bool small, CBitmap* strip);

// The transparent colour of the icon strips.
inline constexpr COLORREF k_crIconKey = 0xFF99FF;
