// The one place where the window layer reaches the drawing layer. The window
// layer keeps the paint bookkeeping (update regions, BeginPaint/EndPaint,
// GetDC/ReleaseDC) and asks the drawing layer, through these entries, for the
// device contexts and for the few drawings of its own (erasing with the class
// brush, the message box). The program entry and the test main install the
// drawing layer (platform/gdi/install.h); without it device contexts are null
// and the window layer's own drawings are skipped.
#pragma once

#include "platform/core/windef.h"

#include <string_view>
#include <vector>

namespace platform {

// Where a window's device context draws on the screen.
struct PaintGeometry {
    POINT origin { 0, 0 };      // screen position of the context's (0,0)
    RECT bounds { 0, 0, 0, 0 }; // the client (or whole window) area, in screen coordinates
    std::vector<RECT> visible;  // disjoint screen rectangles of it that are not covered
};

// text_line's colour that stands for the context's own text colour.
inline constexpr COLORREF kDcTextColour = 0xFFFFFFFFu;

struct DrawingSeam {
    // A context for the window's client area (whole_window: the window
    // rectangle), clipped to what is visible and, when clip is given, to clip
    // (in the context's own coordinates).
    HDC (*get_dc)(HWND hwnd, bool whole_window, const RECT* clip) { nullptr };
    void (*release_dc)(HWND hwnd, HDC dc) { nullptr };
    // FillRect with a real brush (system-colour brushes are solved here first).
    void (*fill_rect)(HDC dc, const RECT& rect, HBRUSH brush) { nullptr };
    void (*fill_solid)(HDC dc, const RECT& rect, COLORREF colour) { nullptr };
    void (*frame_rect)(HDC dc, const RECT& rect, COLORREF colour) { nullptr };
    // Draws text with word breaks in rect; returns the height used. measure_only
    // draws nothing.
    int (*draw_text)(HDC dc, std::u16string_view text, const RECT& rect, bool centred, COLORREF colour, int pixel_height,
        bool bold, bool measure_only) { nullptr };
    // One line of text with its top left at (x, y), transparent, in font (null:
    // the layer's face at pixel_height, bold or not) and colour (kDcTextColour:
    // the context's text colour), clipped to clip when given; returns its
    // size. A null dc or measure_only only measures.
    SIZE (*text_line)(HDC dc, HFONT font, int x, int y, std::u16string_view text, COLORREF colour, int pixel_height,
        bool bold, const RECT* clip, bool measure_only) { nullptr };
    // The context's text colour (which WM_CTLCOLOR answers may change); returns the old one.
    COLORREF (*set_text_colour)(HDC dc, COLORREF colour) { nullptr };
    // Inverts the pixels of rect (the caret).
    void (*invert_rect)(HDC dc, const RECT& rect) { nullptr };
    // A region's rectangles in its own coordinates; false when it is no region.
    bool (*region_rects)(HRGN region, std::vector<RECT>& out) { nullptr };
    void (*delete_region)(HRGN region) { nullptr };
};

void install_drawing_seam(const DrawingSeam& seam);
const DrawingSeam& drawing_seam();

// For the drawing layer: where a window's context lands now.
bool paint_geometry(HWND hwnd, bool whole_window, PaintGeometry& out);

// COLOR_xxx + 1 as a brush value names a system colour; false for real brushes.
bool system_colour_brush(HBRUSH brush, COLORREF& colour);

}
