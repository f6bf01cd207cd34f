// The viewer's resources, as the program's own tables: dialog templates, menu
// bars, strings and bitmaps. RegisterResources makes them loadable.
#pragma once

#include "platform/core/types.h"
#include "platform/mfc/CString.h"

class CWnd;

// Dialogs.
inline constexpr UINT IDD_NUBARO_DIALOG = 102;
inline constexpr UINT IDD_DOWNLOAD = 107;
inline constexpr UINT IDD_UPDATE_STATION = 130;
inline constexpr UINT IDD_STATIONS = 131;
inline constexpr UINT IDD_SELECT_STATION = 132;
inline constexpr UINT IDD_PREFERENCES = 133;
inline constexpr UINT IDD_NEW_STATION = 134;
inline constexpr UINT IDD_HELP = 135;
inline constexpr UINT IDD_FIND_STATION = 136;
inline constexpr UINT IDD_CUSTOM_VIEWS = 137;
inline constexpr UINT IDD_ABOUT = 138;

// Menu bars, the icon and the About dialog's pictures.
inline constexpr UINT IDR_MENUBAR_MAIN = 128;
inline constexpr UINT IDR_MENUBAR_STATIONS = 129;
inline constexpr UINT IDR_MENUBAR_DONE_CANCEL = 139;
inline constexpr UINT IDR_MENUBAR_OK = 140;
inline constexpr UINT IDR_MENUBAR_OK_CANCEL = 141;
inline constexpr UINT IDR_MENUBAR_UPDATE = 142;
inline constexpr UINT IDI_NUBARO = 128;
inline constexpr UINT IDR_MENUBAR_ABOUT = 164;
inline constexpr UINT IDB_ABOUT_LOGO = 161;
inline constexpr UINT IDB_ABOUT_PICTURE = 162;

// Strings.
inline constexpr UINT IDS_DELETE_STATION = 7;
inline constexpr UINT IDS_ADD_ONE_STATION = 8;
inline constexpr UINT IDS_STATION_DETAILS = 9;
inline constexpr UINT IDS_NO_SELECTION = 10;
inline constexpr UINT IDS_SEARCH_ONLINE = 12;
inline constexpr UINT IDS_HELP_NEW_STATION = 13;
inline constexpr UINT IDS_HELP_STATIONS = 14;
inline constexpr UINT IDS_SELECT_STATION = 18;
inline constexpr UINT IDS_NO_STATION_FOUND = 19;
inline constexpr UINT IDS_STATION_ADDED = 20;
inline constexpr UINT IDS_SELECT_KIND = 22;
inline constexpr UINT IDS_SELECT_LOCATION = 23;
inline constexpr UINT IDS_CHECK_ONE_KIND = 25;

// Menu commands and the soft keys that open the menus.
inline constexpr UINT ID_NEW = 32771;
inline constexpr UINT ID_SELECT = 32772;
inline constexpr UINT ID_UPDATE = 32773;
inline constexpr UINT ID_CUSTOM_VIEWS = 32774;
inline constexpr UINT ID_PREFERENCES = 32775;
inline constexpr UINT ID_ABOUT = 32777;
inline constexpr UINT ID_STATION_ADD = 32779;
inline constexpr UINT ID_QUIT = 32780;
inline constexpr UINT ID_STATION_DELETE = 32780;
inline constexpr UINT ID_STATION_DETAILS = 32781;
inline constexpr UINT ID_ORIENTATION = 32782;
inline constexpr UINT ID_MENU_STATIONS = 40000;
inline constexpr UINT ID_MENU_PREFERENCES = 40001;
inline constexpr UINT ID_MENU_STATION_LIST = 40002;

// Controls. A number serves several dialogs; each name says what it is in its own.
inline constexpr int IDC_LIST = 1000;          // the list or tree of stations or search results
inline constexpr int IDC_STATION_COMBO = 1000; // the main dialog's drop-down list of stations
inline constexpr int IDC_GRAPH = 1000;         // the main dialog's graph window
inline constexpr int IDC_EDIT = 1001;          // the text to search for, the station typed
inline constexpr int IDC_CLEAR = 1002;
inline constexpr int IDC_SEARCH = 1003;
inline constexpr int IDC_HELP_BUTTON = 1004;   // "?"
inline constexpr int IDC_TITLE = 1005;         // the title line of the full-screen dialogs
inline constexpr int IDC_MESSAGE = 1005;       // the download dialog's line of what is being done
inline constexpr int IDC_DAILY = 1006;
inline constexpr int IDC_HOURLY = 1007;
inline constexpr int IDC_STATUS = 1008;        // the connection and transfer status, the search status
inline constexpr int IDC_INTERNET_STATUS = 1009;
inline constexpr int IDC_HELP_TEXT = 1009;
inline constexpr int IDC_WIND_KMH = 1010;      // first of the five wind units, in the order of the setting
inline constexpr int IDC_WIND_MPH = 1011;
inline constexpr int IDC_WIND_MS = 1012;
inline constexpr int IDC_WIND_KNOTS = 1013;
inline constexpr int IDC_WIND_BEAUFORT = 1014;
inline constexpr int IDC_SHOW_ZERO = 1015;
inline constexpr int IDC_CELSIUS = 1016;
inline constexpr int IDC_FAHRENHEIT = 1017;
inline constexpr int IDC_DISCONNECT = 1018;
inline constexpr int IDC_VIEW_1 = 1019;        // the custom views 1, 2, 3
inline constexpr int IDC_VIEW_2 = 1020;
inline constexpr int IDC_VIEW_3 = 1021;
// One of each per series row (temperatures, precipitations, wind): the first, then +1 and +2.
inline constexpr int IDC_SERIES_DISPLAY = 1022;
inline constexpr int IDC_SERIES_LEFT = 1025;
inline constexpr int IDC_SERIES_RIGHT = 1028;
inline constexpr int IDC_SERIES_FIRST = 1031;
inline constexpr int IDC_SERIES_PICTURE = 1056;
inline constexpr int IDC_STATION_ID = 1034;
inline constexpr int IDC_STATION_NAME = 1035;
inline constexpr int IDC_OTHER_STATIONS = 1036;
inline constexpr int IDC_PROGRESS = 1039;
inline constexpr int IDC_CAPTION = 1041;
inline constexpr int IDC_VIEW_MODE = 1043;     // daily or hourly
inline constexpr int IDC_UPDATE = 1044;
inline constexpr int IDC_SCROLL = 1046;
inline constexpr int IDC_ABOUT_TERMS = 1051;
inline constexpr int IDC_ABOUT_PICTURE = 1052;
inline constexpr int IDC_ABOUT_LOGO = 1053;
inline constexpr int IDC_DOWNLOAD_CANCEL = 1059;
inline constexpr int IDC_CURRENT = 1060;
inline constexpr int IDC_ALL = 1061;
inline constexpr int IDC_CLEAR_ALL = 1062;
inline constexpr int IDC_LAST = 1063;
inline constexpr int IDC_LOCATION_LABEL = 1064; // the find dialog's "Location to search :"

void RegisterResources();
// The menu bar of that resource under the dialog; null when it cannot be made.
HWND CreateMenuBar(CWnd* dialog, UINT id);
// The dialog over the whole work area, as the device shows its dialogs.
void SizeDialogFullScreen(CWnd* dialog);
// The program's string resource.
CString LoadResourceString(UINT id);
