// A device context with a stack of clip rectangles; the last one is the
// current clip and the first (the area given at construction) is never popped.
#pragma once

#include "base/Nocopy.h"
#include "platform/gdi/gdi.h"
#include "skin/Point.h"

#include <vector>

namespace skinner {

class CanvasImpl : public liba::Nocopy {
public:
    // The device context is not owned: the form owns it and its bitmap.
    CanvasImpl(HDC dc, Point position, Point size);
    virtual ~CanvasImpl() = default;

    HDC dc() const { return m_dc; }
    void push_clip(Point position, Point size);
    // Refused (false) on the last rectangle, which belongs to the canvas.
    bool pop_clip();
    // The current clip as (top-left, bottom-right).
    Point clip_top_left() const { return m_clips.back().first; }
    Point clip_bottom_right() const { return m_clips.back().second; }
    size_t depth() const { return m_clips.size(); }

private:
    void apply() const;

    HDC m_dc { nullptr };
    std::vector<std::pair<Point, Point>> m_clips;
};

}
