// The meaning and the pinyin multiple choice exercises (exercise types 0 and
// 1): one design, five texts for each character, its own among four others.
#pragma once

#include "controls/Library.h"

#include <string>
#include <vector>

void OpenMeaningChoice(int sequence);
void OpenPinyinChoice(int sequence);

// The open window (null when none) and the question, for the main window and tests.
HWND GetChoiceWindow();
int GetChoiceTarget();
int GetChoiceAnswerRow();
std::u16string GetChoiceRowText(int row);
// The four distractors' character numbers (0 for a row left empty).
std::vector<int> GetChoiceDistractors();
