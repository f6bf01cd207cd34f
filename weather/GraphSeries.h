// The points of a graph's curves and the labels of its horizontal axis.
// Positions are in graph coordinates: pixels of the graph bitmap, x to the
// right, y upwards from its bottom row; drawing happens at (x, -y) with the
// viewport origin at the bitmap's bottom-left.
#pragma once

#include "platform/mfc/CDC.h"
#include "weather/PtrVector.h"

class CGraphPoint {
public:
    int m_nX { 0 };    // unit of the horizontal scale
    int m_nY { 0 };    // tenths of the unit shown
    int m_nIcon { -1 }; // -1: none
    CString m_strText;
    int m_nPx { 0 };
    int m_nPy { 0 };
};

class CGraphSeries {
public:
    void Clear();
    bool IsEmpty() const { return m_points.GetCount() == 0; }
    CGraphPoint* AddPoint(int x, int y);
    CGraphPoint* AddTextPoint(int x, int y, const CString& text);
    CGraphPoint* AddIconPoint(int x, int y, int icon);
    // A polyline through the points' pixels; nothing for fewer than one point.
    void Draw(CDC* dc, COLORREF colour);

    int m_nMinX { 0 };
    int m_nMaxX { 0 };
    int m_nMinY { 0 };
    int m_nMaxY { 0 };
    CPtrVector<CGraphPoint> m_points;
    COLORREF m_crColor { 0 };
};

class CGraphLabel {
public:
    int m_nX { 0 };
    int m_nPx { 0 };
    CString m_strLine1;
    CString m_strLine2;
    BOOL m_bCentred { FALSE };
};
