// What the device says about itself: screen metrics, the work area, the
// platform type, the OS version and the system colours.
#pragma once

#include "platform/core/windef.h"

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50

#define SPI_SETWORKAREA 47u
#define SPI_GETWORKAREA 48u
#define SPI_SETSIPINFO 224u
#define SPI_GETPLATFORMTYPE 257u
#define SPI_GETOEMINFO 258u
// WM_SETTINGCHANGE parameter after a change of screen resolution.
#define SETTINGCHANGE_RESET 0x3002u

#define VER_PLATFORM_WIN32_CE 3u

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_STATIC 25
#define COLOR_STATICTEXT 26
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;

// Sizes follow the screen's scale (1x at 240 pixels across the short side).
int GetSystemMetrics(int index);
// SPI_GETWORKAREA: the screen less the top bar and the menu (soft-key) bar.
// SPI_GETPLATFORMTYPE: "PocketPC" or "SmartPhone" into a buffer of param
// characters (ERROR_INSUFFICIENT_BUFFER when it does not fit).
BOOL SystemParametersInfoW(UINT action, UINT param, PVOID data, UINT win_ini);
BOOL GetVersionExW(LPOSVERSIONINFOW info);
DWORD GetSysColor(int index);

namespace platform {

// The screen's scale factor (1 to 4) and the height of the bars above and below the work area.
int screen_scale();
// The desktop tools' device: no top bar, no menu bar, captions of its own.
bool desktop_profile();
int top_bar_height();
RECT work_area();

}
