// The window system tells the drawing layer where a window is on the screen,
// so that GetDC(hwnd) and painting draw into the window's part of the screen.
// The drawing layer knows nothing else of windows.
#pragma once

#include "platform/core/windef.h"

#include <functional>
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

// Answers false for a window it does not know.
using WindowGeometrySource = std::function<bool(HWND window, bool whole_window, WindowGeometry& out)>;

// Installed by the window system; returns the previous source.
WindowGeometrySource set_window_geometry_source(WindowGeometrySource source);

// A context for a window at that place (what GetDC asks the source for),
// restricted further to clip (in the context's own coordinates) when given.
// Released with ReleaseDC or release_window_dc.
HDC open_window_dc(HWND window, const WindowGeometry& geometry, const RECT* clip = nullptr);
bool release_window_dc(HDC hdc);

// Restricts a window's context further, to the area being painted (in the
// context's own coordinates); the window system's BeginPaint uses it.
bool restrict_window_dc(HDC hdc, const std::vector<RECT>& area);

}
