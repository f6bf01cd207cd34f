// Pens, brushes and shapes: FillRect, Rectangle, RoundRect, Ellipse, lines and polygons.
//
// Every shape becomes a set of horizontal spans, merged so that no pixel is
// drawn twice (which matters for R2_XORPEN), and then filled through the clip.
// One-pixel lines follow Bresenham and leave out their end point; wider lines
// cover the pixels within half the width of the segment (round ends). A pen of
// width w draws shape outlines from w / 2 outside to (w - 1) / 2 inside the
// outline of a one-pixel pen.
#include "platform/gdi/internal.h"
#include "platform/user/DrawingSeam.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace gdi {

namespace {

// ROP2 as a ternary code that ignores the source.
std::uint8_t rop3_of_rop2(int rop2)
{
    int t = rop2 - 1;
    std::uint8_t code = 0;
    for (int m = 0; m < 8; ++m) {
        int p = (m >> 2) & 1, d = m & 1;
        if ((t >> (p * 2 + d)) & 1)
            code = static_cast<std::uint8_t>(code | (1 << m));
    }
    return code;
}

class SpanSet {
public:
    void add(int y, int x0, int x1)
    {
        if (x1 > x0)
            m_rows[y].emplace_back(x0, x1);
    }
    std::vector<Span> spans() const
    {
        std::vector<Span> out;
        for (auto& [y, list] : m_rows) {
            auto sorted = list;
            std::sort(sorted.begin(), sorted.end());
            int a = sorted.front().first, b = sorted.front().second;
            for (size_t i = 1; i < sorted.size(); ++i) {
                if (sorted[i].first <= b) {
                    b = std::max(b, sorted[i].second);
                } else {
                    out.push_back({ y, a, b });
                    a = sorted[i].first;
                    b = sorted[i].second;
                }
            }
            out.push_back({ y, a, b });
        }
        return out;
    }
    bool empty() const { return m_rows.empty(); }

private:
    std::map<int, std::vector<std::pair<int, int>>> m_rows;
};

void one_pixel_line(SpanSet& set, int x0, int y0, int x1, int y1)
{
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        set.add(y, x, x + 1);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Pixels within width / 2 of the segment. Even widths centre the segment
// between pixels, up and left, so that a width-w line covers w rows or columns.
void wide_line(SpanSet& set, int x0, int y0, int x1, int y1, int width)
{
    double c = (width % 2 == 0) ? -0.5 : 0.0;
    double ax = x0 + c, ay = y0 + c, bx = x1 + c, by = y1 + c;
    double r = width / 2.0;
    double len = std::hypot(bx - ax, by - ay);
    double ux = len > 0 ? (bx - ax) / len : 0, uy = len > 0 ? (by - ay) / len : 0;
    const double eps = 1e-9;
    int top = static_cast<int>(std::floor(std::min(ay, by) - r)) - 1;
    int bottom = static_cast<int>(std::ceil(std::max(ay, by) + r)) + 1;
    for (int y = top; y <= bottom; ++y) {
        double lo = 1e18, hi = -1e18;
        auto disk = [&](double cx, double cy) {
            double d = y - cy;
            if (std::fabs(d) > r + eps)
                return;
            double h = std::sqrt(std::max(0.0, r * r - d * d));
            lo = std::min(lo, cx - h);
            hi = std::max(hi, cx + h);
        };
        disk(ax, ay);
        disk(bx, by);
        if (len > 0) {
            // 0 <= (X - ax) ux + (y - ay) uy <= len and |(X - ax) uy - (y - ay) ux| <= r.
            double blo = -1e18, bhi = 1e18;
            auto constrain = [&](double coeff, double constant, double min_v, double max_v) {
                // min_v <= coeff * (X - ax) + constant <= max_v
                if (std::fabs(coeff) < 1e-12) {
                    if (constant < min_v - eps || constant > max_v + eps) {
                        blo = 1e18;
                        bhi = -1e18;
                    }
                    return;
                }
                double p = (min_v - constant) / coeff + ax, q = (max_v - constant) / coeff + ax;
                if (p > q)
                    std::swap(p, q);
                blo = std::max(blo, p);
                bhi = std::min(bhi, q);
            };
            constrain(ux, (y - ay) * uy, 0, len);
            constrain(uy, -(y - ay) * ux, -r, r);
            if (blo <= bhi) {
                lo = std::min(lo, blo);
                hi = std::max(hi, bhi);
            }
        }
        if (lo > hi)
            continue;
        int xa = static_cast<int>(std::ceil(lo - eps)), xb = static_cast<int>(std::floor(hi + eps));
        set.add(y, xa, xb + 1);
    }
}

void line(SpanSet& set, int x0, int y0, int x1, int y1, int width)
{
    if (width <= 1)
        one_pixel_line(set, x0, y0, x1, y1);
    else
        wide_line(set, x0, y0, x1, y1, width);
}

// A convex shape by the extent [left, right) of each of its rows.
struct Extent {
    int left { 0 };
    int right { 0 };
    bool empty() const { return right <= left; }
};

struct Shape {
    enum class Kind { Rect, Ellipse, RoundRect } kind { Kind::Rect };
    int left { 0 }, top { 0 }, right { 0 }, bottom { 0 };
    int corner_w { 0 }, corner_h { 0 };

    Shape grown(int d) const
    {
        Shape s = *this;
        s.left -= d;
        s.top -= d;
        s.right += d;
        s.bottom += d;
        if (kind == Kind::RoundRect) {
            s.corner_w = std::max(0, corner_w + 2 * d);
            s.corner_h = std::max(0, corner_h + 2 * d);
        }
        return s;
    }

    Extent row(int y) const
    {
        if (y < top || y >= bottom || right <= left)
            return {};
        switch (kind) {
        case Kind::Rect: return { left, right };
        case Kind::Ellipse: return ellipse_row(left, top, right, bottom, y);
        case Kind::RoundRect: {
            int cw = std::min(corner_w, right - left), ch = std::min(corner_h, bottom - top);
            if (cw < 2 || ch < 2)
                return { left, right };
            int ry = ch / 2;
            int cy;
            if (y < top + ry)
                cy = top;
            else if (y >= bottom - (ch - ry))
                cy = bottom - ch;
            else
                return { left, right };
            Extent e = ellipse_row(left, cy, left + cw, cy + ch, y);
            if (e.empty())
                return {};
            int inset = e.left - left;
            return { left + inset, right - inset };
        }
        }
        return {};
    }

    static Extent ellipse_row(int l, int t, int r, int b, int y)
    {
        double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
        double a = (r - l) / 2.0, bb = (b - t) / 2.0;
        if (a <= 0 || bb <= 0)
            return {};
        double dy = (y - cy) / bb;
        double q = 1.0 - dy * dy;
        if (q < 0)
            return {};
        double dx = a * std::sqrt(q);
        int xa = static_cast<int>(std::ceil(cx - dx - 1e-9)), xb = static_cast<int>(std::floor(cx + dx + 1e-9));
        xa = std::max(xa, l);
        xb = std::min(xb, r - 1);
        return { xa, xb + 1 };
    }

    // Pixels of the shape whose four neighbours are all in the shape.
    Extent interior(int y) const
    {
        Extent e = row(y), up = row(y - 1), down = row(y + 1);
        if (e.empty() || up.empty() || down.empty())
            return {};
        return { std::max({ e.left + 1, up.left, down.left }), std::min({ e.right - 1, up.right, down.right }) };
    }
};

struct ShapePaint {
    std::vector<Span> outline;
    std::vector<Span> inside;
};

ShapePaint paint_shape(const Shape& shape, const Pen* pen)
{
    ShapePaint out;
    bool null_pen = !pen || pen->style == PS_NULL;
    if (null_pen) {
        // Without a pen the figure is one pixel smaller at the right and bottom.
        Shape s = shape;
        s.right -= 1;
        s.bottom -= 1;
        for (int y = s.top; y < s.bottom; ++y) {
            Extent e = s.row(y);
            if (!e.empty())
                out.inside.push_back({ y, e.left, e.right });
        }
        return out;
    }
    int w = pen->width;
    Shape outer = shape.grown(w / 2), inner = shape.grown(-((w - 1) / 2));
    for (int y = outer.top; y < outer.bottom; ++y) {
        Extent o = outer.row(y);
        if (o.empty())
            continue;
        Extent i = inner.interior(y);
        if (i.empty() || i.left >= o.right || i.right <= o.left) {
            out.outline.push_back({ y, o.left, o.right });
            continue;
        }
        out.outline.push_back({ y, o.left, std::max(o.left, i.left) });
        out.outline.push_back({ y, std::min(o.right, i.right), o.right });
        out.inside.push_back({ y, i.left, i.right });
    }
    return out;
}

void fill_both(DeviceContext& dc, const Surface& s, const ShapePaint& p)
{
    const Brush* brush = dc.state.brush.get();
    if (brush && !brush->hollow)
        fill_spans(dc, s, p.inside, brush->colour, dc.state.rop2);
    if (dc.state.pen && dc.state.pen->style != PS_NULL)
        fill_spans(dc, s, p.outline, dc.state.pen->colour, dc.state.rop2);
}

BOOL draw_shape(HDC hdc, Shape shape)
{
    DrawLock lock;
    DrawTarget t = draw_target(hdc);
    if (!t.dc)
        return FALSE;
    if (t.surface.empty())
        return TRUE;
    int l = t.dc->to_surface_x(shape.left), r = t.dc->to_surface_x(shape.right);
    int tp = t.dc->to_surface_y(shape.top), b = t.dc->to_surface_y(shape.bottom);
    shape.left = std::min(l, r);
    shape.right = std::max(l, r);
    shape.top = std::min(tp, b);
    shape.bottom = std::max(tp, b);
    if (shape.right - shape.left < 1 || shape.bottom - shape.top < 1)
        return TRUE;
    fill_both(*t.dc, t.surface, paint_shape(shape, t.dc->state.pen.get()));
    return TRUE;
}

BOOL stroke(HDC hdc, const POINT* points, int count, bool close_figure)
{
    DrawLock lock;
    DrawTarget t = draw_target(hdc);
    if (!t.dc || !points || count < 2)
        return FALSE;
    const Pen* pen = t.dc->state.pen.get();
    if (t.surface.empty() || !pen || pen->style == PS_NULL)
        return TRUE;
    SpanSet set;
    for (int i = 0; i + 1 < count; ++i)
        line(set, t.dc->to_surface_x(points[i].x), t.dc->to_surface_y(points[i].y), t.dc->to_surface_x(points[i + 1].x),
            t.dc->to_surface_y(points[i + 1].y), pen->width);
    if (close_figure)
        line(set, t.dc->to_surface_x(points[count - 1].x), t.dc->to_surface_y(points[count - 1].y),
            t.dc->to_surface_x(points[0].x), t.dc->to_surface_y(points[0].y), pen->width);
    fill_spans(*t.dc, t.surface, set.spans(), pen->colour, t.dc->state.rop2);
    return TRUE;
}

}

void fill_spans(DeviceContext& dc, const Surface& s, const std::vector<Span>& spans, COLORREF colour, int rop2)
{
    if (spans.empty() || rop2 == R2_NOP)
        return;
    std::uint8_t code = rop3_of_rop2(rop2);
    bool need_dst = rop_uses_dest(code);
    std::uint32_t pattern = rgb_from_colorref(colour);
    if (s.format == PixelFormat::Mono1)
        pattern = mono_of(pattern);
    const auto& clips = dc.clip_rects();
    std::vector<std::uint32_t> buf;
    Rect drawn;
    for (const Span& sp : spans) {
        for (const Rect& c : clips) {
            if (sp.y < c.top || sp.y >= c.bottom)
                continue;
            int x0 = std::max(sp.x0, c.left), x1 = std::min(sp.x1, c.right);
            if (x1 <= x0)
                continue;
            int n = x1 - x0;
            buf.resize(static_cast<size_t>(n));
            if (need_dst)
                read_dest(s, x0, sp.y, n, buf.data());
            for (int i = 0; i < n; ++i)
                buf[static_cast<size_t>(i)] = rop3(code, pattern, 0, need_dst ? buf[static_cast<size_t>(i)] : 0) & 0xFFFFFF;
            write_dest(s, x0, sp.y, n, buf.data());
            drawn = bounds_union(drawn, Rect { x0, sp.y, x1, sp.y + 1 });
        }
    }
    dc.drawn(drawn);
}

}

using namespace gdi;

int FillRect(HDC hdc, const RECT* rect, HBRUSH hbrush)
{
    if (!rect)
        return 0;
    DrawLock lock;
    DrawTarget t = draw_target(hdc);
    auto brush = lookup<Brush>(hbrush);
    COLORREF colour = 0;
    // COLOR_xxx + 1 in place of a brush names a system colour.
    if (!brush && platform::system_colour_brush(hbrush, colour)) {
        brush = std::make_shared<Brush>();
        brush->colour = colour & 0xFFFFFF;
    }
    if (!t.dc || !brush)
        return 0;
    if (t.surface.empty() || brush->hollow)
        return 1;
    int l = t.dc->to_surface_x(rect->left), r = t.dc->to_surface_x(rect->right);
    int tp = t.dc->to_surface_y(rect->top), b = t.dc->to_surface_y(rect->bottom);
    // A rectangle whose right or bottom is not beyond its left or top is empty.
    if (r <= l || b <= tp)
        return 1;
    fill_rect_rop(*t.dc, t.surface, { l, tp, r, b }, brush->colour, PATCOPY);
    return 1;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    return draw_shape(hdc, { Shape::Kind::Rect, left, top, right, bottom });
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ew, int eh)
{
    return draw_shape(hdc, { Shape::Kind::RoundRect, left, top, right, bottom, std::abs(ew), std::abs(eh) });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    return draw_shape(hdc, { Shape::Kind::Ellipse, left, top, right, bottom });
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->state.position;
    dc->state.position = { x, y };
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    POINT pts[2];
    {
        std::lock_guard guard(gdi_lock());
        auto dc = lookup_dc(hdc);
        if (!dc)
            return FALSE;
        pts[0] = dc->state.position;
        pts[1] = { x, y };
        dc->state.position = pts[1];
    }
    return stroke(hdc, pts, 2, false);
}

BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    return stroke(hdc, points, count, false);
}

BOOL Polygon(HDC hdc, const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    {
        DrawLock lock;
        DrawTarget t = draw_target(hdc);
        if (!t.dc)
            return FALSE;
        const Brush* brush = t.dc->state.brush.get();
        if (!t.surface.empty() && brush && !brush->hollow) {
            // Pixel centres inside the outline, by the context's fill mode.
            std::vector<std::pair<double, double>> p;
            for (int i = 0; i < count; ++i)
                p.emplace_back(t.dc->to_surface_x(points[i].x), t.dc->to_surface_y(points[i].y));
            double ymin = p[0].second, ymax = p[0].second;
            for (auto& q : p) {
                ymin = std::min(ymin, q.second);
                ymax = std::max(ymax, q.second);
            }
            SpanSet set;
            bool winding = t.dc->state.poly_fill_mode == WINDING;
            for (int y = static_cast<int>(std::ceil(ymin)); y < static_cast<int>(std::ceil(ymax)); ++y) {
                std::vector<std::pair<double, int>> cross;
                for (int i = 0; i < count; ++i) {
                    auto a = p[static_cast<size_t>(i)], b = p[static_cast<size_t>((i + 1) % count)];
                    if (a.second == b.second)
                        continue;
                    int dir = a.second < b.second ? 1 : -1;
                    if (a.second > b.second)
                        std::swap(a, b);
                    if (y < a.second || y >= b.second)
                        continue;
                    cross.emplace_back(a.first + (y - a.second) * (b.first - a.first) / (b.second - a.second), dir);
                }
                std::sort(cross.begin(), cross.end());
                int wind = 0;
                for (size_t i = 0; i + 1 < cross.size(); ++i) {
                    wind += cross[i].second;
                    bool in = winding ? wind != 0 : (i % 2) == 0;
                    if (in)
                        set.add(y, static_cast<int>(std::ceil(cross[i].first)), static_cast<int>(std::ceil(cross[i + 1].first)));
                }
            }
            fill_spans(*t.dc, t.surface, set.spans(), brush->colour, t.dc->state.rop2);
        }
    }
    return stroke(hdc, points, count, true);
}
