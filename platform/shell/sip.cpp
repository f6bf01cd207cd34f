/*
 * Keeps one process-wide flag for whether the input panel is up, and derives the panel's rectangle
 * and the visible desktop from it on request. SipShowIM changes the flag and announces the change,
 * SipGetInfo reports the geometry, and SHSipPreference turns a window's wish into a SipShowIM
 * call.
 */
#include "platform/shell/sip.h"

#include "platform/core/errors.h"
#include "platform/host/DeviceProfile.h"
#include "platform/user/messages.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <atomic>

namespace {

std::atomic<bool> g_up { false };

bool smartphone() { return host::profile().kind == host::DeviceKind::Smartphone; }

// The device's size of SIPINFO; ours is larger where the pointer is.
constexpr DWORD kDeviceInfoSize = 48;

int panel_height() { return 80 * platform::screen_scale(); }

}

namespace platform {

bool input_panel_up() { return g_up.load(); }

}

BOOL SipShowIM(DWORD flags)
{
    if (smartphone()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // Only the SIPF_ON bit counts, so SIPF_DOCKED alone hides the panel.
    const bool up = (flags & SIPF_ON) != 0;
    // The exchange returns the previous state in one atomic step, so asking for the current state
    // again broadcasts nothing.
    if (g_up.exchange(up) != up)
        PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
    return TRUE;
}

BOOL SipGetInfo(SIPINFO* info)
{
    if (!info || info->cbSize < kDeviceInfoSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (smartphone()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    const bool up = g_up.load();
    RECT wa = platform::work_area();
    info->fdwFlags = SIPF_DOCKED | (up ? SIPF_ON : SIPF_OFF);
    // The strip sits at the bottom of the work area: with a bottom of 294 at scale 1 its top is
    // 214, which is also the visible bottom while it is up.
    info->rcSipRect = { wa.left, wa.bottom - panel_height(), wa.right, wa.bottom };
    info->rcVisibleDesktop = wa;
    if (up)
        info->rcVisibleDesktop.bottom = info->rcSipRect.top;
    info->dwImDataSize = 0;
    info->pvImData = nullptr;
    return TRUE;
}

DWORD SipStatus() { return smartphone() ? SIP_STATUS_UNAVAILABLE : SIP_STATUS_AVAILABLE; }

BOOL SHSipPreference(HWND hwnd, SIPSTATE state)
{
    if (!IsWindow(hwnd) || smartphone()) {
        SetLastError(smartphone() ? ERROR_NOT_SUPPORTED : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    switch (state) {
    case SIP_UP: return SipShowIM(SIPF_ON);
    case SIP_DOWN:
    case SIP_FORCEDOWN: return SipShowIM(SIPF_OFF);
    // SIP_UNCHANGED and SIP_INPUTDIALOG succeed and leave the panel as it is.
    default: return TRUE;
    }
}
