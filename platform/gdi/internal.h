// What the parts of the drawing layer share among themselves.
#pragma once

#include "platform/gdi/DeviceContext.h"

#include <mutex>
#include <string_view>

namespace gdi {

// Held for every drawing call: the layer's lock, then the screen's.
class DrawLock {
public:
    DrawLock();
    ~DrawLock();
    DrawLock(const DrawLock&) = delete;
    DrawLock& operator=(const DrawLock&) = delete;
};

HGDIOBJ default_bitmap();
// Word-broken text in a rectangle for the window layer's own drawings (message boxes).
int draw_box_text(HDC hdc, std::u16string_view text, const RECT& rect, bool centred, COLORREF colour, int pixel_height,
    bool bold, bool measure_only);
// One line of text for the window layer's own controls (menus, edit boxes).
SIZE draw_line_text(HDC hdc, HFONT font, int x, int y, std::u16string_view text, COLORREF colour, int pixel_height,
    bool bold, const RECT* clip, bool measure_only);
HGDIOBJ stock_object(int index);
HBITMAP create_bitmap(int width, int height, PixelFormat format, bool top_down, bool dib);

// The context and its pixels, or an empty target for a bad handle or no pixels.
DrawTarget draw_target(HDC hdc);

// Spans of pixels to fill: [x0, x1) on row y, in surface pixels.
struct Span {
    int y;
    int x0;
    int x1;
};

inline bool rop_uses_source(std::uint8_t code) { return (((code >> 2) ^ code) & 0x33) != 0; }
inline bool rop_uses_dest(std::uint8_t code) { return (((code >> 1) ^ code) & 0x55) != 0; }
inline bool rop_uses_pattern(std::uint8_t code) { return (((code >> 4) ^ code) & 0x0F) != 0; }
// The ternary raster operation by its truth table: bit (p * 4 + s * 2 + d) is the result.
std::uint32_t rop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d);
// Black or white for a monochrome bitmap.
std::uint32_t mono_of(std::uint32_t rgb);
// Rows of a destination as colours (monochrome as black and white); write_dest may change its input.
void read_dest(const Surface& d, int x, int y, int n, std::uint32_t* out);
void write_dest(const Surface& d, int x, int y, int n, std::uint32_t* in);

// Runs of one row filled with the colour a pen or brush gives, through a binary
// raster operation and the context's clip: how lines, shapes and text reach the
// pixels. Operations that do not read the destination write whole runs of one
// value; the others go through the row a chunk at a time. What was drawn is
// told to the screen once, when the painter goes.
class SpanPainter {
public:
    SpanPainter(DeviceContext& dc, const Surface& s, COLORREF colour, int rop2);
    ~SpanPainter();
    SpanPainter(const SpanPainter&) = delete;
    SpanPainter& operator=(const SpanPainter&) = delete;

    // [x0, x1) of row y, in surface pixels.
    void fill(int y, int x0, int x1);
    // [y0, y1) of column x: the same as a one-pixel span on each of those rows.
    void fill_column(int x, int y0, int y1);
    // Whether a pixel filled twice ends as it would filled once (the result does not depend on the destination).
    bool repeats_harmless() const { return !m_need_dst; }

private:
    void fill_run(int y, int x, int n);
    void add_drawn(int left, int top, int right, int bottom);

    DeviceContext& m_dc;
    const Surface& m_surface;
    const std::vector<Rect>& m_clips;
    std::uint8_t m_code { 0 };
    bool m_nop { false };
    bool m_need_dst { false };
    std::uint32_t m_pattern { 0 };
    std::uint32_t m_value { 0 }; // the result where the destination is not read
    std::uint32_t m_stored { 0 }; // m_value as a 16- or 32-bit pixel stores it
    int m_pixel_bytes { 0 };      // 2 or 4 where a column is written straight, else 0
    Rect m_drawn;
};

void fill_spans(DeviceContext& dc, const Surface& s, const std::vector<Span>& spans, COLORREF colour, int rop2);
// write_dest of n pixels of one colour.
void fill_dest(const Surface& d, int x, int y, int n, std::uint32_t rgb);
// Fills a rectangle of surface pixels with a ternary raster operation of the brush colour.
void fill_rect_rop(DeviceContext& dc, const Surface& s, const Rect& area, COLORREF colour, DWORD rop);

}
