// The tones exercise (exercise type 2): the character's pinyin readings
// without their tone digits, a drop-down box of the five tones beside each.
#pragma once

#include "controls/Library.h"

#include <string>

struct DropDownBox;

// The readings asked of one character, and the units of one reading with its tone digit.
inline constexpr int kMaxReadings = 20;
inline constexpr int kReadingUnits = 10;

void OpenTonesExercise(int sequence);

// The open window (null when none) and the question, for the main window and tests.
HWND GetTonesWindow();
int GetTonesTarget();
int GetTonesReadingCount();
DropDownBox* GetTonesBox(int r);
std::u16string GetTonesReading(int r);
