// The bar at the top of the screen (the window of class and title "tray"):
// it shows the title of the active window and, when that window asks for it,
// the OK (done) button, whose tap posts WM_COMMAND(IDOK) to the window
// (IDCANCEL for the Cancel button of SHDB_SHOWCANCEL). Also
// the helpers a window calls to fit in with the shell: dialog start-up,
// full-screen requests, and the handling of activation and setting changes
// that keeps the input panel as each window wants it.
#pragma once

#include "platform/core/windef.h"

#define SHDB_SHOW 0x0001u
#define SHDB_HIDE 0x0002u
#define SHDB_SHOWCANCEL 0x0004u

#define SHFS_SHOWTASKBAR 0x0001u
#define SHFS_HIDETASKBAR 0x0002u
#define SHFS_SHOWSIPBUTTON 0x0004u
#define SHFS_HIDESIPBUTTON 0x0008u
#define SHFS_SHOWSTARTICON 0x0010u
#define SHFS_HIDESTARTICON 0x0020u

#define SHIDIM_FLAGS 0x0001u
#define SHIDIF_DONEBUTTON 0x0001u
#define SHIDIF_SIZEDLG 0x0002u
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004u
#define SHIDIF_SIPDOWN 0x0008u
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010u
#define SHIDIF_EMPTYMENU 0x0020u
#define SHIDIF_CANCELBUTTON 0x0080u

struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
};
using PSHINITDLGINFO = SHINITDLGINFO*;

struct SHACTIVATEINFO {
    DWORD cbSize;
    HWND hwndLastFocus;
    UINT fSipUp : 1;
    UINT fSipOnDeactivation : 1;
    UINT fActive : 1;
    UINT fReserved : 29;
};
using PSHACTIVATEINFO = SHACTIVATEINFO*;

BOOL SHDoneButton(HWND hwnd, DWORD state);
BOOL SHFullScreen(HWND hwnd, DWORD state);
BOOL SHInitDialog(PSHINITDLGINFO info);
// Deactivation remembers the input panel's state; activation puts it back.
BOOL SHHandleWMActivate(HWND hwnd, WPARAM wparam, LPARAM lparam, SHACTIVATEINFO* info, DWORD flags);
// A change of the input panel fits the window into what the panel leaves.
BOOL SHHandleWMSettingChange(HWND hwnd, WPARAM wparam, LPARAM lparam, SHACTIVATEINFO* info);

namespace platform {

// The "tray" window, made when first needed.
HWND task_bar();
// The button the top bar shows for the window: 0, SHDB_SHOW or SHDB_SHOWCANCEL.
DWORD done_button_of(HWND hwnd);
// Where the top bar's button is, in screen coordinates (empty when it shows none).
RECT done_button_rect();

}
