// The input panel (the on-screen keyboard of a Pocket PC): shown or hidden,
// in a strip above the menu bar. A change is announced to every top-level
// window as WM_SETTINGCHANGE(SPI_SETSIPINFO). The layer draws no keyboard:
// people type on the host's. A Smartphone has no input panel.
#pragma once

#include "platform/core/windef.h"

#define SIPF_OFF 0x00000000u
#define SIPF_ON 0x00000001u
#define SIPF_DOCKED 0x00000002u
#define SIPF_LOCKED 0x00000004u

#define SIP_STATUS_UNAVAILABLE 0
#define SIP_STATUS_AVAILABLE 1

enum SIPSTATE { SIP_UP = 0, SIP_DOWN, SIP_FORCEDOWN, SIP_UNCHANGED, SIP_INPUTDIALOG };

struct SIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;
    RECT rcSipRect;
    DWORD dwImDataSize;
    void* pvImData;
};

BOOL SipShowIM(DWORD flags);
// rcVisibleDesktop: the work area less the panel when it is up. FALSE on a Smartphone.
BOOL SipGetInfo(SIPINFO* info);
DWORD SipStatus();
// The panel a window wants while it is active: up, down (SIP_FORCEDOWN too) or as it is.
BOOL SHSipPreference(HWND hwnd, SIPSTATE state);

namespace platform {

bool input_panel_up();

}
