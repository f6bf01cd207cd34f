// Contexts of windows: the window layer keeps GetDC, BeginPaint and the
// update regions and asks the drawing layer for contexts through its drawing
// seam (platform/user/DrawingSeam.h), which platform/gdi/dc.cpp installs.
#pragma once

#include "platform/core/windef.h"

#include <vector>

namespace gdi {

struct WindowGeometry {
    // Screen position of the context's (0, 0): the client area's top-left, or
    // the window's own top-left for a whole-window context.
    POINT origin { 0, 0 };
    // The part of the screen the window may draw on (visible and not covered),
    // in screen coordinates.
    std::vector<RECT> visible;
};

// A context for a window at that place,
// restricted further to clip (in the context's own coordinates) when given.
// Released with ReleaseDC or release_window_dc.
HDC open_window_dc(HWND window, const WindowGeometry& geometry, const RECT* clip = nullptr);
bool release_window_dc(HDC hdc);

}
