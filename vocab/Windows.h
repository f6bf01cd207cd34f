// The shell's own pop-up windows, one of each kind at a time.
#pragma once

#include "platform/core/windef.h"

// Opens the window unless it is open or another window holds mode 2 or more.
void LearningListManagerOpen(HWND owner);
void LearningListManagerClose();
// Opens the About window unless it is open.
void AboutOpen();
void AboutClose();
int GetVersionMajor();
int GetVersionMinor();
int GetBuildNumber();
