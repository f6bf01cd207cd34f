// The trainer's settings: 69 numbered 32-bit slots in kvsc.opt, read once at
// start and rewritten whole at every change (controls/SlotFile.h: a missing
// file gets the defaults, one that cannot be read is kept as kvsc.opt.old). GetOption and SetOption are also
// the host services of the control library (controls/Host.h).
#pragma once

#include "controls/Host.h"

inline constexpr int kOptionSlotCount = 69;
inline constexpr int kOptionFileSize = kOptionSlotCount * 4;
// A slot that was never set.
inline constexpr int kOptionUnset = -65000;
inline constexpr int kOptionReviewLeft = 3;
inline constexpr int kOptionAutoprogress = 16; // + exercise type
inline constexpr int kOptionStrokeNumbers = 27;
inline constexpr int kOptionAskCopy = 31;
inline constexpr int kOptionAskCompleted = 32;
inline constexpr int kOptionReviewMeaning = 33;

// The table as at start: all zero (a new start in tests).
void ClearOptionTable();
void LoadOptions();
void SaveOptions();
void WriteDefaultOptions();
// The window's left and top relative to the reference window's, in slot and slot + 1.
void SaveWindowOffset(HWND reference, HWND window, int first_slot);
