// The frame window: a white panel with a rounded grey border on a ruled
// background, painted further by its owner's callback. Not in the desktop build.
#pragma once

#include "controls/Library.h"

#include <cstdint>

#if !CONTROLS_DESKTOP

using FramePaintCallback = void (*)(HDC memory_dc);
using FrameClickCallback = void (*)(int);

struct FrameWindow {
    std::int32_t width, height;
    WCHAR* title;
    HDC memoryDC;
    HBITMAP bitmap;
    FramePaintCallback paintCallback;
    FrameClickCallback clickCallback;
    std::int32_t active;
    HWND window;
};

FrameWindow* FrameWindowCreate(FrameWindow* record, HWND parent, int x, int y, int width, int height,
    const WCHAR* title, FramePaintCallback paint, FrameClickCallback click);
void FrameWindowDestroy(FrameWindow* record);
void FrameWindowSetActive(FrameWindow* record, int flag);
LRESULT FrameWindowWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The rounded list-view and frame border: white inside a 1-pixel pen of the colour.
void DrawRoundedPanel(HDC dc, int width, int height, COLORREF border);

#endif
