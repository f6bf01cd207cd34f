/*
 * Collects the points of a series while keeping its smallest and largest x and y current, and
 * draws them as one connected line from the pixel positions a scale has stored in them.
 */
#include "weather/GraphSeries.h"

void CGraphSeries::Clear()
{
    m_points.DeleteAll();
    m_nMinX = m_nMaxX = m_nMinY = m_nMaxY = 0;
}

CGraphPoint* CGraphSeries::AddPoint(int x, int y)
{
    auto point = std::make_unique<CGraphPoint>();
    point->m_nX = x;
    point->m_nY = y;
    // The first point sets the range, so the zeros left by Clear do not count as values.
    if (IsEmpty()) {
        m_nMinX = m_nMaxX = x;
        m_nMinY = m_nMaxY = y;
    } else {
        m_nMinX = std::min(m_nMinX, x);
        m_nMaxX = std::max(m_nMaxX, x);
        m_nMinY = std::min(m_nMinY, y);
        m_nMaxY = std::max(m_nMaxY, y);
    }
    CGraphPoint* p = point.get();
    m_points.Add(std::move(point));
    return p;
}

CGraphPoint* CGraphSeries::AddTextPoint(int x, int y, const CString& text)
{
    CGraphPoint* p = AddPoint(x, y);
    // Marks a point without an icon, which DrawGroupIcons passes over.
    p->m_nIcon = -1;
    p->m_strText = text;
    return p;
}

CGraphPoint* CGraphSeries::AddIconPoint(int x, int y, int icon)
{
    CGraphPoint* p = AddPoint(x, y);
    p->m_nIcon = icon;
    return p;
}

void CGraphSeries::Draw(CDC* dc, COLORREF colour)
{
    // Stored even without points, since value labels take their colour from here.
    m_crColor = colour;
    if (IsEmpty())
        return;
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc->SelectObject(&pen);
    const CGraphPoint* first = m_points.GetAt(0);
    dc->MoveTo(first->m_nPx, -first->m_nPy);
    for (int i = 1; i < m_points.GetCount(); ++i) {
        const CGraphPoint* p = m_points.GetAt(i);
        dc->LineTo(p->m_nPx, -p->m_nPy);
    }
    dc->SelectObject(old);
}
