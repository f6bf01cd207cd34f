// The review's two options, cached from option slots 4 and 5 when the main
// window is created and written back when the options window closes.
#pragma once

#include "platform/core/windef.h"

inline constexpr int kSoundOrderCount = 7;
extern const WCHAR* const kSoundOrderChoices[kSoundOrderCount];

// Reads slots 4 and 5 into the cache; a sound order outside the choices is taken as "With Word".
void ReviewOptionsLoad();
int GetReviewProgressive();
int GetReviewSoundOrder();
// The cache as the check box sets it; the window enables its drop-down box exactly when ticked.
void ReviewOptionsOnProgressive(int context, int ticked);
void ReviewOptionsOnSoundOrder(int index);
// Both slots, saved even when nothing changed.
void ReviewOptionsSave();

// The options window. Init loads the key-map picture (kept for the program's
// life) and reads the cache, when the main window is created.
void ReviewOptionsInit(HWND main_window, HMODULE library);
// 1 when the window opened: not while it is open already, nor in an
// application mode of 2 or above.
int ReviewOptionsOpen(HWND parent);
// Saves both slots, destroys the window and restores the application mode.
void ReviewOptionsClose();
// The open window, or null.
HWND ReviewOptionsWindow();
