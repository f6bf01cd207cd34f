/*
 * Rectangle arithmetic in two layers. The namespace functions work on values and turn an empty
 * intersection or union into all zeros. The global functions check their pointers first, then call
 * that layer or adjust the edges themselves, and tell the outcome by their BOOL result. Right and
 * bottom edges lie outside the rectangle, so one with right <= left or bottom <= top is empty.
 */
#include "platform/user/rects.h"

#include <algorithm>

namespace platform {

RECT rect_intersection(const RECT& a, const RECT& b)
{
    RECT r { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom) };
    // Rectangles that lie apart give crossed edges: {0,0,10,10} and {20,0,30,10} yield left 20 and
    // right 10, which becomes zeros here.
    return rect_empty(r) ? RECT { 0, 0, 0, 0 } : r;
}

RECT rect_union(const RECT& a, const RECT& b)
{
    // An empty input is skipped, not merged; otherwise {0,0,0,0} with {50,50,60,60} would stretch
    // the result to the origin.
    if (rect_empty(a))
        return rect_empty(b) ? RECT { 0, 0, 0, 0 } : b;
    if (rect_empty(b))
        return a;
    return { std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom) };
}

std::vector<RECT> rects_subtract(const std::vector<RECT>& rects, const RECT& cut)
{
    std::vector<RECT> out;
    for (const RECT& r : rects) {
        // i lies inside r, so each strict comparison below adds only a non-empty piece. Cutting
        // {2,2,5,5} from {0,0,10,10} leaves {0,0,10,2}, {0,5,10,10}, {0,2,2,5} and {5,2,10,5}.
        RECT i = rect_intersection(r, cut);
        if (rect_empty(i)) {
            out.push_back(r);
            continue;
        }
        // Up to four pieces: the band above, the band below, and left and right of the cut between them.
        if (r.top < i.top)
            out.push_back({ r.left, r.top, r.right, i.top });
        if (i.bottom < r.bottom)
            out.push_back({ r.left, i.bottom, r.right, r.bottom });
        if (r.left < i.left)
            out.push_back({ r.left, i.top, i.left, i.bottom });
        if (i.right < r.right)
            out.push_back({ i.right, i.top, r.right, i.bottom });
    }
    return out;
}

}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = { left, top, right, bottom };
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, const RECT* src)
{
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) { return !rect || platform::rect_empty(*rect); }

BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT point) { return rect && platform::rect_contains(*rect, point.x, point.y); }

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    *rect = platform::rect_offset(*rect, dx, dy);
    return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    // Negative amounts shrink and may cross the edges: {0,0,10,10} by -6 becomes {6,6,4,4}, which
    // IsRectEmpty reports as empty.
    rect->left -= dx;
    rect->top -= dy;
    rect->right += dx;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    *dst = platform::rect_intersection(*a, *b);
    return !platform::rect_empty(*dst);
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    *dst = platform::rect_union(*a, *b);
    return !platform::rect_empty(*dst);
}

BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    // Only a cut that removes a whole side leaves a rectangle; otherwise a stays.
    *dst = *a;
    RECT i = platform::rect_intersection(*a, *b);
    if (!platform::rect_empty(i)) {
        // Taking {0,0,10,4} from {0,0,10,10} leaves {0,4,10,10}, while the middle band {0,3,10,6}
        // changes nothing. A full cover moves top down to bottom, and the check at the end returns
        // FALSE.
        if (i.left == a->left && i.right == a->right) {
            if (i.top == a->top)
                dst->top = i.bottom;
            else if (i.bottom == a->bottom)
                dst->bottom = i.top;
        } else if (i.top == a->top && i.bottom == a->bottom) {
            if (i.left == a->left)
                dst->left = i.right;
            else if (i.right == a->right)
                dst->right = i.left;
        }
    }
    if (platform::rect_empty(*dst)) {
        *dst = { 0, 0, 0, 0 };
        return FALSE;
    }
    return TRUE;
}
