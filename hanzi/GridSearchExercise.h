// The character grid search exercise (exercise type 4): the meaning or pinyin
// of a character and a grid of 40 characters in which the user finds it.
#pragma once

#include "controls/Library.h"

#include <string>
#include <vector>

inline constexpr int kGridColumns = 10;
inline constexpr int kGridRows = 4;
inline constexpr int kGridCells = kGridColumns * kGridRows;

void OpenCharacterGridSearch(int sequence);
// A clue's parts: split at each comma, the comma and the unit after it skipped.
std::vector<std::u16string> SplitAtCommas(const std::u16string& text);

// The open window (null when none) and the question, for the main window and tests:
// the cells (cell of column c, row r at 4 c + r; 0 for an empty one), the target and its cell,
// and the clue mode (0 meaning, 1 pinyin).
HWND GetCharacterGridWindow();
const WCHAR* GetCharacterGridCells();
int GetCharacterGridTarget();
POINT GetCharacterGridTargetCell();
int GetCharacterGridClueMode();
