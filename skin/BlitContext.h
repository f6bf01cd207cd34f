// The copy primitives of picture painting: masked, stretched and tiled copies
// between device contexts, and fills taken from one source pixel.
//
// A mask is white where the picture is opaque and black where it is
// transparent; a masked picture is white wherever its mask is black. Sizes of
// 0 or less draw nothing.
#pragma once

#include "platform/gdi/gdi.h"

namespace skinner {

struct BlitContext {
    HDC destination { nullptr };
    HDC source { nullptr };
    HDC mask { nullptr };
    DWORD rop { SRCCOPY }; // used when there is no mask
};

void blit(const BlitContext& c, int x, int y, int width, int height, int src_x, int src_y);
void stretch_blit(const BlitContext& c, int x, int y, int width, int height, int src_x, int src_y, int src_width,
    int src_height);
// Tiles the source tile over the area in columns from the left, each from the
// top; tiles at the right and bottom edges are cut to what remains.
void tile_blit(const BlitContext& c, int x, int y, int width, int height, int src_x, int src_y, int tile_width,
    int tile_height);
// Fills the area in the colour of the source pixel, unless the mask is not white there.
void fill_from_pixel(const BlitContext& c, int x, int y, int width, int height, int src_x, int src_y);
// A one-pixel vertical line from (x, y) towards (x, y + length), end point not drawn.
void vline_from_pixel(const BlitContext& c, int x, int y, int length, int src_x, int src_y);

}
