// The About window, the help page and the start-up check for the Chinese face.
#pragma once

#include "platform/core/windef.h"

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 2;
inline constexpr int kVersionBuild = 669;

void OpenAboutWindow();
void CloseAboutWindow();
HWND GetAboutWindow();
void ShowHelp();
// 1 when the Chinese face is installed, 0 when the user starts anyway, -1 to end the program.
int CheckChineseFont();
