/*
 * Draws the start arrow and the stroke number with GDI objects made for each call and deleted
 * after the old ones are selected back.
 */
#include "hanzi/PracticeDrawing.h"

#include "platform/core/wformat.h"
#include "platform/core/wtext.h"

#include <cmath>
#include <cstdlib>

void DrawStartArrow(HDC dc, int x0, int y0, int x1, int y1)
{
    int lx, ly, sx, sy;
    if (std::abs(y1 - y0) < 5) {
        lx = 16;
        ly = 0;
        sx = 5;
        sy = 0;
    } else {
        // The offsets are scaled to 16 pixels for the tip and 5 for the tail, the sign coming from
        // the direction of y. From (0, 0) to (30, 40), r is 0.75 and q 0.64, so the shaft runs
        // from (3, 4) to (9, 12).
        double r = static_cast<double>(x1 - x0) / static_cast<double>(y1 - y0);
        double q = 1.0 / (r * r + 1.0);
        ly = static_cast<int>(std::sqrt(256.0 * q));
        sy = static_cast<int>(std::sqrt(25.0 * q));
        if (y0 > y1) {
            ly = -ly;
            sy = -sy;
        }
        lx = static_cast<int>(ly * r);
        sx = static_cast<int>(sy * r);
    }
    HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
    HGDIOBJ old = SelectObject(dc, pen);
    const int tx = x0 + lx, ty = y0 + ly;
    MoveToEx(dc, x0 + sx, y0 + sy, nullptr);
    LineTo(dc, tx, ty);
    double m = lx == 0 ? -1.5707965 : std::atan(static_cast<double>(ly) / lx);
    // atan covers only the right half-plane, so an arrow to the left needs half a turn more.
    if (x0 > x1 || lx == 0)
        m += 3.141593;
    MoveToEx(dc, tx, ty, nullptr);
    LineTo(dc, static_cast<int>(tx - 6 * std::sin(1.5707965 - m - 0.6)), static_cast<int>(ty - 6 * std::cos(1.5707965 - m - 0.6)));
    MoveToEx(dc, tx, ty, nullptr);
    LineTo(dc, static_cast<int>(tx - 6 * std::cos(m - 0.6)), static_cast<int>(ty - 6 * std::sin(m - 0.6)));
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawStrokeNumber(HDC dc, int x, int y, int number, COLORREF circle)
{
    HPEN pen = CreatePen(PS_SOLID, 1, circle);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // Right and bottom edges are exclusive, which makes an 11-pixel circle centred on (x, y).
    Ellipse(dc, x - 5, y - 5, x + 6, y + 6);
    HFONT font = CreateLibraryFont(8, u"Arial", 1);
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kMaroon);
    WCHAR text[16];
    wsprintfW(text, u"%d", number);
    TextOutW(dc, number >= 10 ? x - 4 : x - 2, y - 4, text, static_cast<int>(platform::wlen(text)));
    SelectObject(dc, old_font);
    DeleteObject(font);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
}
