/*
 * Paints one text on a bevelled panel, with the record as the sole source of what is shown.
 * Setters change the record, and those that call Repaint merely mark the window as out of date;
 * Render does the work at the next paint. In the vocabulary build Render looks for the largest
 * font that fits on one line and falls back to wrapping, while the other build draws one line at a
 * fixed place.
 */
#include "controls/UnicodeDisplay.h"

#if !CONTROLS_DESKTOP

#include "platform/core/wtext.h"

namespace {

void Repaint(UnicodeDisplay* u)
{
    // No UpdateWindow here, so several changes in a row can share one paint.
    if (u->window)
        InvalidateRect(u->window, nullptr, FALSE);
}

#if CONTROLS_VOCAB
// The font at a character height; the face and character set as the record says.
HFONT MakeFont(UnicodeDisplay* u, int character_height)
{
    if (u->faceName[0])
        return CreateLibraryFont(character_height, u->faceName, u->bold, static_cast<BYTE>(u->charSet));
    return CreateLibraryFont(character_height, u"MS Song", u->bold, 134);
}

// Tries the starting size, then smaller ones, then wraps at half size. For a panel 60 high with a
// height adjustment of 10 and no set font height, it starts at 50, steps from 49 down to 25, and
// at last wraps at 25.
void Render(UnicodeDisplay* u, HDC dc)
{
    int w = u->width, h = u->height;
    ClearAndDrawBevel(dc, w, h, 1);
    if (!u->text)
        return;
    int shift = u->faceName[0] ? -5 : 0;
    // Font heights are stored negative, so -40 gives a start of 40.
    int start = u->fontHeight != 0 ? -u->fontHeight : h - u->heightAdjust;
    SetTextColor(dc, u->textColour);
    SetBkMode(dc, TRANSPARENT);
    HFONT font = MakeFont(u, start);
    HGDIOBJ old = SelectObject(dc, font);
    // Only this first attempt uses the record's text offset.
    if (TextWidth(dc, u->text, u->length) <= w - 10) {
        RECT r { 5, u->textOffset + shift + 5, w - 5, h - 5 };
        DrawTextW(dc, u->text, u->length, &r, DT_WORDBREAK);
        SelectObject(dc, old);
        DeleteObject(font);
        return;
    }
    for (int size = start - 1; size >= (h - 10) / 2 && size > 0; --size) {
        // The font must leave the DC before it is deleted; old stays the DC's original font
        // through every round.
        SelectObject(dc, old);
        DeleteObject(font);
        font = MakeFont(u, size);
        old = SelectObject(dc, font);
        if (TextWidth(dc, u->text, u->length) <= w - 15) {
            // Centres the line by its font size: 40 in a height of 60 puts the top at 10, or at 5
            // with a face name set.
            ExtTextOutW(dc, 3, shift + (h - size) / 2, 0, nullptr, u->text, static_cast<UINT>(u->length), nullptr);
            SelectObject(dc, old);
            DeleteObject(font);
            return;
        }
    }
    SelectObject(dc, old);
    DeleteObject(font);
    font = MakeFont(u, start / 2);
    old = SelectObject(dc, font);
    RECT r { 5, shift + 5, w - 5, h - 5 };
    DrawTextW(dc, u->text, u->length, &r, DT_WORDBREAK);
    SelectObject(dc, old);
    DeleteObject(font);
}
#else
void Render(UnicodeDisplay* u, HDC dc)
{
    ClearAndDrawBevel(dc, u->width, u->height, 1);
    if (!u->text)
        return;
    // One size with no fitting: a text too wide for the panel is cut off at the window's edge.
    HFONT font = CreateLibraryFont(u->height - u->heightAdjust, u"MS Song", 1, 134);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, u->textColour);
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutW(dc, 8, 1, 0, nullptr, u->text, static_cast<UINT>(u->length), nullptr);
    SelectObject(dc, old);
    DeleteObject(font);
}
#endif

}

void UnicodeDisplayRegister()
{
    RegisterControlClass(GetAppInstance(), u"UnicodeDisplayClass", UnicodeDisplayWndProc, CS_HREDRAW | CS_VREDRAW);
}

UnicodeDisplay* UnicodeDisplayCreate(UnicodeDisplay* u, HWND parent, int x, int y, int width, int height,
    const WCHAR* text, int bold, int text_offset, int height_adjust)
{
    *u = UnicodeDisplay {};
    u->x = x;
    u->y = y;
    u->width = width;
    u->height = height;
    u->text = CopyText(text);
    u->length = text ? static_cast<int>(platform::wlen(text)) : 0;
    u->bold = bold;
    u->textOffset = text_offset;
    u->heightAdjust = height_adjust;
    u->textColour = kBlue;
    u->window = CreateWindowExW(0, u"UnicodeDisplayClass", u"", 0x44000000, x, y, width, height, parent, nullptr,
        GetAppInstance(), nullptr);
    if (!u->window)
        return u;
    // Attached before ShowWindow, so the record is in place when the window is first shown.
    SetWindowLongW(u->window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(u));
    ShowWindow(u->window, SW_SHOW);
    return u;
}

void UnicodeDisplayDestroy(UnicodeDisplay* u)
{
    if (!u)
        return;
    FreeText(u->text);
    if (u->window)
        DestroyWindow(u->window);
    // Makes a later Repaint do nothing.
    u->window = nullptr;
}

void UnicodeDisplaySetText(UnicodeDisplay* u, const WCHAR* text)
{
    // The old text goes before the new one is copied, so the argument must not point into the
    // record's own text.
    FreeText(u->text);
    u->text = CopyText(text);
    u->length = text ? static_cast<int>(platform::wlen(text)) : 0;
    Repaint(u);
}

void UnicodeDisplayRefresh(UnicodeDisplay* u) { Repaint(u); }

#if CONTROLS_VOCAB
void UnicodeDisplaySetBold(UnicodeDisplay* u, int bold)
{
    u->bold = bold;
    Repaint(u);
}

void UnicodeDisplaySetFontHeight(UnicodeDisplay* u, int height)
{
    u->fontHeight = height;
    Repaint(u);
}

void UnicodeDisplaySetFaceName(UnicodeDisplay* u, const WCHAR* face)
{
    // Null becomes an empty name, which brings back the default face and drops the upward shift of
    // 5.
    platform::wcopy(u->faceName, 256, face ? std::u16string_view(face) : std::u16string_view());
    Repaint(u);
}

// Neither this nor the text offset repaints; the change shows at the next paint, which
// UnicodeDisplayRefresh can ask for. The character set counts only while a face name is set.
void UnicodeDisplaySetCharSet(UnicodeDisplay* u, int charset) { u->charSet = charset; }
void UnicodeDisplaySetTextOffset(UnicodeDisplay* u, int offset) { u->textOffset = offset; }
#endif

LRESULT UnicodeDisplayWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return PaintingWndProc<UnicodeDisplay, Render>(window, message, wparam, lparam);
}

#endif
