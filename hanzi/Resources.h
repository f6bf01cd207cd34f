// The program's resources: the menu bar and its menus, the strings, the about text.
#pragma once

#include "platform/core/windef.h"

inline constexpr UINT kMenuBarResource = 102;

void RegisterKalvistoResources();
// The about text (resource "TEXT" 51000) without its byte-order mark.
const WCHAR* AboutText();
