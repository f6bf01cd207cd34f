/*
 * Draws the weather program's icons, wind arrows, series symbols and button faces in code and
 * registers the drawing functions under bitmap resource ids. Each picture function creates a
 * Painter, which owns a bitmap and a memory context, draws shapes in order so that later ones
 * cover earlier ones, and ends with Release, which hands the bitmap to the caller. Icons and
 * arrows are strips of equal cells on the key colour, while the series symbols stand on the panes'
 * colour. The small element functions such as Sun and Cloud only draw into a Painter they are
 * given.
 */
#include "weather/Bitmaps.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/imaging/resources.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Background of the icon and arrow strips. Anything drawn in this colour reads as background,
// which Moon relies on for its bite, so no visible part of a picture may use it.
constexpr COLORREF k_key = 0xFF99FF;
constexpr COLORREF k_sun = RGB(255, 200, 0);
constexpr COLORREF k_sunEdge = RGB(230, 130, 0);
constexpr COLORREF k_moon = RGB(240, 230, 150);
constexpr COLORREF k_moonEdge = RGB(170, 150, 60);
constexpr COLORREF k_cloud = RGB(235, 238, 242);
constexpr COLORREF k_cloudDark = RGB(140, 146, 156);
constexpr COLORREF k_cloudEdge = RGB(100, 106, 116);
constexpr COLORREF k_rain = RGB(30, 90, 220);
constexpr COLORREF k_snow = RGB(80, 150, 255);
constexpr COLORREF k_bolt = RGB(255, 220, 0);
constexpr COLORREF k_boltEdge = RGB(150, 100, 0);
constexpr double k_pi = 3.14159265358979323846;

// A 24-bit picture in a memory context, drawn with filled and outlined shapes.
class Painter {
public:
    // The painter starts with its whole surface in the background colour. The size is fixed from
    // here on, and drawing outside it is lost.
    Painter(int width, int height, COLORREF background)
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height stores the rows from the top down.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_dc = CreateCompatibleDC(nullptr);
        // The context's first bitmap is remembered because ours has to be selected out before it
        // can be deleted or handed over.
        m_old = SelectObject(m_dc, m_bitmap);
        Fill(0, 0, width, height, background);
    }
    ~Painter()
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        // After Release the member is null, so the bitmap now owned by the caller survives and
        // only the context goes.
        if (m_bitmap)
            DeleteObject(m_bitmap);
    }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Gives the bitmap to the caller, who must delete it. It is selected out first because a
    // bitmap can be in only one context at a time. Nothing drawn afterwards reaches it, so this
    // has to be the last call.
    HBITMAP Release()
    {
        SelectObject(m_dc, m_old);
        HBITMAP b = m_bitmap;
        m_bitmap = nullptr;
        return b;
    }
    // Draws into the cell of a strip: everything after is shifted right.
    void Origin(int x, int y) { SetViewportOrgEx(m_dc, x, y, nullptr); }

    // The right and bottom edges are not part of the area, so Fill(0, 0, w, h) covers exactly w by
    // h pixels.
    void Fill(int l, int t, int r, int b, COLORREF c)
    {
        HBRUSH brush = CreateSolidBrush(c);
        RECT rect { l, t, r, b };
        FillRect(m_dc, &rect, brush);
        DeleteObject(brush);
    }
    // outline < 0: none.
    void Ellipse(int l, int t, int r, int b, COLORREF fill, long outline = -1) { Shape(fill, outline, [&] { ::Ellipse(m_dc, l, t, r, b); }); }
    // The outline is a long so that -1 can mean none while 0 stays usable as black. As with Fill,
    // r and b lie just outside the shape, and in GDI a box without an outline comes out one pixel
    // smaller still.
    void Box(int l, int t, int r, int b, COLORREF fill, long outline = -1) { Shape(fill, outline, [&] { ::Rectangle(m_dc, l, t, r, b); }); }
    // The last point is joined to the first automatically, so callers don't repeat it.
    void Polygon(std::vector<POINT> points, COLORREF fill, long outline = -1)
    {
        Shape(fill, outline, [&] { ::Polygon(m_dc, points.data(), static_cast<int>(points.size())); });
    }
    void Line(int x1, int y1, int x2, int y2, COLORREF c, int width = 1)
    {
        HPEN pen = CreatePen(PS_SOLID, width, c);
        HGDIOBJ old = SelectObject(m_dc, pen);
        MoveToEx(m_dc, x1, y1, nullptr);
        LineTo(m_dc, x2, y2);
        SetPixel(m_dc, x2, y2, c); // the end point too
        // A pen must not be deleted while it is selected, so the old one goes back first.
        SelectObject(m_dc, old);
        DeleteObject(pen);
    }
    void Pixel(int x, int y, COLORREF c) { SetPixel(m_dc, x, y, c); }
    // Bold text centred in the rectangle, in a face of the font alias table.
    void Text(const char16_t* text, int l, int t, int r, int b, int height, COLORREF c)
    {
        LOGFONTW f {};
        // A negative height asks for the height of the characters themselves, without the font's
        // internal leading.
        f.lfHeight = height;
        f.lfWeight = FW_BOLD;
        f.lfQuality = NONANTIALIASED_QUALITY; // no blend into the key colour
        // Seven units: the six letters and the terminating zero.
        std::char_traits<char16_t>::copy(f.lfFaceName, u"Tahoma", 7);
        HFONT font = CreateFontIndirectW(&f);
        HGDIOBJ old = SelectObject(m_dc, font);
        // Without this the text would be drawn on filled boxes of the background colour.
        SetBkMode(m_dc, TRANSPARENT);
        SetTextColor(m_dc, c);
        RECT rect { l, t, r, b };
        DrawTextW(m_dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(m_dc, old);
        DeleteObject(font);
    }

private:
    template<class F>
    void Shape(COLORREF fill, long outline, F draw)
    {
        // Sets up the brush and pen, runs the caller's GDI call and puts the old objects back
        // before deleting the new ones. The null pen is a stock object and is not deleted, which
        // is why pen stays null in that case.
        HBRUSH brush = CreateSolidBrush(fill);
        HPEN pen = outline < 0 ? nullptr : CreatePen(PS_SOLID, 1, static_cast<COLORREF>(outline));
        HGDIOBJ old_brush = SelectObject(m_dc, brush);
        HGDIOBJ old_pen = SelectObject(m_dc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
        draw();
        SelectObject(m_dc, old_brush);
        SelectObject(m_dc, old_pen);
        DeleteObject(brush);
        if (pen)
            DeleteObject(pen);
    }

    HBITMAP m_bitmap { nullptr };
    HDC m_dc { nullptr };
    HGDIOBJ m_old { nullptr };
};

// The elements of the weather icons, in a 28 by 28 cell.

void Sun(Painter& p, int cx, int cy, int r)
{
    // Eight rays, 45 degrees apart, run from r + 2 to r + 5 and leave a gap round the disc. With r
    // = 6, ray 1 goes from (cx + 6, cy + 6) to (cx + 8, cy + 8).
    for (int i = 0; i < 8; ++i) {
        double a = i * k_pi / 4;
        p.Line(cx + static_cast<int>(std::lround((r + 2) * std::cos(a))), cy + static_cast<int>(std::lround((r + 2) * std::sin(a))),
            cx + static_cast<int>(std::lround((r + 5) * std::cos(a))), cy + static_cast<int>(std::lround((r + 5) * std::sin(a))), k_sunEdge);
    }
    // The + 1 makes up for the excluded right and bottom edges, so the disc reaches r pixels to
    // each side of its centre.
    p.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1, k_sun, k_sunEdge);
}

void Moon(Painter& p, int cx, int cy, int r, COLORREF behind)
{
    // The second ellipse is shifted right by two thirds of r and slightly up, leaving a crescent
    // at the left and bottom. For r = 7 it covers cx - 3 to cx + 11. It paints over what is there,
    // so the moon has to come before any cloud and needs a plain background.
    p.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1, k_moon, k_moonEdge);
    // The bite out of the disc shows what lies behind it.
    p.Ellipse(cx - r + r * 2 / 3, cy - r - 2, cx + r + r * 2 / 3 + 1, cy + r - 1, behind);
}

// A cloud whose flat bottom runs from x to x + w at y + h.
void Cloud(Painter& p, int x, int y, int w, int h, bool dark)
{
    COLORREF fill = dark ? k_cloudDark : k_cloud;
    auto shapes = [&](int grow, COLORREF c, long edge) {
        p.Ellipse(x - grow, y + h / 3 - grow, x + w / 2 + grow, y + h + grow, c, edge);
        p.Ellipse(x + w / 4 - grow, y - grow, x + w * 3 / 4 + grow, y + h * 3 / 4 + grow, c, edge);
        p.Ellipse(x + w / 2 - grow, y + h / 4 - grow, x + w + grow, y + h + grow, c, edge);
    };
    // The three puffs are first drawn one pixel larger in the edge colour, then at their own size
    // in the fill colour. This leaves one outline round the whole cloud; outlining each puff would
    // show lines inside it.
    shapes(1, k_cloudEdge, k_cloudEdge);
    shapes(0, fill, -1);
    // Fills the notch between the round puffs at the bottom.
    p.Box(x + w / 4, y + h / 2, x + w * 3 / 4, y + h, fill);
}

void Drops(Painter& p, int x, int y, int count, int length)
{
    // Drops stand 5 pixels apart and slant 2 pixels to the left on their way down.
    for (int i = 0; i < count; ++i)
        p.Line(x + i * 5 + 2, y, x + i * 5, y + length, k_rain, 2);
}

void Flakes(Painter& p, int x, int y, int count)
{
    // Each flake is a star of four crossing strokes, 5 pixels wide, and every second one sits 3
    // pixels lower. Line paints its end point as well, which keeps the arms equally long.
    for (int i = 0; i < count; ++i) {
        int cx = x + i * 6 + 2, cy = y + (i % 2) * 3 + 2;
        p.Line(cx - 2, cy, cx + 2, cy, k_snow);
        p.Line(cx, cy - 2, cx, cy + 2, k_snow);
        p.Line(cx - 1, cy - 1, cx + 1, cy + 1, k_snow);
        p.Line(cx - 1, cy + 1, cx + 1, cy - 1, k_snow);
    }
}

void Bolt(Painter& p, int x, int y)
{
    p.Polygon({ { x + 4, y }, { x + 9, y }, { x + 6, y + 5 }, { x + 9, y + 5 }, { x + 2, y + 13 }, { x + 4, y + 7 }, { x + 1, y + 7 } }, k_bolt,
        k_boltEdge);
}

void Thermometer(Painter& p, int x, int y, COLORREF liquid)
{
    p.Box(x, y, x + 5, y + 16, RGB(255, 255, 255), RGB(90, 90, 90));
    p.Ellipse(x - 2, y + 14, x + 7, y + 23, liquid, RGB(90, 90, 90));
    // Drawn last, so the column runs across the bulb's outline and joins the liquid in it.
    p.Box(x + 1, y + 6, x + 4, y + 17, liquid);
}

// Sky kinds of the icon table: the sky with what falls from it.
enum Sky { Clear, FewClouds, SomeClouds, Overcast, DarkOvercast };
// Also holds what does not fall, such as wind and the thermometer kinds. A new value needs an
// entry in k_kinds and a case in WeatherIcon.
enum Fall { Nothing, Drizzle, Rain, HeavyRain, Thunder, ThunderRain, Flurries, Snow, HeavySnow, Sleet, Hail, Fog, Wind, Hot, Cold, Dust };

struct IconKind {
    Sky sky;
    Fall fall;
};

// The service's 48 icon numbers: day pictures 0 to 23, the same at night 24 to 47; 48 for none.
constexpr IconKind k_kinds[24] = {
    { Clear, Nothing }, { FewClouds, Nothing }, { SomeClouds, Nothing }, { Overcast, Nothing }, { DarkOvercast, Nothing },
    { Overcast, Fog }, { Clear, Dust }, { Overcast, Drizzle }, { Overcast, Rain }, { DarkOvercast, HeavyRain },
    { SomeClouds, Rain }, { DarkOvercast, Thunder }, { DarkOvercast, ThunderRain }, { SomeClouds, ThunderRain },
    { Overcast, Flurries }, { Overcast, Snow }, { DarkOvercast, HeavySnow }, { SomeClouds, Snow }, { Overcast, Sleet },
    { DarkOvercast, Hail }, { Clear, Wind }, { SomeClouds, Wind }, { Clear, Hot }, { Clear, Cold },
};

// Draws icon n, from 0 to 48, in layers: sun or moon, then cloud, then what falls. Number 35 is a
// night picture with kind 35 - 24 = 11, a dark cloud with a bolt.
void WeatherIcon(Painter& p, int n)
{
    // This has to be tested first: 48 % 24 is 0, which would draw a clear night.
    if (n == 48) {
        // No forecast: a question mark.
        p.Text(u"?", 0, 0, 28, 28, -24, RGB(110, 110, 110));
        return;
    }
    bool night = n >= 24;
    IconKind kind = k_kinds[n % 24];
    bool light_above = kind.sky == Clear || kind.sky == FewClouds || kind.sky == SomeClouds;
    // Just under the clouds that have something falling from them: the overcast one ends at 4 + 13
    // = 17, the SomeClouds one at 8 + 11 = 19.
    int fall_top = 18;
    if (light_above) {
        // With no cloud, wind or thermometer to share the cell, the light is larger and nearer the
        // middle.
        bool alone = kind.sky == Clear && (kind.fall == Nothing || kind.fall == Dust);
        int cx = alone ? 13 : 10, cy = alone ? 13 : 9, r = alone ? 6 : 5;
        // The light shrinks and moves right, away from the thermometer at the left edge and the
        // wind strokes below.
        if (kind.fall == Hot || kind.fall == Cold || kind.fall == Wind) {
            cx = 17;
            cy = 9;
            r = 4;
        }
        // The moon has no rays, so it gets one more pixel of radius.
        if (night)
            Moon(p, cx, cy, r + 1, k_key);
        else
            Sun(p, cx, cy, r);
    } else if (night) {
        // The cloud drawn next covers part of this small moon. What sticks out at the upper left
        // is all that tells icon 27 from its day picture 3.
        Moon(p, 6, 5, 4, k_key);
    }
    switch (kind.sky) {
    case FewClouds: Cloud(p, 12, 13, 14, 8, false); break;
    case SomeClouds: Cloud(p, 8, 8, 19, 11, false); break;
    case Overcast: Cloud(p, 3, 4, 22, 13, false); break;
    case DarkOvercast: Cloud(p, 3, 3, 22, 14, true); break;
    case Clear: break;
    }
    switch (kind.fall) {
    case Nothing: break;
    case Drizzle: Drops(p, 8, fall_top + 2, 3, 3); break;
    case Rain: Drops(p, 6, fall_top, 4, 6); break;
    case HeavyRain: Drops(p, 4, fall_top, 5, 8); break;
    case Thunder: Bolt(p, 9, fall_top - 3); break;
    case ThunderRain:
        // The bolt stands between two single drops, one on each side.
        Bolt(p, 11, fall_top - 3);
        Drops(p, 4, fall_top, 1, 6);
        Drops(p, 21, fall_top, 1, 6);
        break;
    case Flurries: Flakes(p, 8, fall_top + 1, 2); break;
    case Snow: Flakes(p, 5, fall_top, 3); break;
    case HeavySnow: Flakes(p, 3, fall_top, 4); break;
    case Sleet:
        Drops(p, 6, fall_top, 1, 6);
        Flakes(p, 12, fall_top, 1);
        Drops(p, 19, fall_top, 1, 6);
        break;
    case Hail:
        // Four pellets, with every second one 3 pixels lower.
        for (int i = 0; i < 4; ++i)
            p.Ellipse(4 + i * 5, fall_top + (i % 2) * 3, 9 + i * 5, fall_top + 5 + (i % 2) * 3, RGB(250, 250, 255), k_snow);
        break;
    case Fog:
        // The middle bar runs from 6 to 22, the outer two from 3 to 24.
        for (int i = 0; i < 3; ++i)
            p.Line(3 + (i % 2) * 3, 19 + i * 3, 24 - (i % 2) * 2, 19 + i * 3, RGB(120, 120, 130), 2);
        break;
    case Wind:
        // Each stroke is 3 pixels shorter than the one above, ending at 20, 17 and 14, and has a
        // hook rising to the right.
        for (int i = 0; i < 3; ++i) {
            int y = 15 + i * 4;
            p.Line(2, y, 20 - i * 3, y, RGB(60, 120, 200), 2);
            p.Line(20 - i * 3, y, 23 - i * 3, y - 3, RGB(60, 120, 200), 2);
        }
        break;
    case Hot: Thermometer(p, 6, 3, RGB(230, 30, 30)); break;
    case Cold: Thermometer(p, 6, 3, RGB(40, 90, 230)); break;
    case Dust:
        // The remainders scatter the grains without random numbers, so the picture is the same on
        // each run. Grain 2 lands at x = 2 + 14 and y = 20 + 3.
        for (int i = 0; i < 12; ++i)
            p.Ellipse(2 + (i * 7) % 23, 20 + (i * 5) % 7, 5 + (i * 7) % 23, 23 + (i * 5) % 7, RGB(170, 120, 60));
        break;
    }
}

HBITMAP WeatherIcons()
{
    Painter p(k_nWeatherIcons * k_nWeatherIconSize, k_nWeatherIconSize, k_key);
    for (int n = 0; n < k_nWeatherIcons; ++n) {
        // Moving the origin lets WeatherIcon use the same coordinates for each cell. It does not
        // clip, so a shape wider than its cell would run into the next one.
        p.Origin(n * k_nWeatherIconSize, 0);
        WeatherIcon(p, n);
    }
    p.Origin(0, 0);
    return p.Release();
}

// Compass code to degrees clockwise from north: the low two bits the quarter,
// the high two bits the step within it (0, 45, 22.5, 67.5).
double CodeDegrees(int code)
{
    // Code 6 is binary 0110: quarter 2 gives 180 and step 1 adds 45, so 225 degrees. The steps are
    // not in ascending order, so codes cannot be compared as angles.
    static const double steps[] = { 0, 45, 22.5, 67.5 };
    return 90.0 * (code & 3) + steps[(code >> 2) & 3];
}

HBITMAP WindArrows()
{
    Painter p(k_nWindArrows * k_nWindArrowSize, k_nWindArrowSize, k_key);
    const COLORREF arrow = RGB(0, 110, 0);
    for (int code = 0; code < k_nWindArrows; ++code) {
        double a = CodeDegrees(code) * k_pi / 180;
        double dx = std::sin(a), dy = -std::cos(a); // where the wind goes; screen y grows down
        // The cell's offset is part of cx here, so the origin is not moved as it is for the
        // weather icons.
        double cx = code * k_nWindArrowSize + 7.5, cy = 7.5;
        // Turns a distance along the arrow and one across it into a pixel. For code 0 the arrow
        // points up: at(7, 0) is (7.5, 0.5), rounded to (8, 1), and a positive across goes right.
        auto at = [&](double along, double across) {
            return POINT { static_cast<LONG>(std::lround(cx + along * dx - across * dy)), static_cast<LONG>(std::lround(cy + along * dy + across * dx)) };
        };
        // The shaft ends one pixel inside the head, whose base is at 0, so that rounding leaves no
        // gap between them at slanted angles.
        POINT tail = at(-6, 0), neck = at(1, 0);
        p.Line(tail.x, tail.y, neck.x, neck.y, arrow, 2);
        p.Polygon({ at(7, 0), at(0, -4), at(0, 4) }, arrow, arrow);
    }
    return p.Release();
}

// Series symbols (32 by 26) on the panes' colour.
HBITMAP TemperatureSymbol()
{
    Painter p(32, 26, k_crPane);
    Thermometer(p, 13, 1, RGB(230, 0, 0));
    return p.Release();
}

HBITMAP PrecipitationSymbol()
{
    Painter p(32, 26, k_crPane);
    const COLORREF blue = RGB(0, 60, 230);
    p.Ellipse(8, 9, 24, 25, blue, RGB(0, 30, 140));
    // The triangle has no outline and hides the circle's upper edge, which turns the two shapes
    // into one drop. Its two slanted sides are then drawn separately, without a line across the
    // middle.
    p.Polygon({ { 16, 1 }, { 9, 15 }, { 23, 15 } }, blue);
    p.Line(16, 1, 9, 15, RGB(0, 30, 140));
    p.Line(16, 1, 23, 15, RGB(0, 30, 140));
    p.Ellipse(12, 14, 16, 20, RGB(160, 200, 255));
    return p.Release();
}

HBITMAP WindSymbol()
{
    Painter p(32, 26, k_crPane);
    const COLORREF green = RGB(0, 150, 0);
    // Three streaks of different lengths; the upper two hook upwards and the lowest one down.
    p.Line(4, 7, 22, 7, green, 2);
    p.Line(22, 7, 25, 4, green, 2);
    p.Line(2, 13, 27, 13, green, 2);
    p.Line(27, 13, 29, 10, green, 2);
    p.Line(5, 19, 19, 19, green, 2);
    p.Line(19, 19, 22, 22, green, 2);
    return p.Release();
}

// Button faces: a raised plate, or a sunken one when pressed.
void Plate(Painter& p, int w, int h, bool pressed)
{
    // The faces repeat these two fill colours where they need to blank out part of a drawing, so a
    // change here has to be made there too.
    p.Fill(0, 0, w, h, pressed ? RGB(150, 170, 200) : RGB(220, 228, 240));
    // Pressing swaps the edge colours, which makes the plate look sunken. The dark lines come last
    // and so own the two corners they share with the light ones.
    COLORREF light = pressed ? RGB(90, 100, 120) : RGB(255, 255, 255);
    COLORREF dark = pressed ? RGB(255, 255, 255) : RGB(90, 100, 120);
    p.Line(0, 0, w - 1, 0, light);
    p.Line(0, 0, 0, h - 1, light);
    p.Line(0, h - 1, w - 1, h - 1, dark);
    p.Line(w - 1, 0, w - 1, h - 1, dark);
}

HBITMAP UpdateFace(bool pressed)
{
    // The black background never shows, as the plate covers the full 26 by 26; both sizes have to
    // agree.
    Painter p(26, 26, 0);
    Plate(p, 26, 26, pressed);
    // When pressed, the drawing moves one pixel right and down with the plate.
    int o = pressed ? 1 : 0;
    const COLORREF ink = RGB(20, 90, 30);
    // Two arrows chasing round a circle: fetch again.
    p.Ellipse(5 + o, 5 + o, 21 + o, 21 + o, ink);
    // A smaller disc in the plate's colour leaves a ring 3 pixels thick.
    p.Ellipse(8 + o, 8 + o, 18 + o, 18 + o, pressed ? RGB(150, 170, 200) : RGB(220, 228, 240));
    // This bar cuts the ring at both sides. The arrowheads sit in the gaps, pointing down on the
    // right and up on the left, so both run clockwise.
    p.Box(3 + o, 12 + o, 23 + o, 14 + o, pressed ? RGB(150, 170, 200) : RGB(220, 228, 240));
    p.Polygon({ { 18 + o, 13 + o }, { 24 + o, 13 + o }, { 21 + o, 17 + o } }, ink);
    p.Polygon({ { 2 + o, 13 + o }, { 8 + o, 13 + o }, { 5 + o, 9 + o } }, ink);
    return p.Release();
}

HBITMAP HourlyFace(bool pressed)
{
    Painter p(32, 26, 0);
    Plate(p, 32, 26, pressed);
    int o = pressed ? 1 : 0;
    const COLORREF ink = RGB(30, 40, 60);
    p.Ellipse(7 + o, 3 + o, 26 + o, 22 + o, RGB(255, 255, 255), ink);
    // Twelve marks, 30 degrees apart and clockwise from the top, hence sine for x and minus cosine
    // for y. Mark 1 is at (16 + 4, 12 - 6) on the unpressed face.
    for (int i = 0; i < 12; ++i) {
        double a = i * k_pi / 6;
        p.Pixel(16 + o + static_cast<int>(std::lround(7.5 * std::sin(a))), 12 + o - static_cast<int>(std::lround(7.5 * std::cos(a))), ink);
    }
    // The hands show three o'clock; the red one is drawn second and covers the centre.
    p.Line(16 + o, 12 + o, 16 + o, 6 + o, ink, 2);
    p.Line(16 + o, 12 + o, 21 + o, 12 + o, RGB(200, 30, 30), 2);
    return p.Release();
}

HBITMAP DailyFace(bool pressed)
{
    Painter p(32, 26, 0);
    Plate(p, 32, 26, pressed);
    int o = pressed ? 1 : 0;
    const COLORREF ink = RGB(30, 40, 60);
    p.Box(7 + o, 4 + o, 26 + o, 23 + o, RGB(255, 255, 255), ink);
    // The red band shares the page's top and sides, so it has to be drawn over the page.
    p.Box(7 + o, 4 + o, 26 + o, 9 + o, RGB(200, 40, 40), ink);
    // Three rows of four days at a spacing of 4 pixels, with the second day of the first row
    // marked in red.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.Box(9 + o + col * 4, 11 + o + row * 4, 12 + o + col * 4, 14 + o + row * 4, row == 0 && col == 1 ? RGB(200, 40, 40) : RGB(150, 160, 180));
    return p.Release();
}

HBITMAP ProgramIcon()
{
    Painter p(32, 32, k_key);
    // The sun comes first so that the cloud hides its lower part.
    Sun(p, 19, 11, 7);
    Cloud(p, 2, 13, 24, 15, false);
    // The drops end at 28 + 3 = 31, the last row of the picture.
    Drops(p, 8, 28, 3, 3);
    return p.Release();
}

}

// Registers functions, not finished bitmaps. Each call of one draws a new bitmap, so the series
// and symbol ids can share a function without sharing a handle.
void RegisterBitmaps()
{
    using platform::register_bitmap_resource;
    register_bitmap_resource(nullptr, IDB_PROGRAM_ICON, ProgramIcon);
    register_bitmap_resource(nullptr, IDB_SERIES_TEMP, TemperatureSymbol);
    register_bitmap_resource(nullptr, IDB_SERIES_WIND, WindSymbol);
    register_bitmap_resource(nullptr, IDB_SERIES_PRECIP, PrecipitationSymbol);
    register_bitmap_resource(nullptr, IDB_SYMBOL_WIND, WindSymbol);
    register_bitmap_resource(nullptr, IDB_SYMBOL_TEMP, TemperatureSymbol);
    register_bitmap_resource(nullptr, IDB_SYMBOL_PRECIP, PrecipitationSymbol);
    register_bitmap_resource(nullptr, IDB_WEATHER_ICONS, WeatherIcons);
    register_bitmap_resource(nullptr, IDB_WIND_ARROWS, WindArrows);
    // The lambdas fix the pressed flag, because a registered function is given no arguments.
    register_bitmap_resource(nullptr, IDB_UPDATE, [] { return UpdateFace(false); });
    register_bitmap_resource(nullptr, IDB_UPDATE_PRESSED, [] { return UpdateFace(true); });
    register_bitmap_resource(nullptr, IDB_DAILY, [] { return DailyFace(false); });
    register_bitmap_resource(nullptr, IDB_DAILY_PRESSED, [] { return DailyFace(true); });
    register_bitmap_resource(nullptr, IDB_HOURLY, [] { return HourlyFace(false); });
    register_bitmap_resource(nullptr, IDB_HOURLY_PRESSED, [] { return HourlyFace(true); });
}
