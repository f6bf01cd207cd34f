/*
 * Copies pieces of a source device context to a destination through GDI, as a plain raster copy or
 * through a mask in two steps. Tiling is first narrowed to the destination's clip box and then
 * goes through the plain copy, one call per tile. The fill and line helpers take their colour from
 * one source pixel. Nothing is kept between calls, and each brush or pen made here is deleted
 * before return.
 */
#include "skin/BlitContext.h"

#include <algorithm>

namespace skinner {

namespace {

bool masked_out(const BlitContext& c, int sx, int sy)
{
    // Where GetPixel fails it returns CLR_INVALID, whose low 24 bits are all set, so a point
    // outside the mask counts as opaque.
    return c.mask && (GetPixel(c.mask, sx, sy) & 0xFFFFFF) != 0xFFFFFF;
}

}

void blit(const BlitContext& c, int x, int y, int w, int h, int sx, int sy)
{
    if (w <= 0 || h <= 0)
        return;
    if (c.mask) {
        // The order matters. OR turns the opaque area white and leaves the rest; AND then puts the
        // picture into the white, and its own white surround keeps the destination. With 0x123456
        // below a black mask pixel, OR leaves 0x123456 and AND with 0xFFFFFF leaves it again.
        BitBlt(c.destination, x, y, w, h, c.mask, sx, sy, SRCPAINT);
        BitBlt(c.destination, x, y, w, h, c.source, sx, sy, SRCAND);
    } else {
        BitBlt(c.destination, x, y, w, h, c.source, sx, sy, c.rop);
    }
}

void stretch_blit(const BlitContext& c, int x, int y, int w, int h, int sx, int sy, int sw, int sh)
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    if (c.mask) {
        StretchBlt(c.destination, x, y, w, h, c.mask, sx, sy, sw, sh, SRCPAINT);
        StretchBlt(c.destination, x, y, w, h, c.source, sx, sy, sw, sh, SRCAND);
    } else {
        StretchBlt(c.destination, x, y, w, h, c.source, sx, sy, sw, sh, c.rop);
    }
}

void tile_blit(const BlitContext& c, int x, int y, int w, int h, int sx, int sy, int tw, int th)
{
    if (w < 1 || h < 1 || tw < 1 || th < 1)
        return;
    // Only the tiles the destination can show: a large area of small tiles in a
    // small window is otherwise millions of blits that draw nothing.
    long long left = x, top = y, right = static_cast<long long>(x) + w, bottom = static_cast<long long>(y) + h;
    RECT box {};
    const int clip = GetClipBox(c.destination, &box);
    if (clip == NULLREGION)
        return;
    long long first_x = left, first_y = top;
    if (clip != ERROR) {
        // Skips whole tiles only, so the pattern does not shift with the clip: for x 0, tile width
        // 10 and a clip starting at 37, the first column is at 37 / 10 * 10 = 30.
        if (box.left > left)
            first_x = left + (box.left - left) / tw * tw;
        if (box.top > top)
            first_y = top + (box.top - top) / th * th;
        right = std::min<long long>(right, box.right);
        bottom = std::min<long long>(bottom, box.bottom);
    }
    for (long long cx = first_x; cx < right; cx += tw) {
        // The cut comes from the full area, not from the clip: an area 25 wide with tiles of 10
        // gets a last column of 5.
        const int cw = static_cast<int>(std::min<long long>(tw, static_cast<long long>(x) + w - cx));
        for (long long cy = first_y; cy < bottom; cy += th)
            blit(c, static_cast<int>(cx), static_cast<int>(cy), cw,
                 static_cast<int>(std::min<long long>(th, static_cast<long long>(y) + h - cy)), sx, sy);
    }
}

void fill_from_pixel(const BlitContext& c, int x, int y, int w, int h, int sx, int sy)
{
    if (w <= 0 || h <= 0 || masked_out(c, sx, sy))
        return;
    HBRUSH brush = CreateSolidBrush(GetPixel(c.source, sx, sy) & 0xFFFFFF);
    if (!brush)
        return;
    RECT r { x, y, x + w, y + h };
    FillRect(c.destination, &r, brush);
    DeleteObject(brush);
}

void vline_from_pixel(const BlitContext& c, int x, int y, int length, int sx, int sy)
{
    if (length <= 0 || masked_out(c, sx, sy))
        return;
    HPEN pen = CreatePen(PS_SOLID, 1, GetPixel(c.source, sx, sy) & 0xFFFFFF);
    if (!pen)
        return;
    HGDIOBJ old = SelectObject(c.destination, pen);
    POINT previous {};
    MoveToEx(c.destination, x, y, &previous);
    LineTo(c.destination, x, y + length);
    // The current position and the old pen are put back for the caller; the pen has to be out of
    // the context before it is deleted.
    MoveToEx(c.destination, previous.x, previous.y, nullptr);
    SelectObject(c.destination, old);
    DeleteObject(pen);
}

}
