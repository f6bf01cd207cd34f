// The handle through which everything in the skin engine paints: copied
// freely, owning nothing.
#pragma once

#include "skin/CanvasImpl.h"
#include "skin/Colour.h"

namespace skinner {

class Canvas {
public:
    Canvas() = default;
    explicit Canvas(CanvasImpl* impl)
        : m_impl(impl)
    {
    }

    CanvasImpl* impl() const { return m_impl; }
    HDC dc() const { return m_impl ? m_impl->dc() : nullptr; }
    void push_clip(Point position, Point size) { m_impl->push_clip(position, size); }
    bool pop_clip() { return m_impl->pop_clip(); }
    // A solid fill; areas of no width or height draw nothing.
    void fill_rect(Point position, Point size, Colour colour) const;

private:
    CanvasImpl* m_impl { nullptr };
};

}
