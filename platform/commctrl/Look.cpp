#include "platform/commctrl/Look.h"

#include "platform/core/wtext.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/system.h"

#include <algorithm>

namespace commctrl {

int scale() { return platform::screen_scale(); }

HFONT default_font()
{
    // One font for each scale the process has seen (tests change the screen).
    static HFONT fonts[5] = {};
    const int k = std::clamp(scale(), 1, 4);
    if (!fonts[k]) {
        LOGFONTW f {};
        f.lfHeight = -12 * k;
        f.lfWeight = FW_NORMAL;
        f.lfQuality = ANTIALIASED_QUALITY;
        platform::wcopy(f.lfFaceName, LF_FACESIZE, u"Tahoma");
        fonts[k] = CreateFontIndirectW(&f);
    }
    return fonts[k];
}

int line_height(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : default_font());
    TEXTMETRICW tm {};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return static_cast<int>(tm.tmHeight);
}

void fill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &rect, b);
    DeleteObject(b);
}

void frame(HDC dc, const RECT& rect, COLORREF colour)
{
    const int k = scale();
    fill(dc, { rect.left, rect.top, rect.right, rect.top + k }, colour);
    fill(dc, { rect.left, rect.bottom - k, rect.right, rect.bottom }, colour);
    fill(dc, { rect.left, rect.top, rect.left + k, rect.bottom }, colour);
    fill(dc, { rect.right - k, rect.top, rect.right, rect.bottom }, colour);
}

void draw_label(HDC dc, std::u16string_view text, const RECT& rect, COLORREF colour, UINT format)
{
    if (text.empty() || rect.right <= rect.left)
        return;
    COLORREF old_colour = SetTextColor(dc, colour);
    int old_mode = SetBkMode(dc, TRANSPARENT);
    RECT r = rect;
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r,
        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | format);
    SetBkMode(dc, old_mode);
    SetTextColor(dc, old_colour);
}

COLORREF selection_back(bool focused) { return GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE); }

COLORREF selection_text(bool focused) { return GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT); }

void draw_focus(HDC dc, const RECT& rect)
{
    // Every other step inverted, so that it shows on any colour.
    const int k = scale();
    auto dot = [&](int x, int y) { PatBlt(dc, x, y, k, k, DSTINVERT); };
    for (int x = rect.left; x + k <= rect.right; x += 2 * k) {
        dot(x, rect.top);
        dot(x, rect.bottom - k);
    }
    for (int y = rect.top + 2 * k; y + k <= rect.bottom - k; y += 2 * k) {
        dot(rect.left, y);
        dot(rect.right - k, y);
    }
}

int check_box_size() { return 11 * scale(); }

void draw_check_box(HDC dc, const RECT& rect, bool checked)
{
    const int k = scale();
    const int side = check_box_size();
    const int x = rect.left + (rect.right - rect.left - side) / 2;
    const int y = rect.top + (rect.bottom - rect.top - side) / 2;
    RECT box { x, y, x + side, y + side };
    fill(dc, box, GetSysColor(COLOR_WINDOW));
    frame(dc, box, GetSysColor(COLOR_BTNSHADOW));
    if (!checked)
        return;
    // A tick of square steps: down two to the right, then up to the corner.
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    const int left = x + 2 * k, bottom = y + 8 * k;
    for (int i = 0; i < 7; ++i) {
        int cx = left + i * k;
        int cy = i < 2 ? bottom - (2 - i) * k : bottom - (i - 2) * k;
        fill(dc, { cx, cy - 2 * k, cx + k, cy + k }, ink);
    }
}

void draw_expand_button(HDC dc, const RECT& rect, bool expanded)
{
    const int k = scale();
    const int side = 9 * k;
    const int x = rect.left + (rect.right - rect.left - side) / 2;
    const int y = rect.top + (rect.bottom - rect.top - side) / 2;
    RECT box { x, y, x + side, y + side };
    fill(dc, box, GetSysColor(COLOR_WINDOW));
    frame(dc, box, GetSysColor(COLOR_BTNSHADOW));
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    const int mid = 4 * k;
    fill(dc, { x + 2 * k, y + mid, x + side - 2 * k, y + mid + k }, ink);
    if (!expanded)
        fill(dc, { x + mid, y + 2 * k, x + mid + k, y + side - 2 * k }, ink);
}

}
