// The marks drawn on a character's strokes: the white start arrow and the
// circled stroke number.
#pragma once

#include "controls/Library.h"

void DrawStartArrow(HDC dc, int x0, int y0, int x1, int y1);
void DrawStrokeNumber(HDC dc, int x, int y, int number, COLORREF circle);
