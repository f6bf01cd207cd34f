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
