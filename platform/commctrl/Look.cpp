/*
 * Draws the small shared pieces of the common controls by passing fonts, fills, frames and text on
 * to platform::look and taking colours from the system. Sizes are given in unscaled pixels and
 * multiplied by scale(), so proportions hold at each scale.
 */
#include "platform/commctrl/Look.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/look.h"
#include "platform/user/system.h"

namespace commctrl {

int scale() { return platform::look::scale(); }

HFONT default_font() { return platform::look::dialog_font(); }

int line_height(HFONT font) { return platform::look::text_size(u"", font ? font : default_font()).cy; }

void fill(HDC dc, const RECT& rect, COLORREF colour) { platform::look::fill(dc, rect, colour); }

void draw_label(HDC dc, std::u16string_view text, const RECT& rect, COLORREF colour, UINT format)
{
    if (text.empty() || rect.right <= rect.left)
        return;
    // The font is read back from the context, so a caller that wants a particular one must select
    // it before this call.
    platform::look::text(dc, text, rect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | format, colour,
        static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)));
}

COLORREF selection_back(bool focused) { return GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE); }

COLORREF selection_text(bool focused) { return GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT); }

void draw_check_box(HDC dc, const RECT& rect, bool checked)
{
    const int side = 11 * scale();
    const int x = rect.left + (rect.right - rect.left - side) / 2;
    // Integer halves put the odd pixel right and below: a 16-pixel rect at scale 1 leaves 2 before
    // the 11-pixel box and 3 after.
    const int y = rect.top + (rect.bottom - rect.top - side) / 2;
    RECT box { x, y, x + side, y + side };
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0u));
}

void draw_expand_button(HDC dc, const RECT& rect, bool expanded)
{
    const int k = scale();
    const int side = 9 * k;
    const int x = rect.left + (rect.right - rect.left - side) / 2;
    const int y = rect.top + (rect.bottom - rect.top - side) / 2;
    RECT box { x, y, x + side, y + side };
    platform::look::fill_sys(dc, box, COLOR_WINDOW);
    platform::look::frame(dc, box, GetSysColor(COLOR_BTNSHADOW), k);
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    // Nine units split into 4, a stroke of 1 and 4, so the strokes cross exactly in the middle.
    const int mid = 4 * k;
    fill(dc, { x + 2 * k, y + mid, x + side - 2 * k, y + mid + k }, ink);
    if (!expanded)
        fill(dc, { x + mid, y + 2 * k, x + mid + k, y + side - 2 * k }, ink);
}

}
