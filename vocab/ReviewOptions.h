// The review's two options, cached from option slots 4 and 5 when the main
// window is created and written back when the options window closes.
#pragma once

#include "platform/core/types.h"

inline constexpr int kSoundOrderCount = 7;
extern const WCHAR* const kSoundOrderChoices[kSoundOrderCount];

// Reads slots 4 and 5 into the cache; a sound order outside the choices is taken as "With Word".
void ReviewOptionsLoad();
int GetReviewProgressive();
int GetReviewSoundOrder();
// The check box's callback: the drop-down box is enabled exactly when ticked.
void ReviewOptionsOnProgressive(int context, int ticked);
void ReviewOptionsOnSoundOrder(int index);
// Both slots, saved even when nothing changed.
void ReviewOptionsSave();
