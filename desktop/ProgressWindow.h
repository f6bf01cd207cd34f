// The installer's modal progress window: a text, a progress bar and a caption
// bar; its owner is disabled while it is shown.
#pragma once

#include "controls/CaptionBar.h"

#include <cstdint>

struct ProgressWindow {
    HWND owner;
    HWND window;
    HWND bar;
    CaptionBar captionBar;
    std::int32_t maximum;
    WCHAR* text;
};

void ProgressWindowRegister();
ProgressWindow* ProgressWindowCreate(ProgressWindow* record, HWND owner, const WCHAR* text, int maximum);
void ProgressWindowStep(ProgressWindow* record, int value);
void ProgressWindowDestroy(ProgressWindow* record);
LRESULT ProgressWindowWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
