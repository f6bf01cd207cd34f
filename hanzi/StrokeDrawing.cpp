/*
 * Draws with GDI pens and brushes that are created for each call, selected into the DC and deleted
 * before the call returns.
 */
#include "hanzi/StrokeDrawing.h"

#include "platform/gdi/gdi.h"

void DrawStrokeLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour, int width)
{
    HPEN pen = CreatePen(PS_SOLID, width, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    // The old pen goes back first, because a GDI object should not be deleted while it is selected
    // into a DC.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawStrokeDot(HDC dc, int x, int y, int r, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    Ellipse(dc, x + r, y + r, x - r, y - r);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void DrawStrokePath(HDC dc, const POINT* points, int count, COLORREF colour, int width)
{
    for (int i = 0; i < count; ++i) {
        // Three points give two lines and three dots; a single point gives just its dot.
        if (i > 0)
            DrawStrokeLine(dc, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour, width);
        DrawStrokeDot(dc, points[i].x, points[i].y, width / 2, colour);
    }
}
