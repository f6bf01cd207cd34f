// The shell's own pop-up windows, one of each kind at a time.
#pragma once

#include "platform/core/windef.h"

// 1 when the window opened: not while it is open, nor while another window holds mode 2 or more.
int LearningListManagerOpen(HWND owner);
void LearningListManagerClose();
// 1 when the About window opened: not while it is open.
int AboutOpen();
void AboutClose();
// The program's description that the About window shows.
const WCHAR* AboutDescription();
int GetVersionMajor();
int GetVersionMinor();
int GetBuildNumber();
