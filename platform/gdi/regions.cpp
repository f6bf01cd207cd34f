// Regions and the clip of a device context.
#include "platform/gdi/internal.h"

#include <algorithm>

namespace gdi {

namespace {

std::shared_ptr<RegionObject> region_of(HRGN h)
{
    return lookup<RegionObject>(h);
}

// Accepts corners in either order: (10, 5, 2, 8) gives { 2, 5, 10, 8 }. The region functions here
// rely on it so that swapped arguments still describe the same rectangle.
Rect ordered(int l, int t, int r, int b)
{
    return { std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b) };
}

// The logical rectangle in device coordinates of the context.
Rect device_rect(const DeviceContext& dc, int l, int t, int r, int b)
{
    // The corners are ordered after the mapping, so the result is well formed however they were
    // passed.
    return ordered(dc.to_device_x(l), dc.to_device_y(t), dc.to_device_x(r), dc.to_device_y(b));
}

// Ends every change of the clip. It tells the context that its clip changed, then returns the
// complexity of what can really be drawn on: the selected clip cut to the device bounds and to the
// system clip. The stored clip itself is not cut.
int clip_result(DeviceContext& dc)
{
    dc.clip_changed();
    Region all(dc.device_bounds());
    Region r = dc.state.clip ? Region::combine(*dc.state.clip, all, Region::Op::And) : all;
    if (dc.system_clip)
        r = Region::combine(r, *dc.system_clip, Region::Op::And);
    return r.complexity();
}

int combine_clip(DeviceContext& dc, const Region& with, Region::Op op)
{
    // With no clip selected, the whole device area stands in as the first operand. Excluding a
    // rectangle from an unclipped context therefore leaves the device bounds with a hole.
    Region current = dc.state.clip ? *dc.state.clip : Region(dc.device_bounds());
    dc.state.clip = Region::combine(current, with, op);
    return clip_result(dc);
}

}

}

using namespace gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    auto r = std::make_shared<RegionObject>();
    r->region = Region(ordered(left, top, right, bottom));
    return static_cast<HRGN>(register_object(r));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

// Replaces the contents of an existing region; the handle stays valid and keeps naming the same
// object.
BOOL SetRectRgn(HRGN h, int left, int top, int right, int bottom)
{
    std::lock_guard guard(gdi_lock());
    auto r = region_of(h);
    if (!r)
        return FALSE;
    r->region = Region(ordered(left, top, right, bottom));
    return TRUE;
}

// The destination must already exist as a region. Its old contents play no part unless it is also
// passed as a source, which works because the result is computed before it is assigned.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode)
{
    std::lock_guard guard(gdi_lock());
    auto d = region_of(dst), ra = region_of(a);
    if (!d || !ra)
        return ERROR;
    // A copy is settled before the second source is looked up, so that handle may be null or stale
    // in this mode.
    if (mode == RGN_COPY) {
        d->region = ra->region;
        return d->region.complexity();
    }
    auto rb = region_of(b);
    if (!rb)
        return ERROR;
    Region::Op op;
    switch (mode) {
    case RGN_AND: op = Region::Op::And; break;
    case RGN_OR: op = Region::Op::Or; break;
    case RGN_XOR: op = Region::Op::Xor; break;
    case RGN_DIFF: op = Region::Op::Diff; break;
    default: return ERROR;
    }
    d->region = Region::combine(ra->region, rb->region, op);
    return d->region.complexity();
}

int OffsetRgn(HRGN h, int dx, int dy)
{
    std::lock_guard guard(gdi_lock());
    auto r = region_of(h);
    if (!r)
        return ERROR;
    r->region.offset(dx, dy);
    return r->region.complexity();
}

int GetRgnBox(HRGN h, LPRECT box)
{
    std::lock_guard guard(gdi_lock());
    auto r = region_of(h);
    if (!r || !box)
        return ERROR;
    *box = to_RECT(r->region.bounds());
    return r->region.complexity();
}

BOOL PtInRegion(HRGN h, int x, int y)
{
    std::lock_guard guard(gdi_lock());
    auto r = region_of(h);
    // The && binds tighter than the conditional, so an unknown handle gives FALSE without touching
    // the region.
    return r && r->region.contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN h, const RECT* rect)
{
    std::lock_guard guard(gdi_lock());
    auto r = region_of(h);
    return r && rect && r->region.intersects(ordered(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    std::lock_guard guard(gdi_lock());
    auto ra = region_of(a), rb = region_of(b);
    // ERROR is 0, so callers read an unknown handle as FALSE.
    if (!ra || !rb)
        return ERROR;
    return ra->region == rb->region ? TRUE : FALSE;
}

BOOL FillRgn(HDC hdc, HRGN h, HBRUSH hbrush)
{
    DrawLock lock;
    DrawTarget t = draw_target(hdc);
    auto r = region_of(h);
    auto brush = lookup<Brush>(hbrush);
    if (!t.dc || !r || !brush)
        return FALSE;
    // Nothing to paint counts as success; only a missing context, region or brush fails.
    if (t.surface.empty() || brush->hollow)
        return TRUE;
    for (const Rect& q : r->region.rects()) {
        // The region is taken in logical coordinates here, whereas the clip functions take one in
        // device coordinates. Both edges of a rectangle go through the same mapping, so
        // neighbouring rectangles still meet without a gap.
        Rect s { t.dc->to_surface_x(q.left), t.dc->to_surface_y(q.top), t.dc->to_surface_x(q.right), t.dc->to_surface_y(q.bottom) };
        fill_rect_rop(*t.dc, t.surface, s, brush->colour, PATCOPY);
    }
    return TRUE;
}

int SelectClipRgn(HDC hdc, HRGN h)
{
    return ExtSelectClipRgn(hdc, h, RGN_COPY);
}

int ExtSelectClipRgn(HDC hdc, HRGN h, int mode)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    if (!dc)
        return ERROR;
    auto r = region_of(h);
    // A null handle is a request, not an error: with RGN_COPY it removes the clip. It must be told
    // apart from a handle that is not null but names no region, which fails below.
    if (!h) {
        if (mode != RGN_COPY)
            return ERROR;
        dc->state.clip.reset();
        return clip_result(*dc);
    }
    if (!r)
        return ERROR;
    switch (mode) {
    // The region is used as device coordinates just as it stands, without the logical mapping that
    // IntersectClipRect and ExcludeClipRect apply.
    case RGN_COPY: dc->state.clip = r->region; return clip_result(*dc);
    case RGN_AND: return combine_clip(*dc, r->region, Region::Op::And);
    case RGN_OR: return combine_clip(*dc, r->region, Region::Op::Or);
    case RGN_XOR: return combine_clip(*dc, r->region, Region::Op::Xor);
    case RGN_DIFF: return combine_clip(*dc, r->region, Region::Op::Diff);
    default: return ERROR;
    }
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    if (!dc)
        return ERROR;
    return combine_clip(*dc, Region(device_rect(*dc, left, top, right, bottom)), Region::Op::And);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    if (!dc)
        return ERROR;
    return combine_clip(*dc, Region(device_rect(*dc, left, top, right, bottom)), Region::Op::Diff);
}

int GetClipBox(HDC hdc, LPRECT box)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    if (!dc || !box)
        return ERROR;
    // The same intersection as in clip_result, but a query must not announce a changed clip.
    Region all(dc->device_bounds());
    Region r = dc->state.clip ? Region::combine(*dc->state.clip, all, Region::Op::And) : all;
    if (dc->system_clip)
        r = Region::combine(r, *dc->system_clip, Region::Op::And);
    Rect b = r.bounds();
    // Device -> logical coordinates.
    int dx = dc->state.viewport_origin.x - dc->state.window_origin.x;
    // Mapping to the device adds viewport origin minus window origin, so the way back subtracts
    // it. With a viewport origin of 10 and a window origin of 3, device 7 becomes logical 0.
    int dy = dc->state.viewport_origin.y - dc->state.window_origin.y;
    *box = { b.left - dx, b.top - dy, b.right - dx, b.bottom - dy };
    return r.complexity();
}

// Returns -1 on a bad handle, 0 when no clip is selected, leaving the region as it was, and 1
// after filling it. The device bounds and the system clip are not applied, unlike in GetClipBox.
int GetClipRgn(HDC hdc, HRGN h)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    auto r = region_of(h);
    if (!dc || !r)
        return -1;
    if (!dc->state.clip)
        return 0;
    r->region = *dc->state.clip;
    return 1;
}
