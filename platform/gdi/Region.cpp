/*
 * Does set arithmetic on areas made of half-open rectangles. Simple queries walk the rectangle
 * list, while combine rebuilds it: it cuts both operands into horizontal bands, reduces each band
 * to sorted spans, applies the operator cell by cell and joins neighbouring results again. That
 * rebuilding is what keeps the list disjoint and in row order, and combine relies on no order in
 * its operands.
 */
#include "platform/gdi/Region.h"
#include "platform/gdi/gdi.h"

#include <algorithm>

namespace gdi {

Rect intersect(const Rect& a, const Rect& b)
{
    // {0,0,10,10} with {20,0,30,10} gives left 20 and right 10, which is empty and comes back as
    // the all-zero Rect rather than as inverted edges.
    Rect r { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom) };
    if (r.empty())
        return {};
    return r;
}

Region::Region(const Rect& r)
{
    if (!r.empty())
        m_rects.push_back(r);
}

Rect Region::bounds() const
{
    Rect b;
    // Starts from an empty Rect, which bounds_union ignores, so (0, 0) is not pulled into the
    // result; an empty region yields the empty Rect.
    for (const Rect& r : m_rects)
        b = bounds_union(b, r);
    return b;
}

bool Region::contains(int x, int y) const
{
    for (const Rect& r : m_rects)
        if (r.contains(x, y))
            return true;
    return false;
}

bool Region::intersects(const Rect& q) const
{
    for (const Rect& r : m_rects)
        if (!intersect(r, q).empty())
            return true;
    return false;
}

int Region::complexity() const
{
    if (m_rects.empty())
        return NULLREGION;
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::offset(int dx, int dy)
{
    for (Rect& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

void Region::intersect_with(const Rect& q)
{
    std::vector<Rect> out;
    for (const Rect& r : m_rects) {
        Rect i = intersect(r, q);
        if (!i.empty())
            out.push_back(i);
    }
    m_rects = std::move(out);
}

namespace {

// Horizontal spans [l, r) of a region on one band of rows.
using Spans = std::vector<std::pair<int, int>>;

Spans spans_at(const std::vector<Rect>& rects, int y)
{
    Spans s;
    for (const Rect& r : rects)
        if (y >= r.top && y < r.bottom)
            s.emplace_back(r.left, r.right);
    // Sorting by left edge lets one pass merge spans that overlap or touch: [0,10), [5,15) and
    // [15,20) become [0,20).
    std::sort(s.begin(), s.end());
    Spans merged;
    for (auto& sp : s) {
        if (!merged.empty() && sp.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, sp.second);
        else
            merged.push_back(sp);
    }
    return merged;
}

bool inside(const Spans& s, int x)
{
    for (auto& sp : s)
        if (x >= sp.first && x < sp.second)
            return true;
    return false;
}

}

Region Region::combine(const Region& a, const Region& b, Op op)
{
    // Cut the plane into bands at every top and bottom, and each band into
    // cells at every left and right edge; a cell is in or out as a whole.
    std::vector<int> ys;
    // For {0,0,10,10} Or {5,5,15,15} the cuts are 0, 5, 10 and 15, and the three bands come out as
    // [0,10), [0,15) and [5,15).
    for (const auto* list : { &a.m_rects, &b.m_rects })
        for (const Rect& r : *list) {
            ys.push_back(r.top);
            ys.push_back(r.bottom);
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Region out;
    std::vector<Rect> previous_band;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        int top = ys[i], bottom = ys[i + 1];
        // No rectangle starts or ends inside a band, so the spans at its top row hold for all its
        // rows.
        Spans sa = spans_at(a.m_rects, top), sb = spans_at(b.m_rects, top);
        std::vector<int> xs;
        for (auto& sp : sa) {
            xs.push_back(sp.first);
            xs.push_back(sp.second);
        }
        for (auto& sp : sb) {
            xs.push_back(sp.first);
            xs.push_back(sp.second);
        }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::vector<Rect> band;
        for (size_t j = 0; j + 1 < xs.size(); ++j) {
            // Spans are half-open and every edge is in xs, so testing a cell's left edge decides
            // the whole cell.
            bool ia = inside(sa, xs[j]), ib = inside(sb, xs[j]);
            bool in = false;
            switch (op) {
            case Op::And: in = ia && ib; break;
            case Op::Or: in = ia || ib; break;
            case Op::Xor: in = ia != ib; break;
            case Op::Diff: in = ia && !ib; break;
            }
            if (!in)
                continue;
            // Cells that touch grow into one rectangle, so an edge of an operand inside the result
            // leaves no seam.
            if (!band.empty() && band.back().right == xs[j])
                band.back().right = xs[j + 1];
            else
                band.push_back({ xs[j], top, xs[j + 1], bottom });
        }
        // A band with the same spans as the one above it extends it downwards.
        bool same = !band.empty() && band.size() == previous_band.size() && previous_band.front().bottom == top;
        for (size_t k = 0; same && k < band.size(); ++k)
            same = band[k].left == previous_band[k].left && band[k].right == previous_band[k].right;
        if (same) {
            // previous_band is a copy of the last rectangles in out, so these are found by
            // counting back from the end; the copy's bottoms must follow for the next band's
            // comparison.
            size_t first = out.m_rects.size() - previous_band.size();
            for (size_t k = 0; k < band.size(); ++k)
                out.m_rects[first + k].bottom = bottom;
            for (Rect& r : previous_band)
                r.bottom = bottom;
        } else {
            // An empty band lands here too and clears previous_band, so equal spans across a gap
            // are not joined.
            out.m_rects.insert(out.m_rects.end(), band.begin(), band.end());
            previous_band = band;
        }
    }
    return out;
}

}
