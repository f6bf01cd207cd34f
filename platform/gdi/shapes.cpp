// Pens, brushes and shapes: FillRect, Rectangle, RoundRect, Ellipse, lines and polygons.
//
// Every shape becomes horizontal spans filled through the clip. Where a pixel
// could be covered twice and the raster operation reads the destination (as
// R2_XORPEN does), the spans are merged first so that none is.
// One-pixel lines follow Bresenham and leave out their end point; wider lines
// cover the pixels within half the width of the segment (round ends). A pen of
// width w draws shape outlines from w / 2 outside to (w - 1) / 2 inside the
// outline of a one-pixel pen.
#include "platform/gdi/internal.h"
#include "platform/user/DrawingSeam.h"

#include <algorithm>
#include <cmath>

namespace gdi {

namespace {

// ROP2 as a ternary code that ignores the source.
std::uint8_t rop3_of_rop2(int rop2)
{
    // ROP2 codes start at 1; less one, the four low bits are a truth table indexed by pen * 2 +
    // destination. The ternary code has eight entries, indexed by pen * 4 + source * 2 +
    // destination, so each ROP2 entry is written twice, once for either source bit. R2_XORPEN is
    // 7, giving table 0110: entries 1, 3, 4 and 6 are set, which makes 0x5A.
    int t = rop2 - 1;
    std::uint8_t code = 0;
    for (int m = 0; m < 8; ++m) {
        int p = (m >> 2) & 1, d = m & 1;
        if ((t >> (p * 2 + d)) & 1)
            code = static_cast<std::uint8_t>(code | (1 << m));
    }
    return code;
}

// Spans gathered from several pieces and merged, so that no pixel is filled
// twice: for raster operations that read what they change.
class SpanSet {
public:
    // Spans are half open, [x0, x1), and empty ones are dropped here.
    void add(int y, int x0, int x1)
    {
        if (x1 > x0)
            m_spans.push_back({ y, x0, x1 });
    }
    // A column is stored as one-pixel spans, because merging works row by row.
    void add_column(int x, int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
            m_spans.push_back({ y, x, x + 1 });
    }
    // Sorts the gathered spans by row and left edge, so one pass that looks only at the last
    // output span finds every overlap. Touching spans join as well: [0, 5) and [5, 8) in one row
    // come out as [0, 8).
    std::vector<Span> spans()
    {
        std::sort(m_spans.begin(), m_spans.end(),
            [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 != b.x0 ? a.x0 < b.x0 : a.x1 < b.x1; });
        std::vector<Span> out;
        for (const Span& sp : m_spans) {
            if (!out.empty() && out.back().y == sp.y && sp.x0 <= out.back().x1)
                out.back().x1 = std::max(out.back().x1, sp.x1);
            else
                out.push_back(sp);
        }
        return out;
    }
    bool empty() const { return m_spans.empty(); }

private:
    std::vector<Span> m_spans;
};

// Bresenham, end point left out. Pixels that touch along a row or a column go
// out as one run of either.
template<class Sink>
void one_pixel_line(Sink& sink, int x0, int y0, int x1, int y1)
{
    // Straight along a row or a column: the run at once.
    if (y0 == y1) {
        // Going left, the half-open range must shift by one to keep the start and lose the end:
        // from 5 to 2 it is [3, 6), that is pixels 5, 4 and 3. Equal points draw nothing.
        if (x0 != x1)
            sink.add(y0, x0 < x1 ? x0 : x1 + 1, x0 < x1 ? x1 : x0 + 1);
        return;
    }
    if (x0 == x1) {
        sink.add_column(x0, y0 < y1 ? y0 : y1 + 1, y0 < y1 ? y1 : y0 + 1);
        return;
    }
    // dy is kept negative, so err is a single running sum that a step in x lowers and a step in y
    // raises.
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0, y = y0;
    // The run: its first pixel, its length, and whether it runs down a column.
    int run_x = x0, run_y = y0, run_n = 0;
    bool column = false;
    // The run is stored from its first pixel in drawing direction, while sinks want ascending
    // ranges. A leftward run of 3 starting at 5 goes out as [3, 6).
    auto flush = [&] {
        if (run_n == 0)
            return;
        if (column)
            sink.add_column(run_x, sy > 0 ? run_y : run_y - run_n + 1, sy > 0 ? run_y + run_n : run_y + 1);
        else
            sink.add(run_y, sx > 0 ? run_x : run_x - run_n + 1, sx > 0 ? run_x + run_n : run_x + 1);
    };
    // The loop stops on reaching the end point, before adding it. From (0, 0) to (4, 2) the pixels
    // are (0, 0), (1, 1), (2, 1) and (3, 2), and the middle two leave as one row run.
    while (x != x1 || y != y1) {
        // A run of one pixel has no direction yet; the second pixel decides between row and
        // column, and later ones must keep to it.
        bool along_row = y == run_y && x == run_x + sx * run_n && (run_n == 1 || (run_n > 1 && !column));
        bool along_column = x == run_x && y == run_y + sy * run_n && (run_n == 1 || (run_n > 1 && column));
        if (run_n > 0 && (along_row || along_column)) {
            column = along_column;
            ++run_n;
        } else {
            flush();
            run_x = x;
            run_y = y;
            run_n = 1;
            column = false;
        }
        // Both tests must use this value from before err changes; a diagonal step passes both.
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
    // The last run is still pending when the loop ends.
    flush();
}

// Pixels within width / 2 of the segment. Even widths centre the segment
// between pixels, up and left, so that a width-w line covers w rows or columns.
template<class Sink>
void wide_line(Sink& sink, int x0, int y0, int x1, int y1, int width)
{
    // A horizontal line at y = 5 with width 2 has its centre at 4.5 and radius 1, so it covers
    // rows 4 and 5. With width 3 the centre stays at 5 and rows 4 to 6 are covered.
    double c = (width % 2 == 0) ? -0.5 : 0.0;
    double ax = x0 + c, ay = y0 + c, bx = x1 + c, by = y1 + c;
    double r = width / 2.0;
    double len = std::hypot(bx - ax, by - ay);
    double ux = len > 0 ? (bx - ax) / len : 0, uy = len > 0 ? (by - ay) / len : 0;
    // Keeps pixels lying exactly on the edge from being lost to rounding.
    const double eps = 1e-9;
    // One spare row on either side; rows that nothing reaches keep lo above hi and are skipped
    // below.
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
            // Narrows [blo, bhi] to the X that satisfy one linear condition. When the coefficient
            // is practically zero, X has no influence: the condition either holds for the whole
            // row or empties it.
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
                // A negative coefficient turns the bounds around.
                if (p > q)
                    std::swap(p, q);
                blo = std::max(blo, p);
                bhi = std::min(bhi, q);
            };
            // The first condition keeps X between the two ends, the second within r of the axis.
            // (ux, uy) has length 1, so at least one of them has a usable coefficient and bounds
            // the row.
            constrain(ux, (y - ay) * uy, 0, len);
            constrain(uy, -(y - ay) * ux, -r, r);
            if (blo <= bhi) {
                lo = std::min(lo, blo);
                hi = std::max(hi, bhi);
            }
        }
        if (lo > hi)
            continue;
        // Pixel centres lie on whole numbers, so only those inside the interval count: 2.3 to 5.7
        // gives pixels 3 to 5, passed on as [3, 6).
        int xa = static_cast<int>(std::ceil(lo - eps)), xb = static_cast<int>(std::floor(hi + eps));
        if (xb + 1 > xa)
            sink.add(y, xa, xb + 1);
    }
}

template<class Sink>
void line(Sink& sink, int x0, int y0, int x1, int y1, int width)
{
    // A width of 0 also draws as one pixel.
    if (width <= 1)
        one_pixel_line(sink, x0, y0, x1, y1);
    else
        wide_line(sink, x0, y0, x1, y1, width);
}

// Spans straight to the pixels.
struct PaintSink {
    SpanPainter& painter;
    void add(int y, int x0, int x1) { painter.fill(y, x0, x1); }
    void add_column(int x, int y0, int y1) { painter.fill_column(x, y0, y1); }
};

// A convex shape by the extent [left, right) of each of its rows.
struct Extent {
    int left { 0 };
    int right { 0 };
    bool empty() const { return right <= left; }
};

// A figure as a half-open box in surface pixels. The corner sizes are full diameters of the corner
// ellipse, not radii, and count only for RoundRect.
struct Shape {
    enum class Kind { Rect, Ellipse, RoundRect } kind { Kind::Rect };
    int left { 0 }, top { 0 }, right { 0 }, bottom { 0 };
    int corner_w { 0 }, corner_h { 0 };

    // Moves every edge out by d, or in when d is negative. Each corner diameter changes by 2 * d
    // because both of its sides move, which keeps the arcs concentric; clamped at 0, they turn
    // into square corners.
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
            // Corners larger than the box are cut to it, so a RoundRect whose corners fill the box
            // has the rows of an ellipse.
            int cw = std::min(corner_w, right - left), ch = std::min(corner_h, bottom - top);
            if (cw < 2 || ch < 2)
                return { left, right };
            // The corner ellipse is split into an upper and a lower half, and the lower one takes
            // the extra row of an odd height. For a box of rows 0 to 39 with corner_h 10, rows 0
            // to 4 use the ellipse in [0, 10), rows 35 to 39 the one in [30, 40), and those
            // between are full width.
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
            // Only the left corner is computed; its inset is mirrored to the right, so both sides
            // match exactly.
            int inset = e.left - left;
            return { left + inset, right - inset };
        }
        }
        return {};
    }

    static Extent ellipse_row(int l, int t, int r, int b, int y)
    {
        // The centre is measured between pixel centres, hence the - 1, while the radii use the
        // full size. For a 4 by 4 box the centre is 1.5 and the radius 2: row 0 reaches 1.32 to
        // either side and gives [1, 3), while row 1 gives [0, 4).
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
        // The first and last rows have an empty neighbour and so belong wholly to the outline.
        if (e.empty() || up.empty() || down.empty())
            return {};
        return { std::max({ e.left + 1, up.left, down.left }), std::min({ e.right - 1, up.right, down.right }) };
    }
};

// The pixels of a figure, split between pen and brush. The two sets share no pixel, so an
// operation that reads the destination acts once on each.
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
    // Width 1 leaves both shapes equal to the figure, and interior() then takes off a border of
    // one pixel. Width 3 grows the outer by 1 and shrinks the inner by 1, which with that border
    // makes 3 pixels.
    Shape outer = shape.grown(w / 2), inner = shape.grown(-((w - 1) / 2));
    for (int y = outer.top; y < outer.bottom; ++y) {
        Extent o = outer.row(y);
        if (o.empty())
            continue;
        Extent i = inner.interior(y);
        // Where the pen leaves no room inside, the whole row is outline.
        if (i.empty() || i.left >= o.right || i.right <= o.left) {
            out.outline.push_back({ y, o.left, o.right });
            continue;
        }
        // Either side piece may be empty; the painter ignores such spans.
        out.outline.push_back({ y, o.left, std::max(o.left, i.left) });
        out.outline.push_back({ y, std::min(o.right, i.right), o.right });
        out.inside.push_back({ y, i.left, i.right });
    }
    return out;
}

// The brush and the pen both go through the context's ROP2, unlike FillRect, which always copies.
void fill_both(DeviceContext& dc, const Surface& s, const ShapePaint& p)
{
    const Brush* brush = dc.state.brush.get();
    if (brush && !brush->hollow)
        fill_spans(dc, s, p.inside, brush->colour, dc.state.rop2);
    if (dc.state.pen && dc.state.pen->style != PS_NULL)
        fill_spans(dc, s, p.outline, dc.state.pen->colour, dc.state.rop2);
}

// Shared by Rectangle, RoundRect and Ellipse. The box arrives in logical coordinates and is
// rewritten in surface coordinates; corner sizes and pen width are used as pixels, unmapped. Fails
// only without a context: an empty surface or an empty box counts as drawn.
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
    // Ordered after mapping, so swapped corners give the same figure.
    shape.left = std::min(l, r);
    shape.right = std::max(l, r);
    shape.top = std::min(tp, b);
    shape.bottom = std::max(tp, b);
    if (shape.right - shape.left < 1 || shape.bottom - shape.top < 1)
        return TRUE;
    fill_both(*t.dc, t.surface, paint_shape(shape, t.dc->state.pen.get()));
    return TRUE;
}

// Draws the segments between consecutive points and, if asked, the one from the last back to the
// first. With a one-pixel pen each segment omits its end and the next one starts there, so joints
// are drawn by one segment and an open line lacks its last point.
BOOL stroke(HDC hdc, const POINT* points, int count, bool close_figure)
{
    DrawLock lock;
    DrawTarget t = draw_target(hdc);
    if (!t.dc || !points || count < 2)
        return FALSE;
    const Pen* pen = t.dc->state.pen.get();
    if (t.surface.empty() || !pen || pen->style == PS_NULL)
        return TRUE;
    const DeviceContext& dc = *t.dc;
    // Generic over the sink, so the same walk either paints directly or gathers spans for merging.
    auto each_segment = [&](auto& sink) {
        for (int i = 0; i + 1 < count; ++i)
            line(sink, dc.to_surface_x(points[i].x), dc.to_surface_y(points[i].y), dc.to_surface_x(points[i + 1].x),
                dc.to_surface_y(points[i + 1].y), pen->width);
        if (close_figure)
            line(sink, dc.to_surface_x(points[count - 1].x), dc.to_surface_y(points[count - 1].y), dc.to_surface_x(points[0].x),
                dc.to_surface_y(points[0].y), pen->width);
    };
    SpanPainter painter(*t.dc, t.surface, pen->colour, t.dc->state.rop2);
    // One segment covers no pixel twice; several may, which matters only where the result depends on the destination.
    int segments = count - 1 + (close_figure ? 1 : 0);
    if (segments == 1 || painter.repeats_harmless()) {
        PaintSink sink { painter };
        each_segment(sink);
    } else {
        SpanSet set;
        each_segment(set);
        for (const Span& sp : set.spans())
            painter.fill(sp.y, sp.x0, sp.x1);
    }
    return TRUE;
}

}

SpanPainter::SpanPainter(DeviceContext& dc, const Surface& s, COLORREF colour, int rop2)
    : m_dc(dc)
    , m_surface(s)
    , m_clips(dc.clip_rects())
{
    m_nop = rop2 == R2_NOP;
    m_code = rop3_of_rop2(rop2);
    m_need_dst = rop_uses_dest(m_code);
    m_pattern = rgb_from_colorref(colour);
    if (s.format == PixelFormat::Mono1)
        m_pattern = mono_of(m_pattern);
    // Source and destination are passed as 0. The result is used only when the operation ignores
    // the destination, and then it is the same for every pixel.
    m_value = rop3(m_code, m_pattern, 0, 0) & 0xFFFFFF;
    // Sets up the direct column writes of fill_column. Formats not named here and operations that
    // read the destination get no pixel size, which sends columns through fill one row at a time.
    if (!m_need_dst && !m_nop) {
        // What fill_row stores for the value, read back from one pixel of a scratch row.
        if (s.format == PixelFormat::Rgb565 || s.format == PixelFormat::Rgb555) {
            std::uint16_t pixel = 0;
            Surface scratch { 1, 1, s.format, reinterpret_cast<std::uint8_t*>(&pixel), 2 };
            scratch.fill_row(0, 0, 1, m_value);
            m_stored = pixel;
            m_pixel_bytes = 2;
        } else if (s.format == PixelFormat::Rgb32) {
            m_stored = m_value;
            m_pixel_bytes = 4;
        }
    }
}

// Reports the drawn area once, as a single bounding box, when the painter goes away. The context
// must therefore outlive it.
SpanPainter::~SpanPainter() { m_dc.drawn(m_drawn); }

void SpanPainter::add_drawn(int left, int top, int right, int bottom)
{
    // The first area replaces the empty box; a minimum taken with its zeros would stretch the
    // result to the origin.
    if (m_drawn.empty()) {
        m_drawn = { left, top, right, bottom };
        return;
    }
    m_drawn.left = std::min(m_drawn.left, left);
    m_drawn.top = std::min(m_drawn.top, top);
    m_drawn.right = std::max(m_drawn.right, right);
    m_drawn.bottom = std::max(m_drawn.bottom, bottom);
}

// Cuts the span to each clip rectangle and paints the pieces. Overlap between successive calls is
// not noticed, so callers merge their spans first where that would matter.
void SpanPainter::fill(int y, int x0, int x1)
{
    if (m_nop || x1 <= x0)
        return;
    for (const Rect& c : m_clips) {
        if (y < c.top || y >= c.bottom)
            continue;
        int a = std::max(x0, c.left), b = std::min(x1, c.right);
        if (b <= a)
            continue;
        fill_run(y, a, b - a);
        add_drawn(a, y, b, y + 1);
    }
}

void SpanPainter::fill_column(int x, int y0, int y1)
{
    if (m_nop || y1 <= y0)
        return;
    if (!m_pixel_bytes) {
        for (int y = y0; y < y1; ++y)
            fill(y, x, x + 1);
        return;
    }
    for (const Rect& c : m_clips) {
        if (x < c.left || x >= c.right)
            continue;
        int a = std::max(y0, c.top), b = std::min(y1, c.bottom);
        if (b <= a)
            continue;
        // Starts at the first visible row of the column and moves down by the stride, so no row
        // address has to be computed per pixel.
        std::uint8_t* p = m_surface.row(a) + static_cast<std::ptrdiff_t>(x) * m_pixel_bytes;
        if (m_pixel_bytes == 2) {
            for (int y = a; y < b; ++y, p += m_surface.stride)
                *reinterpret_cast<std::uint16_t*>(p) = static_cast<std::uint16_t>(m_stored);
        } else {
            // The fourth byte belongs to whoever writes the bits directly, as in fill_row.
            for (int y = a; y < b; ++y, p += m_surface.stride) {
                // Relies on m_stored having no bits above the low 24, which the mask in the
                // constructor ensures.
                auto* q = reinterpret_cast<std::uint32_t*>(p);
                *q = (*q & 0xFF000000u) | m_stored;
            }
        }
        add_drawn(x, a, x + 1, b);
    }
}

// Expects a run already cut to the clip. When the destination matters, it reads, combines and
// writes back through a fixed buffer: 600 pixels go as 256, 256 and 88.
void SpanPainter::fill_run(int y, int x, int n)
{
    if (!m_need_dst) {
        fill_dest(m_surface, x, y, n, m_value);
        return;
    }
    constexpr int chunk = 256;
    std::uint32_t buf[chunk];
    const std::uint32_t p = m_pattern;
    for (int done = 0; done < n; done += chunk) {
        int m = std::min(chunk, n - done);
        read_dest(m_surface, x + done, y, m, buf);
        // The named codes are what rop3_of_rop2 yields for R2_XORPEN, R2_NOT, R2_MERGEPEN and
        // R2_MASKPEN. They get plain loops, while other codes go through rop3 pixel by pixel.
        switch (m_code) {
        case 0x5A: for (int i = 0; i < m; ++i) buf[i] ^= p; break;
        case 0x55: for (int i = 0; i < m; ++i) buf[i] = ~buf[i] & 0xFFFFFF; break;
        case 0xFA: for (int i = 0; i < m; ++i) buf[i] |= p; break;
        case 0xA0: for (int i = 0; i < m; ++i) buf[i] &= p; break;
        default:
            for (int i = 0; i < m; ++i)
                buf[i] = rop3(m_code, p, 0, buf[i]) & 0xFFFFFF;
        }
        write_dest(m_surface, x + done, y, m, buf);
    }
}

// The spans must not overlap if the operation reads the destination, since they are painted as
// given. A no-op returns early, before a painter is built.
void fill_spans(DeviceContext& dc, const Surface& s, const std::vector<Span>& spans, COLORREF colour, int rop2)
{
    if (spans.empty() || rop2 == R2_NOP)
        return;
    SpanPainter painter(dc, s, colour, rop2);
    for (const Span& sp : spans)
        painter.fill(sp.y, sp.x0, sp.x1);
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
    // The corners are deliberately not ordered, in contrast to draw_shape: a reversed rectangle
    // paints nothing and still succeeds.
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
    // Negative corner sizes count as their absolute values.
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
    // The old position must be handed out before it is overwritten. It is kept in logical
    // coordinates and mapped only when a line is drawn.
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
        // The position moves even if stroke then paints nothing, for example with a null pen. The
        // inner block releases the lock before stroke takes its own.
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
    // Checked up front because the fill reads p[0] before stroke gets to make the same test.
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
            // Rows run from ymin up to but not including ymax, matching the half-open edge test
            // below.
            for (int y = static_cast<int>(std::ceil(ymin)); y < static_cast<int>(std::ceil(ymax)); ++y) {
                std::vector<std::pair<double, int>> cross;
                for (int i = 0; i < count; ++i) {
                    auto a = p[static_cast<size_t>(i)], b = p[static_cast<size_t>((i + 1) % count)];
                    if (a.second == b.second)
                        continue;
                    // The direction must be noted before the swap, which makes every edge run
                    // downwards and would hide it.
                    int dir = a.second < b.second ? 1 : -1;
                    if (a.second > b.second)
                        std::swap(a, b);
                    // An edge owns its upper end but not its lower one, so a vertex where one edge
                    // follows another down is counted once.
                    if (y < a.second || y >= b.second)
                        continue;
                    // For the triangle (0, 0), (4, 0), (0, 4), row 1 meets the slanted edge at x =
                    // 3 and the left edge at x = 0, and the level edge was skipped. Sorted, they
                    // enclose [0, 3), that is pixels 0 to 2.
                    cross.emplace_back(a.first + (y - a.second) * (b.first - a.first) / (b.second - a.second), dir);
                }
                std::sort(cross.begin(), cross.end());
                int wind = 0;
                for (size_t i = 0; i + 1 < cross.size(); ++i) {
                    wind += cross[i].second;
                    // Between crossings i and i + 1, winding mode asks whether the directions so
                    // far fail to cancel; alternate mode takes every second gap, starting with the
                    // first.
                    bool in = winding ? wind != 0 : (i % 2) == 0;
                    if (in)
                        set.add(y, static_cast<int>(std::ceil(cross[i].first)), static_cast<int>(std::ceil(cross[i + 1].first)));
                }
            }
            fill_spans(*t.dc, t.surface, set.spans(), brush->colour, t.dc->state.rop2);
        }
    }
    // The outline comes after the fill and lies over it. The block above has ended, so its lock is
    // gone before stroke takes another.
    return stroke(hdc, points, count, true);
}
