// What every exercise window of the trainers holds and does alike: its
// window, feedback line, Answer, Next and Close buttons and counter, the items
// it asks in order, and the steps around an item (shown, judged, left for the
// next) and around the window (shown, hidden, destroyed). Each exercise adds
// its own panes and rules.
#pragma once

#include "controls/Panes.h"

#if !CONTROLS_DESKTOP

#include <vector>

struct Button;
struct ExerciseCounter;

// The sounds of an answer.
inline constexpr int kSoundWrongAnswer = 0;
inline constexpr int kSoundComplete = 1; // an exercise, or a character, done
inline constexpr int kSoundRightAnswer = 7;

struct Exercise {
    HWND window { nullptr };
    FeedbackLine feedback;
    Button* answer { nullptr };
    Button* next { nullptr };
    Button* close { nullptr };
    ExerciseCounter* counter { nullptr };
    // What the exercise asks, in the order asked, and the one asked now.
    std::vector<int> items;
    int index { 0 };
    // What the feedback line says: -1 the question, 0 wrong, 1 right with items
    // left, 2 right at the last item; the exercise's own states from 3 on.
    int state { -1 };
    int firstTry { 1 };
};

// rounds x count swaps of the places drawn by rand() % count, then rand() % count.
void ShuffleItems(std::vector<int>& items, int rounds);
int ExerciseCount(const Exercise& e);
bool ExerciseItemsLeft(const Exercise& e);
int ExerciseItem(const Exercise& e);

// The counter made over the items (wording as ExerciseCounterCreate takes it).
void ExerciseMakeCounter(Exercise& e, int x, int y, int width, int height, int wording);
// An item set up: the counter on it, Answer on, Next off at the last item.
// An exercise that turns Next off during an item (reset_next) has it on
// again before the last; the others leave it as it is.
void ExerciseShowItem(Exercise& e, bool reset_next = true);
// A right answer: its sound with items left (state 1) or at the last one
// (state 2). True when it came at the first try: it scores.
bool ExerciseRightAnswer(Exercise& e);
// A wrong answer: its sound, state 0; later answers to the item score no more.
void ExerciseWrongAnswer(Exercise& e);
// On to the next item (autoprogress stopped): false at the last one.
bool ExerciseNextItem(Exercise& e);
// Next: on to the next item and its set-up (set_up); nothing at the last one.
void ExerciseNext(Exercise& e, void (*set_up)());

// What the feedback line says in each state: the exercise's table, one line
// of up to two parts a state from state -1 on (a state past the table says
// what its last line says). The texts are the exercise's; the line is the
// same for all.
struct FeedbackTexts {
    LinePart first;
    LinePart second {};
};
inline constexpr LinePart kFeedbackCorrect { u"Correct!", kBrightBlue, 0, 0 };
// The state's line shown in bold px, autoprogress as FeedbackLineShow.
void ExerciseShowFeedback(Exercise& e, int px, const FeedbackTexts* table, int count, bool autoprogress);
template<int N>
void ExerciseShowFeedback(Exercise& e, int px, const FeedbackTexts (&table)[N], bool autoprogress)
{
    ExerciseShowFeedback(e, px, table, N, autoprogress);
}

// The note a multiple-choice exercise opens over its choices with the whole
// text of a row that was cut: a rounded yellow note with its caption, the text
// word-wrapped from text_top down, and the way back.
void DrawFullTextNote(HDC dc, const WCHAR* text, int text_top);

// A start with no items: the learner told, over the main window, that all is
// answered, and true: the start is to end.
bool ExerciseNothingToAsk(const Exercise& e, const WCHAR* message);
// The end of a start: the window painted, then shown.
void ExerciseShow(Exercise& e);
// The end of a start with its items: the first set up (set_up), then shown.
void ExerciseBegin(Exercise& e, void (*set_up)());
// Where an exercise's counter stands, and its wording (as ExerciseCounterCreate takes it).
struct CounterPlace {
    int x;
    int y;
    int width;
    int height;
    int wording;
};
// The end of a start: with no items the learner told so (nothing, as
// ExerciseNothingToAsk) and the exercise closed (close); else the counter
// made and the first item begun.
void ExerciseStart(Exercise& e, const WCHAR* nothing, void (*close)(), const CounterPlace& counter, void (*set_up)());
// The start of a close: autoprogress stopped, the window hidden and what it
// covered painted.
void ExerciseHide(Exercise& e);
// The feedback line, counter, buttons and window gone; the rest of the state
// is the exercise's.
void ExerciseDestroy(Exercise& e);
// The exercise window's procedure: WM_PAINT paints the ruled window with its
// title; when the window is destroyed from outside (with its owner) free runs
// once the controls' windows are gone; the rest goes to the default procedure.
LRESULT ExerciseWndProc(Exercise& e, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
    const WCHAR* title, void (*free)());

#endif
