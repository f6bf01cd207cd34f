// Pops the canvas's clip when it goes out of scope, also when painting is left early.
#pragma once

#include "skin/Canvas.h"

namespace skinner {

class ClipGuard {
public:
    explicit ClipGuard(Canvas canvas)
        : m_canvas(canvas)
    {
    }
    ~ClipGuard() { m_canvas.pop_clip(); }
    ClipGuard(const ClipGuard&) = delete;
    ClipGuard& operator=(const ClipGuard&) = delete;

private:
    Canvas m_canvas;
};

}
