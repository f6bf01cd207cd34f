// The edit frame: one system edit control in a thin grey frame, with a
// Chinese font, bright blue text, a change callback given the text length, an
// Enter callback and focus neighbours. The desktop build registers its class
// and creates none.
#pragma once

#include "controls/Library.h"

#include <cstdint>

using MyEditChangeCallback = void (*)(std::int32_t* length);
using MyEditEnterCallback = void (*)();

struct MyEdit {
    HWND parent;
    std::int32_t width, height;
    HFONT font;
    COLORREF textColour;
    std::int32_t active;
    MyEditChangeCallback changeCallback;
    MyEditEnterCallback enterCallback;
    WNDPROC previousProcedure;
    HWND next, previous;
    std::int32_t maxLength;
    HWND frame;
    HWND edit;
    std::int32_t textLength;
};

void MyEditRegister(HINSTANCE instance);
LRESULT MyEditFrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
#if !CONTROLS_DESKTOP
MyEdit* MyEditCreate(MyEdit* record, HWND parent, int x, int y, int width, int height, int font_px, DWORD extra_styles,
    int ignored, MyEditChangeCallback change);
void MyEditDestroy(MyEdit* record);
void MyEditSetFocus(MyEdit* record);
void MyEditSetText(MyEdit* record, const WCHAR* text);
void MyEditSetNeighbours(MyEdit* record, HWND next, HWND previous);
// The buffer holds at least the max length's units (256 without a maximum).
void MyEditGetText(MyEdit* record, WCHAR* buffer);
LRESULT MyEditSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
#if CONTROLS_HANZI
void MyEditSetMaxLength(MyEdit* record, int n);
#endif
#endif
