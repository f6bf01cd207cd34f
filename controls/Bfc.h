// The framed box: a group box cut from bitmap pieces with an optional title in
// its top edge; its window is shaped to the frame ring so the inside shows the parent.
#pragma once

#include "controls/Library.h"

#include <cstdint>

struct Bfc {
    std::int32_t x, y, width, height; // height includes the title band
    HWND window;
    HRGN region;
    WCHAR* title;
    std::int32_t titleExtent; // title extent + 8, 0 without title
    std::int32_t band; // 6 with a title, else 0
    std::int32_t active;
};

#if CONTROLS_DESKTOP
void BfcRegister(HWND host, HMODULE library);
#else
void BfcRegister(HINSTANCE instance, HWND host, HMODULE library);
#endif
Bfc* BfcCreate(Bfc* record, HWND parent, int x, int y, int width, int height, const WCHAR* title);
void BfcDestroy(Bfc* record);
LRESULT BfcWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
