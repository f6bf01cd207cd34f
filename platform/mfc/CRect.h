// The class library's point, size and rectangle: the platform's structures
// with their few helpers.
#pragma once

#include "platform/core/windef.h"
#include "platform/user/rects.h"

class CPoint : public POINT {
public:
    CPoint() : POINT { 0, 0 } { }
    CPoint(int x0, int y0) : POINT { x0, y0 } { }
    CPoint(POINT p) : POINT(p) { }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

class CSize : public SIZE {
public:
    CSize() : SIZE { 0, 0 } { }
    CSize(int cx0, int cy0) : SIZE { cx0, cy0 } { }
    CSize(SIZE s) : SIZE(s) { }
};

class CRect : public RECT {
public:
    CRect() : RECT { 0, 0, 0, 0 } { }
    CRect(int l, int t, int r, int b) : RECT { l, t, r, b } { }
    CRect(const RECT& r) : RECT(r) { }
    CRect(POINT p, SIZE s) : RECT { p.x, p.y, p.x + s.cx, p.y + s.cy } { }

    // Width and Height are plain differences and go negative when the edges are reversed.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // A side of zero or less counts as empty, so a rectangle with reversed edges is empty too.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Left and top are inside, right and bottom outside: 0,0,10,10 holds the point 9,9 but not
    // 10,10.
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    // Both opposite sides move, so 0,0,100,50 deflated by 10 and 5 becomes 10,5,90,45: 20 narrower
    // and 10 lower. Negative amounts enlarge it.
    void DeflateRect(int dx, int dy) { left += dx; right -= dx; top += dy; bottom -= dy; }
    void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
    bool operator==(const CRect& o) const { return left == o.left && top == o.top && right == o.right && bottom == o.bottom; }
    // The pointer is to this object itself, so a function that fills a RECT writes straight into
    // it.
    operator LPRECT() { return this; }
    operator const RECT*() const { return this; }
};
