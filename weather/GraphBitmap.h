// The graph's memory bitmaps: 16 bits per pixel (5-6-5), as on the device's screen.
#pragma once

#include "platform/mfc/CDC.h"

// Replaces what the bitmap held; false when it cannot be made.
bool CreateGraphBitmap(CBitmap& bitmap, int width, int height);
// The colour as a 16-bit bitmap keeps it.
COLORREF GraphColour(COLORREF colour);
