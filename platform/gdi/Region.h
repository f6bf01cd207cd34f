// A region as a list of disjoint rectangles, kept in rows (sorted by top,
// then left). Enough for clipping and the window system's update areas.
#pragma once

#include "platform/core/windef.h"

#include <vector>

namespace gdi {

// Right and bottom are exclusive: {0,0,10,10} contains (9,9) but not (10,10), and rectangles
// sharing an edge do not overlap.
struct Rect {
    int left { 0 };
    int top { 0 };
    int right { 0 };
    int bottom { 0 };

    // Inverted edges count as empty too, which intersect relies on.
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const Rect&) const = default;
};

Rect intersect(const Rect& a, const Rect& b);
inline Rect bounds_union(const Rect& a, const Rect& b)
{
    // An empty operand is skipped, as its coordinates would otherwise stretch the result.
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return { a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
        a.bottom > b.bottom ? a.bottom : b.bottom };
}
inline Rect to_rect(const RECT& r) { return { r.left, r.top, r.right, r.bottom }; }
inline RECT to_RECT(const Rect& r) { return { r.left, r.top, r.right, r.bottom }; }

class Region {
public:
    enum class Op { And, Or, Xor, Diff };

    Region() = default;
    // An empty r gives a region with no rectangles, so empty() can go by the list alone.
    explicit Region(const Rect& r);

    const std::vector<Rect>& rects() const { return m_rects; }
    bool empty() const { return m_rects.empty(); }
    Rect bounds() const;
    bool contains(int x, int y) const;
    bool intersects(const Rect& r) const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int complexity() const;

    // Moves all rectangles alike, which keeps them disjoint and in order.
    void offset(int dx, int dy);
    void intersect_with(const Rect& r);
    static Region combine(const Region& a, const Region& b, Op op);
    // Compares the rectangles in order, so equality means the same cutting, not just the same
    // area.
    bool operator==(const Region& other) const { return m_rects == other.m_rects; }

private:
    std::vector<Rect> m_rects;
};

}
