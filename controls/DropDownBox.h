// The drop-down box: one selected text and an arrow cell; a tap opens a
// pop-up list of the items below the box, and choosing a row selects it and
// reports it. The vocabulary trainer's pop-up holds a system list box; the
// character trainer's draws its own rows and works by press, drag and release.
// The desktop build has none.
#pragma once

#include "controls/Lists.h"
#include "controls/Library.h"

#include <cstdint>

#if !CONTROLS_DESKTOP

using DropDownCallback = void (*)(int index, int context);

struct DropDownBox {
    HWND parent;
    HWND window;
    HDC memoryDC;
    HBITMAP bitmap;
    std::int32_t width, height;
    std::int32_t x, y;
    RECT arrowRect;
    std::int32_t look; // 1 normal, 0 disabled, 2 hovered (character trainer)
    std::int32_t enabled;
    std::int32_t arrowState; // 0 normal, 1 open or hovered, 2 pressed
    std::int32_t active;
    std::int32_t context;
    DropDownCallback callback;
    TextList items;
    IntList colours;
    HWND listWindow;
    HFONT listFont;
    HWND popup;
    std::int32_t popupWidth, popupHeight;
#if CONTROLS_HANZI
    std::int32_t hoverRow;
    HDC popupDC;
    HBITMAP popupBitmap;
#endif
    std::int32_t selection;
};

void DropDownBoxRegister(HWND host, HMODULE library);
DropDownBox* DropDownBoxCreate(DropDownBox* record, HWND parent, int x, int y, int width, int height,
    DropDownCallback callback, int selection, int context);
void DropDownBoxDestroy(DropDownBox* record);
int DropDownBoxAddItem(DropDownBox* record, const WCHAR* text);
int DropDownBoxGetSelectedIndex(DropDownBox* record);
void DropDownBoxEnable(DropDownBox* record, int flag);
void DropDownBoxSetWidth(DropDownBox* record, int width);
#if CONTROLS_VOCAB
void DropDownBoxRemoveItem(DropDownBox* record, int n);
void DropDownBoxSetSelection(DropDownBox* record, int n);
const WCHAR* DropDownBoxGetSelectedText(DropDownBox* record);
int DropDownBoxGetCount(DropDownBox* record);
void DropDownBoxClose(DropDownBox* record);
#endif
LRESULT DropDownBoxWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT DropDownBoxPopupProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

#endif
