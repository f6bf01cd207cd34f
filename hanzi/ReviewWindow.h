// The Review window: the learning list's characters one by one, large with
// optional stroke numbers, their meaning, pinyin, strokes and radical, and an
// animation of the strokes in order on a worker thread.
#pragma once

#include "platform/core/windef.h"

void OpenReviewWindow();
void CloseReviewWindow();
HWND GetReviewWindow();
// The window's animation, for tests.
const struct StrokeAnimation* GetReviewAnimation();
