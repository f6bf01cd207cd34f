// What the character trainer's exercises share beyond the control library's
// exercise steps (controls/Exercise.h): their items from the learning list and
// the way an exercise hands back to the main window.
#pragma once

#include "controls/Exercise.h"

#include <vector>

// The learning-list characters whose score slot is 0 (accept, when given, has the last
// word), in list order, then shuffled rounds times (ShuffleItems).
std::vector<int> CollectExerciseItems(int slot, int rounds, bool (*accept)(int character) = nullptr);

// The end of an exercise: alone the progression, then the next Do-All step in a
// sequence, otherwise the main window refreshed and its exercise menu reset.
void FinishExercise(int sequence);
// An exercise's close: the window hidden, its state freed (free, which also
// serves when it has no window), then finished as above.
void CloseExercise(Exercise& e, int sequence, void (*free)());

// A pane that follows the pen: its presses, moves and lifts go to the handlers
// with the point in the pane; the rest as PaneWndProc.
struct PenHandlers {
    void (*down)(int x, int y);
    void (*move)(int x, int y);
    void (*up)(int x, int y);
};
LRESULT PenPaneProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, const PenHandlers& pen);
