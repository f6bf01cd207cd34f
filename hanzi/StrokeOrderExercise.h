// The stroke order exercise (exercise type 3): the character drawn whole; the
// user taps the start of each stroke in writing order.
#pragma once

#include "controls/Library.h"

void OpenStrokeOrderExercise(int sequence);
// A stored coordinate on the 150 x 150 display.
int StrokeOrderCoordinate(int stored);
// The open window (null when none) and the character asked, for the main window and tests.
HWND GetStrokeOrderWindow();
int GetStrokeOrderTarget();
