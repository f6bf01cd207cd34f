// The installer's message box (the library's, with OK). Tests put a seam in
// its place to read the texts without a modal loop.
#pragma once

#include "controls/Library.h"

using MessageSeam = int (*)(HWND owner, const WCHAR* text);

int ShowInstallerMessage(HWND owner, const WCHAR* text);
// Null puts the library's box back.
void SetMessageSeam(MessageSeam seam);
