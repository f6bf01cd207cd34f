/*
 * Decides where numbers and icons go beside the curves, and draws them. A series is turned into
 * line segments and into groups of points, and the groups are then worked through in list order.
 * Both drawing functions add to the caller's list of boxes and the value labels test against it,
 * so what is drawn earlier keeps its space and later labels give way. Segments have y pointing up
 * while boxes have it pointing down, so the crossing tests change the sign when they compare the
 * two.
 */
#include "weather/GraphPlacement.h"

#include "weather/WeatherData.h"

namespace {

bool Between(long long v, long long a, long long b) { return v >= std::min(a, b) && v <= std::max(a, b); }
bool BetweenD(double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); }
// The ends may come in either order and belong to the range, so 3 to 7 and 7 to 9 overlap.
bool RangesOverlap(long long a1, long long a2, long long b1, long long b2)
{
    return std::max(std::min(a1, a2), std::min(b1, b2)) <= std::min(std::max(a1, a2), std::max(b1, b2));
}

std::unique_ptr<CGraphGroup> NewGroup(CGraphSeries& series, int kind, int positions)
{
    auto group = std::make_unique<CGraphGroup>();
    group->m_pSeries = &series;
    group->m_nKind = kind;
    group->m_nPositions = positions;
    return group;
}


}

bool CGraphBox::Overlaps(const CGraphBox& o) const
{
    // Subtracting 1 gives the last pixel covered: a box at 10 of width 5 ends at 14, so a
    // neighbour at 15 does not overlap. The sums are 64-bit so that they cannot overflow.
    return RangesOverlap(m_nX, static_cast<long long>(m_nX) + m_nWidth - 1, o.m_nX, static_cast<long long>(o.m_nX) + o.m_nWidth - 1)
        && RangesOverlap(m_nY, static_cast<long long>(m_nY) + m_nHeight - 1, o.m_nY, static_cast<long long>(o.m_nY) + o.m_nHeight - 1);
}

bool CGraphBox::OverlapsAny(const CPtrVector<CGraphBox>& boxes) const
{
    for (int i = 0; i < boxes.GetCount(); ++i)
        if (Overlaps(*boxes.GetAt(i)))
            return true;
    return false;
}

// Tests the four edges of the box. The list is not const because a line works out its slope on
// first use.
bool CGraphBox::CrossesAnyLine(CPtrVector<CGraphLine>& lines) const
{
    int right = m_nX + m_nWidth - 1;
    int bottom = m_nY + m_nHeight - 1;
    for (int i = 0; i < lines.GetCount(); ++i) {
        CGraphLine* line = lines.GetAt(i);
        if (line->CrossesHorizontal(m_nX, right, bottom) || line->CrossesHorizontal(m_nX, right, m_nY)
            || line->CrossesVertical(m_nX, m_nY, bottom) || line->CrossesVertical(right, m_nY, bottom))
            return true;
    }
    return false;
}

// Runs once per line, on the first test that needs it, so the end points must not change
// afterwards.
void CGraphLine::Compute()
{
    if (m_bComputed)
        return;
    m_bComputed = true;
    if (m_nX1 == m_nX2)
        return; // vertical: neither is used
    m_dSlope = static_cast<double>(m_nY2 - m_nY1) / static_cast<double>(m_nX2 - m_nX1);
    m_dIntercept = m_nY1 - m_nX1 * m_dSlope;
}

bool CGraphLine::CrossesVertical(int x, int row_a, int row_b)
{
    if (m_nX1 == m_nX2)
        return x == m_nX1 && RangesOverlap(m_nY1, m_nY2, -static_cast<long long>(row_a), -static_cast<long long>(row_b));
    if (!Between(x, m_nX1, m_nX2))
        return false;
    Compute();
    // Negating y gives a row: on a line from (0, 0) to (10, 20), x = 4 has y = 8 and is compared
    // as row -8.
    double row = -(x * m_dSlope + m_dIntercept);
    return BetweenD(row, row_a, row_b);
}

bool CGraphLine::CrossesHorizontal(int column_a, int column_b, int row)
{
    long long y = -static_cast<long long>(row);
    if (m_nY1 == m_nY2)
        return y == m_nY1 && RangesOverlap(m_nX1, m_nX2, column_a, column_b);
    if (!Between(y, m_nY1, m_nY2))
        return false;
    Compute();
    // A vertical line gives its x directly. The slope is not 0 here, because level lines have
    // returned above.
    double x = m_nX1 == m_nX2 ? m_nX1 : (static_cast<double>(y) - m_dIntercept) / m_dSlope;
    return BetweenD(x, column_a, column_b);
}

// Joins neighbouring points by their pixel positions, so the scales must have mapped the series
// first. Fewer than two points give no line.
void BuildLines(const CGraphSeries& series, CPtrVector<CGraphLine>& lines)
{
    for (int i = 1; i < series.m_points.GetCount(); ++i) {
        const CGraphPoint* a = series.m_points.GetAt(i - 1);
        const CGraphPoint* b = series.m_points.GetAt(i);
        lines.Add(std::make_unique<CGraphLine>(a->m_nPx, a->m_nPy, b->m_nPx, b->m_nPy));
    }
}

// Collects runs of equal values in current; a run becomes a turning point only when the next
// different value shows that the direction changed. In 5, 8, 8, 6, 4 the two 8s form one, labelled
// above, since the curve rises to them and falls after them.
void BuildCurveGroups(CGraphSeries& series, CPtrVector<CGraphGroup>& groups)
{
    int count = series.m_points.GetCount();
    auto current = NewGroup(series, k_nGroupContinued, k_nPlaceAbove | k_nPlaceBelow);
    int previous = 0;
    int direction = 0;
    auto start = [&](int kind, int positions) {
        // The open group is handed over even if it has no points, which the drawing loops simply
        // pass over. The move leaves current null, so it is replaced at once.
        groups.Add(std::move(current));
        current = NewGroup(series, kind, positions);
    };
    for (int i = 0; i < count; ++i) {
        int value = series.m_points.GetAt(i)->m_nY;
        if (i == 0) {
            auto first = NewGroup(series, k_nGroupEndPoint, k_nPlaceAbove | k_nPlaceBelow | k_nPlaceLeft);
            first->m_indices.Add(i);
            // The last point gets its own group even when its value repeats, so this branch must
            // come before the equality test.
            groups.Add(std::move(first));
        } else if (i == count - 1) {
            start(k_nGroupEndPoint, k_nPlaceAbove | k_nPlaceBelow | k_nPlaceRight);
            current->m_indices.Add(i);
            groups.Add(std::move(current));
            current = NewGroup(series, k_nGroupContinued, k_nPlaceAbove | k_nPlaceBelow);
        } else if (value == previous) {
            // A long level stretch is split: twelve equal points inside the curve give groups of
            // nine and three, each with its own chance of a number.
            if (current->m_indices.GetCount() >= 9)
                start(k_nGroupContinued, k_nPlaceAbove | k_nPlaceBelow);
            current->m_indices.Add(i);
        } else {
            int now = value < previous ? -1 : 1;
            if (direction != 0 && direction != now) {
                current->m_nKind = k_nGroupTurningPoint;
                // Rising now means the run was a low, so its number goes below, outside the bend.
                current->m_nPositions = now == 1 ? k_nPlaceBelow : k_nPlaceAbove;
            }
            direction = now;
            start(k_nGroupNewValue, k_nPlaceAbove | k_nPlaceBelow);
            current->m_indices.Add(i);
        }
        previous = value;
    }
    if (current->m_indices.GetCount() > 0)
        groups.Add(std::move(current));
}

void BuildIconGroups(CGraphSeries& series, CPtrVector<CGraphGroup>& groups, bool every_point)
{
    int count = series.m_points.GetCount();
    if (count == 0)
        return;
    // The last point's group goes in first, so DrawGroupIcons reaches it before the others. The
    // loop below may put the same point in a second group.
    auto last = NewGroup(series, k_nGroupEndPoint, k_nPlaceLeft | k_nPlaceRight);
    last->m_indices.Add(count - 1);
    groups.Add(std::move(last));
    CGraphGroup* current = nullptr;
    for (int i = 0; i < count; ++i) {
        const CGraphPoint* p = series.m_points.GetAt(i);
        // A point without an icon ends the grouping; of the points after it, just the last is in a
        // group, the one added above.
        if (p->m_nIcon == -1)
            break;
        // The test for i == 0 must stay first: it creates the first group, so current is set
        // before its count is read.
        if (i == 0 || every_point || p->m_nIcon != series.m_points.GetAt(i - 1)->m_nIcon || current->m_indices.GetCount() >= 9) {
            auto group = NewGroup(series, i == 0 ? k_nGroupEndPoint : k_nGroupNewValue, 15);
            current = group.get();
            groups.Add(std::move(group));
        }
        current->m_indices.Add(i);
        if (i == count - 1)
            current->m_nKind = k_nGroupEndPoint;
    }
}

void BuildGroups(CGraphSeries& series, CPtrVector<CGraphGroup>& groups, bool curve, bool every_point)
{
    if (curve)
        BuildCurveGroups(series, groups);
    else
        BuildIconGroups(series, groups, every_point);
}

// Gives each group at most one number. Its points are tried in order, each with the candidates
// from first to last, until one fits; if none does, the group stays without a number. The text
// colour comes from the series, so CGraphSeries::Draw must have stored it before.
void PlaceValueLabels(CDC* dc, CPtrVector<CGraphGroup>& groups, CPtrVector<CGraphLine>& lines, CPtrVector<CGraphBox>& boxes,
    const RECT& plot, bool hourly)
{
    HGDIOBJ old_font = dc->SelectObject(g_weatherData.m_hFontBold);
    int old_mode = dc->SetBkMode(TRANSPARENT);
    for (int g = 0; g < groups.GetCount(); ++g) {
        CGraphGroup* group = groups.GetAt(g);
        // The hourly graph numbers just end points and turning points, and of those the groups not
        // yet marked done.
        if (hourly && (group->m_nKind == k_nGroupContinued || group->m_nKind == k_nGroupNewValue || group->m_bDone))
            continue;
        bool placed = false;
        for (int k = 0; k < group->m_indices.GetCount() && !placed; ++k) {
            const CGraphPoint* p = group->m_pSeries->m_points.GetAt(group->m_indices.GetAt(k));
            if (!p)
                continue;
            CSize size = dc->GetTextExtent(p->m_strText);
            int w = size.cx;
            int h = size.cy;
            int X = p->m_nPx;
            int Y = -p->m_nPy;
            // With w = 20, h = 12, X = 50 and Y = -40 the first candidate is at (40, -57); its
            // last row is -46, which leaves five rows free above the point.
            const struct {
                int x, y, bits;
            } candidates[] = {
                { X - w / 2, Y - h - 5, k_nPlaceAbove },
                { X - w - 6, Y - h - 5, k_nPlaceAbove | k_nPlaceLeft },
                { X + 7, Y - h - 5, k_nPlaceAbove | k_nPlaceRight },
                { X - w / 2, Y + 6, k_nPlaceBelow },
                { X - w - 6, Y + 6, k_nPlaceBelow | k_nPlaceLeft },
                { X + 7, Y + 6, k_nPlaceBelow | k_nPlaceRight },
                { X - w - 6, Y - h / 2, k_nPlaceLeft },
                { X + 7, Y - h / 2, k_nPlaceRight },
            };
            for (const auto& c : candidates) {
                // All of a candidate's bits must be allowed: above and below (3) admit just the
                // two centred places, as a corner also needs left or right.
                if ((group->m_nPositions & c.bits) != c.bits)
                    continue;
                CGraphBox box(c.x, c.y, w, h);
                // plot has y pointing up, so a top of 100 and a bottom of 0 allow rows -100 to 0.
                bool inside = box.m_nX >= plot.left && box.m_nX + w - 1 <= plot.right && box.m_nY >= -plot.top
                    && box.m_nY + h - 1 <= -plot.bottom;
                if (!inside || box.OverlapsAny(boxes) || box.CrossesAnyLine(lines))
                    continue;
                COLORREF old_colour = dc->SetTextColor(group->m_pSeries->m_crColor);
                CRect r(box.m_nX, box.m_nY, box.m_nX + w, box.m_nY + h);
                dc->DrawText(p->m_strText, &r, DT_SINGLELINE | DT_NOCLIP);
                dc->SetTextColor(old_colour);
                boxes.Add(std::make_unique<CGraphBox>(box));
                placed = true;
                break;
            }
        }
    }
    dc->SetBkMode(old_mode);
    dc->SelectObject(old_font);
}

// Draws one icon per group, centred on its first point that has one, whatever m_nPositions says.
// The box is recorded and the group marked done even if the number lies outside the strip, so a
// second call skips the group.
void DrawGroupIcons(CDC* dc, CPtrVector<CGraphGroup>& groups, CPtrVector<CGraphBox>& boxes, bool small, CBitmap* strip)
{
    int size = small ? 16 : 28;
    int icons = strip ? strip->GetSize().cx / size : 0;
    CDC source;
    CBitmap* old = nullptr;
    if (icons > 0 && source.CreateCompatibleDC(dc))
        old = source.SelectObject(strip);
    else
        icons = 0;
    for (int g = 0; g < groups.GetCount(); ++g) {
        CGraphGroup* group = groups.GetAt(g);
        if (group->m_bDone)
            continue;
        for (int k = 0; k < group->m_indices.GetCount(); ++k) {
            const CGraphPoint* p = group->m_pSeries->m_points.GetAt(group->m_indices.GetAt(k));
            if (!p || p->m_nIcon == -1)
                continue;
            int left = p->m_nPx - size / 2;
            int top = -p->m_nPy - size / 2;
            boxes.Add(std::make_unique<CGraphBox>(left, top, size, size));
            if (p->m_nIcon >= 0 && p->m_nIcon < icons)
                dc->TransparentBlt(left, top, size, size, &source, p->m_nIcon * size, 0, size, size, k_crIconKey);
            group->m_bDone = true;
            break;
        }
    }
    if (old)
        source.SelectObject(old);
}
