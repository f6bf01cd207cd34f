// Rectangle and point helpers.
#pragma once

#include "platform/core/windef.h"

#include <algorithm>
#include <climits>
#include <vector>

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
// Both give an empty (0,0,0,0) result and FALSE when nothing is left.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b);

namespace platform {

inline bool rect_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT rect_intersection(const RECT& a, const RECT& b);
RECT rect_union(const RECT& a, const RECT& b);
// Moved by (dx, dy); coordinates stop at the ends of int rather than wrap.
inline RECT rect_offset(RECT r, int dx, int dy)
{
    auto add = [](LONG v, int d) {
        return static_cast<LONG>(std::clamp<long long>(static_cast<long long>(v) + d, INT_MIN, INT_MAX));
    };
    return { add(r.left, dx), add(r.top, dy), add(r.right, dx), add(r.bottom, dy) };
}
inline bool rect_contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
// The parts of the rectangles that lie outside cut (disjoint when the input is).
std::vector<RECT> rects_subtract(const std::vector<RECT>& rects, const RECT& cut);

}
