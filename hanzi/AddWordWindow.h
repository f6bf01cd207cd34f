// The Add Word window: every character with its meaning or pinyin, a search
// by meaning, pinyin or radical number, and adding the chosen ones to the
// learning list.
#pragma once

#include "platform/core/windef.h"

void OpenAddWordWindow();
void CloseAddWordWindow();
HWND GetAddWordWindow();
