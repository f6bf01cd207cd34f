// The 20-pixel caption strip of the library's pop-up windows: title, small
// icon and a close button. It has no window: its owner paints it and forwards
// pointer messages to it.
#pragma once

#include "controls/Library.h"

#include <cstdint>

struct CaptionBar {
    std::int32_t width;
    std::int32_t height; // the pointer rows that count as the title
    WCHAR title[256];
    std::int32_t titleState; // 0 normal, 1 hover, 2 pressed
    std::int32_t closeState;
    RECT closeRect;
    std::int32_t flag;
    HWND owner;
    std::int32_t active;
};

void CaptionBarInit(HWND host, HMODULE library);
CaptionBar* CaptionBarCreate(CaptionBar* record, HWND owner, int width, int height, const WCHAR* title, int flag);
void CaptionBarDestroy(CaptionBar* record);
void CaptionBarPaint(CaptionBar* record, HDC dc);
void CaptionBarDrawTitle(CaptionBar* record, HDC dc);
void CaptionBarDrawButtons(CaptionBar* record, HDC dc);
int CaptionBarOnMouseMove(CaptionBar* record, LPARAM position);
void CaptionBarOnMouseDown(CaptionBar* record, LPARAM position);
int CaptionBarOnMouseUp(CaptionBar* record, LPARAM position);
