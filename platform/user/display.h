// The display's settings: only its orientation can change, which turns the
// device screen (the host's frame buffer takes the turned size) and tells the
// top-level windows with WM_SETTINGCHANGE (SETTINGCHANGE_RESET).
#pragma once

#include "platform/core/windef.h"

#define DM_DISPLAYORIENTATION 0x00800000u
#define DM_PELSWIDTH 0x00080000u
#define DM_PELSHEIGHT 0x00100000u

// Turns clockwise from the profile's own orientation.
#define DMDO_0 0u
#define DMDO_90 1u
#define DMDO_180 2u
#define DMDO_270 4u

// With DM_DISPLAYORIENTATION: the current orientation is read into the record, nothing changes.
#define CDS_TEST 0x00000002u
#define CDS_RESET 0x40000000u

#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_RESTART 1
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)
#define DISP_CHANGE_BADFLAGS (-4)
#define DISP_CHANGE_BADPARAM (-5)

struct DEVMODEW {
    WCHAR dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayOrientation;
};
using LPDEVMODEW = DEVMODEW*;

// Only the display itself (device null) and DM_DISPLAYORIENTATION are known;
// the width and height are given back with the orientation.
LONG ChangeDisplaySettingsEx(LPCWSTR device, LPDEVMODEW mode, HWND reserved, DWORD flags, LPVOID param);

namespace platform {

// The orientation now (DMDO_*); back to DMDO_0 when the profile's screen is chosen anew.
DWORD display_orientation();

}
