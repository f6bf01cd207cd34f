// The trainer's six option slots, kept in "mlxp.opt" in the program folder,
// and the helpers that reduce a word text to the chosen character set.
#pragma once

#include "platform/core/types.h"

inline constexpr int kOptionSlotCount = 6;
inline constexpr int kSlotStarted = 0;
inline constexpr int kSlotCharacterSet = 3;
inline constexpr int kSlotProgressiveDisplay = 4;
inline constexpr int kSlotPlayOrder = 5;

// Reads the file (controls/SlotFile.h): a missing file gets the defaults,
// written at once; one that cannot be read is kept as "mlxp.opt.old", the
// user is told and the defaults are taken.
void LoadOptionSlots();
// 1 when the six slots reached the file, 0 when they could not be written
// (told to the user once).
int SaveOptionSlots();
void ResetOptionSlots();
void SetCharacterSet(int set);
int GetCharacterSet();
// The slots in memory, for tests and the program's start.
extern int g_optionSlots[kOptionSlotCount];

// A word text "Simplified_Traditional" cut in place to one form; a text
// without "_" stays whole.
void KeepSimplifiedForm(WCHAR* text);
void KeepTraditionalForm(WCHAR* text);
// The form of the current character set.
void KeepChosenForm(WCHAR* text);
