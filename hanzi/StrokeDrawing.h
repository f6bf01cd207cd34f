// Strokes drawn as the trainer draws them, shared by the review's animation
// and the practice canvas: lines of a pen width from point to point, with a
// filled dot at each point so that the joints stay round.
#pragma once

#include "platform/core/windef.h"

// A line of the width from (x0, y0) to (x1, y1).
void DrawStrokeLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour, int width);
// A filled circle: the ellipse (x + r, y + r)-(x - r, y - r) with a 1-pixel pen of the colour.
void DrawStrokeDot(HDC dc, int x, int y, int r, COLORREF colour);
// Every segment of the points as lines of the width, with a dot of radius width / 2 at every point.
void DrawStrokePath(HDC dc, const POINT* points, int count, COLORREF colour, int width);
