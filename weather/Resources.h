// The viewer's resources, as the program's own tables: dialog templates, menu
// bars, strings and bitmaps. RegisterResources makes them loadable.
#pragma once

#include "platform/core/types.h"

class CWnd;

#define IDR_MENUBAR_OK 140
#define IDR_MENUBAR_ABOUT 164
#define IDB_ABOUT_LOGO 161
#define IDB_ABOUT_PICTURE 162

#define IDS_HELP_NEW_STATION 13
#define IDS_HELP_STATIONS 14

void RegisterResources();
// The menu bar of that resource under the dialog; null when it cannot be made.
HWND CreateMenuBar(CWnd* dialog, UINT id);
