#pragma once

#include "platform/gdi/gdi.h"

// Fills the rectangle with a solid brush of the colour, which is freed again.
void FillSolidRect(HDC dc, int left, int top, int right, int bottom, COLORREF colour);
