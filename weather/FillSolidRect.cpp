/*
 * Paints a one-colour rectangle through GDI, leaving out its right and bottom edges.
 */
#include "weather/FillSolidRect.h"

void FillSolidRect(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    RECT rect { left, top, right, bottom };
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}
