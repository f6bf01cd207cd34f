// The stroke practice window: the characters of the learning list one at a
// time on a 130 x 130 canvas, shown whole, animated by a worker thread, or
// traced by the user and judged stroke by stroke (StrokeJudge).
#pragma once

#include "controls/Library.h"

// Posted by the animation worker when it has drawn the last stroke.
inline constexpr UINT kAnimationEndedMessage = WM_APP + 18;

void OpenStrokePractice();
// Draws the current character's strokes into the canvas bitmap; count -1 draws all.
void DrawCharacterStrokes(HWND window, HDC dc, COLORREF colour, int width, int numbers, int arrows, int clear,
    int invalidate, int count);
void DrawStrokesGrey(int invalidate);
void RenderFeedbackPanel(int invalidate, int intro);
// Stops a running animation and waits for its thread to end.
void StopStrokeAnimation();

// The open practice window (null when none), and what tests watch of the worker.
HWND GetStrokePracticeWindow();
int LiveStrokeAnimations();
// Waits the animation worker has begun since the start.
int StrokeAnimationWaits();
