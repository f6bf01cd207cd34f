// The radio button: the check box's round sibling. Only the character
// trainer's build creates them; the vocabulary trainer registers the class.
#pragma once

#include "controls/CheckBox.h"

#if !CONTROLS_DESKTOP

using RadioButtonCallback = void (*)(int checked, int context);

struct RadioButton {
    HWND parent;
    WCHAR* caption;
    HDC memoryDC;
    HBITMAP bitmap;
    std::int32_t hover;
    std::int32_t state;
    std::int32_t enabled;
    RECT rect;
    std::int32_t width;
    std::int32_t linePhase; // the line flag of create
    RadioButtonCallback callback;
    std::int32_t maxWidth;
    std::int32_t wrapIndex;
    std::int32_t height;
    std::int32_t context;
    HWND window;
};

void RadioButtonRegister(HWND host, HMODULE library);
LRESULT RadioButtonWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
#if CONTROLS_HANZI
RadioButton* RadioButtonCreate(RadioButton* record, HWND parent, HDC background, const WCHAR* caption, int x, int y,
    int max_width, int checked, int line_flag, RadioButtonCallback callback, int context);
void RadioButtonDestroy(RadioButton* record);
void RadioButtonSetChecked(RadioButton* record, int checked);
#endif

#endif
