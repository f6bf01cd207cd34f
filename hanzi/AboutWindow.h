// The About window, the help page and the start-up check for the Chinese face.
#pragma once

#include "controls/FontCheck.h"

#include "platform/core/windef.h"

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 2;
inline constexpr int kVersionBuild = 669;

void OpenAboutWindow();
void CloseAboutWindow();
HWND GetAboutWindow();
void ShowHelp();
// The start-up check for the "MS Song" face (controls/FontCheck.h): End when
// the user asked for the page on what to install, and the program ends.
FontCheck CheckChineseFont();
