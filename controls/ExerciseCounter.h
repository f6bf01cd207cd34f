// The framed panel at the top of the exercise windows: how many words the
// exercise holds and which one is current. Not in the desktop build.
#pragma once

#include "controls/Bfc.h"

#include <cstdint>

#if !CONTROLS_DESKTOP

struct ExerciseCounter {
    HWND window;
    HDC memoryDC;
    HBITMAP bitmap;
    std::int32_t total;
    std::int32_t current;
    std::int32_t wording;
    std::int32_t innerWidth, innerHeight;
    Bfc box;
};

void ExerciseCounterRegister();
ExerciseCounter* ExerciseCounterCreate(ExerciseCounter* record, HWND parent, int x, int y, int width, int height,
    int total, int wording);
void ExerciseCounterSetCurrent(ExerciseCounter* record, int n);
#if CONTROLS_VOCAB
void ExerciseCounterSetTotal(ExerciseCounter* record, int n);
#endif
void ExerciseCounterDestroy(ExerciseCounter* record);
LRESULT ExerciseCounterWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

#endif
