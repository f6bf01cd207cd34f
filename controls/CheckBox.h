// The check box: a square box with a tick and a caption that may wrap once,
// drawn over a copy of the background it covers. The desktop build has none.
#pragma once

#include "controls/Library.h"

#include <cstdint>

#if !CONTROLS_DESKTOP

using CheckBoxCallback = void (*)(int context, int checked);

struct CheckBox {
    HWND parent;
    HWND window;
    WCHAR* caption;
    HDC memoryDC;
    HBITMAP bitmap;
    std::int32_t hover;
    std::int32_t state; // 0 unchecked, 1 pressed while unchecked, 2 checked, 3 pressed while checked
    std::int32_t enabled;
    std::int32_t locked;
    std::int32_t inactive;
    RECT rect;
    std::int32_t width;
    std::int32_t linePhase;
    std::int32_t focused;
    HWND next, previous;
    std::int32_t maxWidth;
    std::int32_t wrapIndex;
    std::int32_t height;
    CheckBoxCallback callback;
    std::int32_t context;
};

void CheckBoxRegister(HWND host, HMODULE library);
CheckBox* CheckBoxCreate(CheckBox* record, HWND parent, HDC background, const WCHAR* caption, int x, int y,
    int max_width, int line_phase, int checked, CheckBoxCallback callback, int context);
void CheckBoxDestroy(CheckBox* record);
HWND CheckBoxGetWindow(CheckBox* record);
void CheckBoxSetNeighbours(CheckBox* record, HWND next, HWND previous);
LRESULT CheckBoxWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Where a caption breaks for a control whose text starts at `indent`: sets
// width, height (one_line or two_lines) and wrap index as both controls do.
void LayoutWrappedCaption(HDC dc, const WCHAR* caption, int max_width, int indent, int extra, int one_line,
    int two_lines, std::int32_t* width, std::int32_t* height, std::int32_t* wrap_index);
// The caption on one line, or split after the wrap index onto a second line at y 14.
void DrawWrappedCaption(HDC dc, int x, const WCHAR* caption, int wrap_index);

// Both controls' states: 1 and 3 are the pressed looks of 0 and 2.
inline bool PressedState(std::int32_t state) { return state == 1 || state == 3; }
// Whether a pointer position (as in lParam) lies in (0, 0, width, height).
bool PointerInside(int width, int height, LPARAM position);
// Takes a press back to its resting state and gives the pointer up.
void CancelPress(HWND window, std::int32_t& state);

#endif
