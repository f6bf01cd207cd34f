/*
 * Draws the controls' edges, faces, arrows, ticks and text in system colours, with line widths
 * that follow the screen's scale. The shapes come down to solid rectangles passed to fill, which
 * drops empty ones, so the geometry built on it may shrink to nothing without a check of its own.
 * DrawEdge and DrawFrameControl are put together from these pieces, while DrawFocusRect works on
 * single pixels. Drawing and measuring text fall back on the same cached dialog font, so a size
 * measured without a font fits text drawn without one.
 */
#include "platform/user/controls/look.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <map>

namespace platform::look {

int scale() { return screen_scale(); }

void fill(HDC dc, const RECT& r, COLORREF colour)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void fill_sys(HDC dc, const RECT& r, int colour_index) { fill(dc, r, GetSysColor(colour_index)); }

void frame(HDC dc, const RECT& r, COLORREF colour, int t)
{
    // The top and bottom strips take the corners and the side strips stop short of them, so the
    // four don't overlap while r is at least 2 * t high.
    fill(dc, { r.left, r.top, r.right, r.top + t }, colour);
    fill(dc, { r.left, r.bottom - t, r.right, r.bottom }, colour);
    fill(dc, { r.left, r.top + t, r.left + t, r.bottom - t }, colour);
    fill(dc, { r.right - t, r.top + t, r.right, r.bottom - t }, colour);
}

void arrow(HDC dc, const RECT& r, Arrow direction, COLORREF colour)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Rows of a triangle whose base is about half the box.
    const int n = std::max(2, std::min(w, h) / 4 + 1);
    const int cx = r.left + w / 2, cy = r.top + h / 2;
    for (int i = 0; i < n; ++i) {
        // In a 12 by 12 box n is 4 and half runs 3, 2, 1, 0, which gives rows 7, 5, 3 and 1 pixels
        // long. Down and Right advance with i towards the tip; Up and Left step backwards from the
        // far side, so the same loop serves all four.
        const int half = n - 1 - i; // the tip is the last row
        switch (direction) {
        case Arrow::Down: fill(dc, { cx - half, cy - n / 2 + i, cx + half + 1, cy - n / 2 + i + 1 }, colour); break;
        case Arrow::Up: fill(dc, { cx - half, cy + n / 2 - i, cx + half + 1, cy + n / 2 - i + 1 }, colour); break;
        case Arrow::Right: fill(dc, { cx - n / 2 + i, cy - half, cx - n / 2 + i + 1, cy + half + 1 }, colour); break;
        case Arrow::Left: fill(dc, { cx + n / 2 - i, cy - half, cx + n / 2 - i + 1, cy + half + 1 }, colour); break;
        }
    }
}

void check_mark(HDC dc, const RECT& box, COLORREF colour)
{
    // A tick of seven columns, each three units high, scaled to the box.
    const int u = std::max(1, (box.right - box.left) / 11);
    // The tick is 7 units wide and 7 high and is centred in the box: a box of 11 gives u = 1 and a
    // margin of 2 on each side.
    const int x0 = box.left + (box.right - box.left - 7 * u) / 2;
    const int y0 = box.top + (box.bottom - box.top - 7 * u) / 2;
    // How far down each column starts, in units. The third column is the lowest, from 4 to 7, and
    // the last one reaches the top.
    static const int drop[7] = { 2, 3, 4, 3, 2, 1, 0 };
    for (int i = 0; i < 7; ++i)
        fill(dc, { x0 + i * u, y0 + drop[i] * u, x0 + (i + 1) * u, y0 + (drop[i] + 3) * u }, colour);
}

void disc(HDC dc, const RECT& r, COLORREF colour)
{
    const int d = std::min(r.right - r.left, r.bottom - r.top);
    if (d <= 0)
        return;
    const int x0 = r.left + (r.right - r.left - d) / 2, y0 = r.top + (r.bottom - r.top - d) / 2;
    const double c = d / 2.0;
    for (int y = 0; y < d; ++y) {
        // Each row is measured at the middle of its pixels, which keeps the disc symmetrical. With
        // d = 4 the first row has dy = -1.5 and half = 1.32, so it runs from 1 to 3; the rows are
        // 2, 4, 4 and 2 pixels long.
        const double dy = y + 0.5 - c;
        const double half = std::sqrt(std::max(0.0, c * c - dy * dy));
        const int a = static_cast<int>(std::lround(c - half)), b = static_cast<int>(std::lround(c + half));
        fill(dc, { x0 + a, y0 + y, x0 + b, y0 + y + 1 }, colour);
    }
}

HFONT dialog_font()
{
    // One font is kept for each scale seen, so a change of scale makes a new font and leaves
    // handles given out earlier valid. The lock covers both the lookup and the making, so two
    // threads cannot make the same font twice.
    static std::mutex lock;
    static auto* fonts = new std::map<int, HFONT>;
    std::lock_guard guard(lock);
    const int k = scale();
    // A scale not met before gets a null entry here. f refers to the entry itself, so the
    // assignment below fills the cache, and a font that could not be made is tried again at the
    // next call.
    HFONT& f = (*fonts)[k];
    if (!f) {
        LOGFONTW lf {};
        // A negative height asks for the height of the characters without the internal leading: 11
        // pixels at scale 1, 22 at scale 2.
        lf.lfHeight = -11 * k;
        lf.lfWeight = FW_NORMAL;
        lf.lfQuality = ANTIALIASED_QUALITY;
        const char16_t face[] = u"Tahoma";
        std::copy(std::begin(face), std::end(face), lf.lfFaceName);
        f = CreateFontIndirectW(&lf);
    }
    return f;
}

int text(HDC dc, std::u16string_view s, RECT r, UINT format, COLORREF colour, HFONT font)
{
    // Font, background mode and colour are put back at the end, so the caller's dc comes out as it
    // went in. r is a copy, so a format with DT_CALCRECT changes nothing for the caller, who gets
    // only the height returned.
    HGDIOBJ old = SelectObject(dc, font ? font : dialog_font());
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF old_colour = SetTextColor(dc, colour);
    int h = DrawTextW(dc, s.data(), static_cast<int>(s.size()), &r, format | DT_NOPREFIX);
    SetTextColor(dc, old_colour);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
    return h;
}

SIZE text_size(std::u16string_view s, HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : dialog_font());
    SIZE size {};
    GetTextExtentPoint32W(dc, s.data(), static_cast<int>(s.size()), &size);
    // An empty string measures 0 by 0, so the font's line height is filled in and an empty line
    // takes as much room as a written one.
    if (s.empty()) {
        TEXTMETRICW tm {};
        GetTextMetricsW(dc, &tm);
        size.cy = tm.tmHeight;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return size;
}

void button_face(HDC dc, const RECT& r, bool pressed)
{
    const int k = scale();
    fill_sys(dc, r, pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE);
    frame(dc, r, GetSysColor(COLOR_WINDOWFRAME), k);
    if (!pressed) {
        RECT in { r.left + k, r.top + k, r.right - k, r.bottom - k };
        // The light sides are drawn first and the shadow over them, so the shadow owns the top
        // right and bottom left corners.
        fill_sys(dc, { in.left, in.top, in.right, in.top + k }, COLOR_BTNHIGHLIGHT);
        fill_sys(dc, { in.left, in.top, in.left + k, in.bottom }, COLOR_BTNHIGHLIGHT);
        fill_sys(dc, { in.left, in.bottom - k, in.right, in.bottom }, COLOR_BTNSHADOW);
        fill_sys(dc, { in.right - k, in.top, in.right, in.bottom }, COLOR_BTNSHADOW);
    }
}

}

using namespace platform::look;

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags)
{
    if (!hdc || !rect)
        return FALSE;
    RECT r = *rect;
    const int k = scale();
    // Each of the two rings: the colours of its top-left and bottom-right sides.
    auto ring = [&](int tl, int br) {
        if (flags & BF_MONO)
            tl = br = COLOR_WINDOWFRAME;
        else if (flags & BF_FLAT)
            tl = br = COLOR_BTNSHADOW;
        if (flags & BF_TOP)
            fill_sys(hdc, { r.left, r.top, r.right, r.top + k }, tl);
        if (flags & BF_LEFT)
            fill_sys(hdc, { r.left, r.top, r.left + k, r.bottom }, tl);
        if (flags & BF_BOTTOM)
            fill_sys(hdc, { r.left, r.bottom - k, r.right, r.bottom }, br);
        if (flags & BF_RIGHT)
            fill_sys(hdc, { r.right - k, r.top, r.right, r.bottom }, br);
        // Only sides that were drawn move inwards, so the second ring lies within the first and
        // open sides stay at the edge of the rectangle.
        if (flags & BF_TOP)
            r.top += k;
        if (flags & BF_LEFT)
            r.left += k;
        if (flags & BF_BOTTOM)
            r.bottom -= k;
        if (flags & BF_RIGHT)
            r.right -= k;
    };
    // The outer ring must come first, since ring shrinks r for the inner one. EDGE_SUNKEN with
    // BF_RECT on 0, 0, 20, 20 at scale 1 leaves 2, 2, 18, 18, which BF_MIDDLE fills and BF_ADJUST
    // hands back. When raised and sunken bits are both given for a ring, raised wins.
    if (edge & BDR_RAISEDOUTER)
        ring(COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    else if (edge & BDR_SUNKENOUTER)
        ring(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    if (edge & BDR_RAISEDINNER)
        ring(COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    else if (edge & BDR_SUNKENINNER)
        ring(COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    if (flags & BF_MIDDLE)
        fill_sys(hdc, r, COLOR_BTNFACE);
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect)
{
    if (!hdc || !rect)
        return FALSE;
    const RECT& r = *rect;
    auto invert = [&](int x, int y) {
        COLORREF c = GetPixel(hdc, x, y);
        // Pixels outside the dc's clipping give CLR_INVALID and are skipped.
        if (c != CLR_INVALID)
            SetPixel(hdc, x, y, c ^ 0xFFFFFF);
    };
    for (int x = r.left; x < r.right; x += 2) {
        invert(x, r.top);
        // In a rectangle one pixel high both rows are the same, and inverting twice would wipe out
        // the dots.
        if (r.bottom - 1 > r.top)
            invert(x, r.bottom - 1);
    }
    // The corners belong to the rows above: starting at top + 2 keeps the spacing of the dots and
    // inverts no pixel a second time.
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        invert(r.left, y);
        if (r.right - 1 > r.left)
            invert(r.right - 1, y);
    }
    return TRUE;
}

BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state)
{
    if (!hdc || !rect)
        return FALSE;
    const RECT r = *rect;
    const int k = scale();
    const bool pushed = (state & DFCS_PUSHED) != 0;
    const COLORREF ink = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    switch (type) {
    case DFC_SCROLL: {
        button_face(hdc, r, pushed);
        static const Arrow arrows[] = { Arrow::Up, Arrow::Down, Arrow::Left, Arrow::Right, Arrow::Down, Arrow::Down };
        RECT a = r;
        if (pushed)
            OffsetRect(&a, k, k);
        // The low four bits choose the arrow: 0 to 3 are the scroll directions, and 4 and above,
        // the combo box's 5 among them, point down.
        arrow(hdc, a, arrows[std::min<UINT>(state & 0xF, 5)], ink);
        return TRUE;
    }
    case DFC_CAPTION: {
        button_face(hdc, r, pushed);
        // A cross of two diagonal strokes.
        const int side = std::min(r.right - r.left, r.bottom - r.top);
        // A side of 16 at scale 1 gives a margin of 4, strokes 1 wide and 8 rows; at scale 2 the
        // strokes are 3 wide.
        const int m = side / 4, t = std::max(1, k + k / 2);
        const int x0 = r.left + (r.right - r.left - side) / 2 + m + (pushed ? k : 0);
        const int y0 = r.top + (r.bottom - r.top - side) / 2 + m + (pushed ? k : 0);
        const int n = side - 2 * m;
        for (int i = 0; i < n; ++i) {
            fill(hdc, { x0 + i, y0 + i, x0 + i + t, y0 + i + 1 }, ink);
            // The mirror of the first stroke: it ends at x0 + n - i and thickens to the left where
            // the other thickens to the right.
            fill(hdc, { x0 + n - 1 - i - t + 1, y0 + i, x0 + n - i, y0 + i + 1 }, ink);
        }
        return TRUE;
    }
    case DFC_BUTTON: {
        if (state & DFCS_BUTTONPUSH) {
            button_face(hdc, r, pushed);
            return TRUE;
        }
        // The whole "pushed or inactive" test chooses the colour, since ?: binds more loosely than
        // ||.
        const COLORREF back = GetSysColor(pushed || (state & DFCS_INACTIVE) ? COLOR_BTNFACE : COLOR_WINDOW);
        if (state & DFCS_BUTTONRADIO) {
            // The second disc covers all but a ring k wide of the first. The dot starts a quarter
            // of the width in, so a box of 12 gets a dot of 6.
            disc(hdc, r, GetSysColor(COLOR_WINDOWFRAME));
            disc(hdc, { r.left + k, r.top + k, r.right - k, r.bottom - k }, back);
            if (state & DFCS_CHECKED) {
                const int d = (r.right - r.left) / 4;
                disc(hdc, { r.left + d, r.top + d, r.right - d, r.bottom - d }, ink);
            }
            return TRUE;
        }
        fill(hdc, r, back);
        frame(hdc, r, GetSysColor(COLOR_WINDOWFRAME), k);
        if (state & DFCS_CHECKED)
            check_mark(hdc, { r.left + k, r.top + k, r.right - k, r.bottom - k }, ink);
        return TRUE;
    }
    default: return FALSE;
    }
}
