// The bitmap label class: a window that shows its record's memory bitmap.
#pragma once

#include "controls/Library.h"

#include <cstdint>

struct Label {
    HWND window;
    HDC memoryDC;
    std::int32_t width, height;
};

void LabelRegister();
LRESULT LabelWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
