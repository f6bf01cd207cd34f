#include "skin/BlitContext.h"

#include <algorithm>

namespace skinner {

namespace {

bool masked_out(const BlitContext& c, int sx, int sy)
{
    return c.mask && (GetPixel(c.mask, sx, sy) & 0xFFFFFF) != 0xFFFFFF;
}

}

void blit(const BlitContext& c, int x, int y, int w, int h, int sx, int sy)
{
    if (w <= 0 || h <= 0)
        return;
    if (c.mask) {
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
    for (int cx = x; cx < x + w; cx += tw) {
        int cw = std::min(tw, x + w - cx);
        for (int cy = y; cy < y + h; cy += th)
            blit(c, cx, cy, cw, std::min(th, y + h - cy), sx, sy);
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
    MoveToEx(c.destination, previous.x, previous.y, nullptr);
    SelectObject(c.destination, old);
    DeleteObject(pen);
}

}
