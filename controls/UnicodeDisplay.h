// The large-text panel: one text (often a single Chinese character) as large
// as a bevelled panel allows. Not in the desktop build.
#pragma once

#include "controls/Library.h"

#include <cstdint>

#if !CONTROLS_DESKTOP

struct UnicodeDisplay {
    std::int32_t x, y, width, height;
    WCHAR* text;
    std::int32_t length;
    std::int32_t bold;
    std::int32_t textOffset;
    std::int32_t heightAdjust;
    COLORREF textColour;
#if CONTROLS_VOCAB
    std::int32_t fontHeight; // negative pixel height; 0 derives it from the panel
    WCHAR faceName[256]; // empty: "MS Song"
    std::int32_t charSet;
#endif
    HWND window;
};

void UnicodeDisplayRegister();
UnicodeDisplay* UnicodeDisplayCreate(UnicodeDisplay* record, HWND parent, int x, int y, int width, int height,
    const WCHAR* text, int bold, int text_offset, int height_adjust);
void UnicodeDisplayDestroy(UnicodeDisplay* record);
void UnicodeDisplaySetText(UnicodeDisplay* record, const WCHAR* text);
void UnicodeDisplayRefresh(UnicodeDisplay* record);
#if CONTROLS_VOCAB
void UnicodeDisplaySetBold(UnicodeDisplay* record, int bold);
void UnicodeDisplaySetFontHeight(UnicodeDisplay* record, int height);
void UnicodeDisplaySetFaceName(UnicodeDisplay* record, const WCHAR* face);
void UnicodeDisplaySetCharSet(UnicodeDisplay* record, int charset);
void UnicodeDisplaySetTextOffset(UnicodeDisplay* record, int offset);
#endif
LRESULT UnicodeDisplayWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

#endif
