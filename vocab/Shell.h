// What the word files and the scores ask of the main window, which defines
// these: item i of the word-file box always shows index entry i.
#pragma once

#include "platform/core/types.h"

void AddWordFileItem(const WCHAR* name, int select);
void RemoveWordFileItem(int n);
// Reopens the selected word file (its scores with it) and redraws its statistics.
void RefreshSelectedWordFile();
void RefreshStatsFromScores();
void ExercisesToDoRefresh();

// The application mode of the main window: 0 no word file, 1 ready, 2 an
// exercise or review window open, 3 the manager or the review options, 4 About.
int GetAppMode();
// Every pop-up window of the program calls this when it closes.
void RestoreAppMode();
