/*
 * Draws single-line text and flat fills for the shell through GDI, and measures text with the same
 * font. Each call makes its own font or brush and deletes it before returning, so nothing is kept
 * between calls. Drawing and measuring both go through shell_font, which keeps a measured width in
 * step with text drawn at the same weight.
 */
#include "platform/core/wtext.h"
#include "platform/gdi/text.h"
#include "platform/shell/ShellParts.h"
#include "platform/user/system.h"

namespace {

HFONT shell_font(bool bold)
{
    LOGFONTW f {};
    // Negative asks GDI for character height rather than cell height: -24 at a scale of 2.
    f.lfHeight = -12 * platform::screen_scale();
    f.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    f.lfQuality = ANTIALIASED_QUALITY;
    platform::wcopy(f.lfFaceName, LF_FACESIZE, u"Tahoma");
    return CreateFontIndirectW(&f);
}

}

namespace platform {

void draw_shell_text(HDC dc, std::u16string_view text, const RECT& rect, COLORREF colour, bool centred, bool bold)
{
    if (text.empty())
        return;
    HFONT font = shell_font(bold);
    HGDIOBJ old = SelectObject(dc, font);
    COLORREF old_colour = SetTextColor(dc, colour);
    int old_mode = SetBkMode(dc, TRANSPARENT);
    RECT r = rect;
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r,
        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | (centred ? DT_CENTER : DT_LEFT));
    SetBkMode(dc, old_mode);
    SetTextColor(dc, old_colour);
    // The old font goes back first, because a font must not be deleted while a device context has
    // it selected.
    SelectObject(dc, old);
    DeleteObject(font);
}

void shell_fill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &rect, b);
    DeleteObject(b);
}

int shell_text_width(std::u16string_view text, bool bold)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = shell_font(bold);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size { 0, 0 };
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return size.cx;
}

}
