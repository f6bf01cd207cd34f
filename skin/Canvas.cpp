/*
 * Keeps the device context's clip region equal to the top of a stack of rectangles, and fills
 * rectangles in a solid colour.
 */
#include "skin/Canvas.h"

namespace skinner {

CanvasImpl::CanvasImpl(HDC dc, Point position, Point size)
    : m_dc(dc)
{
    m_clips.emplace_back(position, position + size);
    apply();
}

void CanvasImpl::apply() const
{
    const auto& [tl, br] = m_clips.back();
    // The old region is dropped first because IntersectClipRect can only shrink a clip; without
    // this, popping would never widen it again.
    SelectClipRgn(m_dc, nullptr);
    IntersectClipRect(m_dc, tl.x, tl.y, br.x, br.y);
}

void CanvasImpl::push_clip(Point position, Point size)
{
    const auto& [top_tl, top_br] = m_clips.back();
    Point tl = max(top_tl, position);
    Point br = min(top_br, position + size);
    // Rectangles that do not meet would give a negative size: x 0 to 10 cut with 20 to 30 gives 20
    // to 10, which becomes 20 to 20.
    if (br.x < tl.x || br.y < tl.y)
        br = tl; // an empty clip at that corner
    m_clips.emplace_back(tl, br);
    apply();
}

bool CanvasImpl::pop_clip()
{
    if (m_clips.size() <= 1)
        return false;
    m_clips.pop_back();
    apply();
    return true;
}

void Canvas::fill_rect(Point position, Point size, Colour colour) const
{
    if (!m_impl || size.x <= 0 || size.y <= 0)
        return;
    HBRUSH brush = CreateSolidBrush(colour.colorref());
    if (!brush)
        return;
    RECT r { position.x, position.y, position.x + size.x, position.y + size.y };
    FillRect(m_impl->dc(), &r, brush);
    DeleteObject(brush);
}

}
