// The Grid Search exercise: the word's meaning and a grid of 30 Chinese
// characters in which the word's characters hide among distractors; the user
// taps them in order, "BS" to take one back and "EN" to check.
#pragma once

#include "platform/core/windef.h"

#include <string>

inline constexpr int kGridColumns = 10;
inline constexpr int kGridRows = 3;
inline constexpr int kGridCells = kGridColumns * kGridRows;
// Cells (9, 0) and (9, 2) are the keys, so a word can take at most 28 cells,
// a character (code point) each; a longer word is not asked: it counts as
// done here, so that it can still leave the learning list.
inline constexpr int kGridWordMax = kGridCells - 2;
// Typing stops there: no word in the grid is longer.
inline constexpr int kGridTypedMax = kGridWordMax;

// 1 when the window opened, 0 when there was nothing to do (or it is open already).
int GridSearchOpen();
// The learning list's words the exercise still asks: not yet right here, and
// no longer than the grid holds (a longer one is passed when it opens).
int GridSearchToDo();
void GridSearchClose();
// The item shown given a new grid: the character pool read again, the word
// taken in the character set chosen now, what was typed taken back. For
// callers that change the pool or the set while the exercise is open (the
// fuzz target); nothing when it is closed.
void GridSearchNewGrid();

// A text's characters as the grid holds them, one a cell: a pair of
// surrogates is one character (a lone one stays as it is).
std::u32string GridCharacters(const WCHAR* text);

// What the open exercise shows, for its callers and tests. Cell index =
// column x 3 + row.
struct GridSearchView {
    HWND window;
    HWND grid;
    HWND typing;
    int count;
    int current;
    int word;
    int answerState;
    int firstTry;
    char32_t cells[kGridCells];
    char32_t typed[kGridTypedMax];
    int typedCount;
    WCHAR answer[256];
};
// False when the exercise is not open.
bool GetGridSearchView(GridSearchView* view);
