// The trainers' start-up check that the Chinese face they draw with is
// installed, and the pages of the program folder they open.
#pragma once

#include "controls/Library.h"

#if !CONTROLS_DESKTOP

enum class FontCheck { Installed, GoOn, End };

bool FaceInstalled(const WCHAR* face);
// With the face missing, the user is asked the question (Yes and No): Yes, or
// the box closed, goes on; No opens the page that tells what to install, and
// the program is to end.
FontCheck CheckChineseFace(HWND owner, const WCHAR* face, const WCHAR* question, const WCHAR* help_page);

// The program folder's page (help_page relative to it) handed to the browser.
void OpenProgramPage(HWND owner, const WCHAR* page);

#endif
