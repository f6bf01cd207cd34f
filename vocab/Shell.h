// What the word files and the scores ask of the main window, which defines
// these: item i of the word-file box always shows index entry i.
#pragma once

#include "platform/core/windef.h"

void AddWordFileItem(const WCHAR* name, int select);
void RemoveWordFileItem(int n);
// Reopens the selected word file (its scores with it) and redraws its statistics.
void RefreshSelectedWordFile();
void RefreshStatsFromScores();
void ExercisesToDoRefresh();

// The application mode, which decides the menu commands' states: 0 no word
// file, 1 ready, 2 an exercise or review window is open, 3 the Learning List
// Manager or the review options, 4 the About window; 6 only renames the
// character-type command.
void SetAppMode(int mode);
int GetAppMode();
// Mode 1 when the word-file box has an item, else 0; every pop-up window calls it as it closes.
void RestoreAppMode();
void OnWordFileSelected(int index, int context);
void EnableExerciseButtons();
