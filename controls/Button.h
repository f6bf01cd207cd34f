// The push button: a caption on a face cut from a bitmap strip, with press and
// release callbacks, focus passing between neighbours and Enter as a click.
#pragma once

#include "controls/Library.h"

#include <cstdint>

using ButtonCallback = void (*)();

struct Button {
    HWND window;
    HDC memoryDC;
    HBITMAP bitmap;
    std::int32_t state; // 1 created or released, 0 enabled or after Enter, 2 pressed, -1 disabled
    RECT rect;
    std::int32_t width, height;
    std::int32_t fontPx;
    std::int32_t blinkPhase;
    std::int32_t enabled;
    std::int32_t held;
    std::int32_t active;
    std::int32_t focused;
    HWND next, previous;
    std::int32_t soundFlag;
    WCHAR* caption;
    WCHAR* explanation;
    RECT tooltipRect; // desktop build: the pointer's resting rectangle
    std::int32_t tooltipState; // desktop build: the time the pointer came to rest, -1 none
    HWND tooltipWindow;
    std::int32_t pressedOnce; // desktop build: the tooltip was shown during this hover
    ButtonCallback pressCallback;
    ButtonCallback releaseCallback;
    std::int32_t tag;
    std::int32_t alternateFace;
    std::int32_t extraWidth;
    HFONT font;
};

#if CONTROLS_DESKTOP
inline constexpr UINT_PTR kButtonBlinkTimer = 132;
inline constexpr UINT_PTR kButtonHoldTimer = 1320;
inline constexpr int kButtonHeight = 24;
#else
inline constexpr UINT_PTR kButtonBlinkTimer = 144;
inline constexpr UINT_PTR kButtonHoldTimer = 1440;
inline constexpr int kButtonHeight = 22;
#endif

void ButtonRegister(HWND host, HMODULE library);
#if CONTROLS_DESKTOP
Button* ButtonCreate(Button* record, HWND parent, int x, int y, const WCHAR* caption, int font_px,
    ButtonCallback press, ButtonCallback release, const WCHAR* explanation, int tag);
// Set by the first ButtonCreate: explanation tooltips may show.
extern int g_buttonTooltipsAllowed;
#else
Button* ButtonCreate(Button* record, HWND parent, int x, int y, const WCHAR* caption, int font_px,
    ButtonCallback press, ButtonCallback release, const WCHAR* explanation, int tag, int extra_width);
#endif
void ButtonDestroy(Button* record);
HWND ButtonGetWindow(Button* record);
void ButtonSetFocus(Button* record);
void ButtonSetNeighbours(Button* record, HWND next, HWND previous);
void ButtonEnable(Button* record, int flag);
// Renders the face and repaints the window.
void ButtonRepaint(Button* record);
LRESULT ButtonWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

#if !CONTROLS_VOCAB
void ButtonSetBlink(Button* record, int on);
void ButtonBlinkTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
#endif
#if CONTROLS_DESKTOP
// Hover tracking with the explanation tooltip.
void ButtonOnHoverStart(Button* record);
void ButtonHoverTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
void ButtonEndHover(Button* record);
void PopupExplainShow(Button* record);
LRESULT PopupExplainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void PopupExplainRender(HWND window, HDC dc);
#endif
#if CONTROLS_HANZI
void ButtonHoldPressed(Button* record, int n);
void ButtonHoldTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
#endif
