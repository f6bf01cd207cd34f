// The viewer's resources, as the program's own tables: dialog templates, menu
// bars, strings and bitmaps. RegisterResources makes them loadable.
#pragma once

#include "platform/core/types.h"
#include "platform/mfc/CString.h"

class CWnd;

#define IDR_MENUBAR_MAIN 128
#define IDR_MENUBAR_STATIONS 129
#define IDR_MENUBAR_DONE_CANCEL 139
#define IDR_MENUBAR_OK 140
#define IDR_MENUBAR_OK_CANCEL 141
#define IDR_MENUBAR_UPDATE 142
#define IDI_NUBARO 128
#define IDR_MENUBAR_ABOUT 164
#define IDB_ABOUT_LOGO 161
#define IDB_ABOUT_PICTURE 162

#define IDS_DELETE_STATION 7
#define IDS_ADD_ONE_STATION 8
#define IDS_STATION_DETAILS 9
#define IDS_NO_SELECTION 10
#define IDS_SEARCH_ONLINE 12
#define IDS_HELP_NEW_STATION 13
#define IDS_HELP_STATIONS 14
#define IDS_SELECT_STATION 18
#define IDS_NO_STATION_FOUND 19
#define IDS_STATION_ADDED 20
#define IDS_SELECT_KIND 22
#define IDS_SELECT_LOCATION 23
#define IDS_CHECK_ONE_KIND 25

void RegisterResources();
// The menu bar of that resource under the dialog; null when it cannot be made.
HWND CreateMenuBar(CWnd* dialog, UINT id);
// The dialog over the whole work area, as the device shows its dialogs.
void SizeDialogFullScreen(CWnd* dialog);
// The program's string resource.
CString LoadResourceString(UINT id);
