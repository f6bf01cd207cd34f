/*
 * Turns the screen by swapping the profile's width and height, and remembers the orientation in
 * one atomic. A change stores the orientation, resizes the frame buffer, then tells the top-level
 * windows and has them redrawn. The current orientation is checked against the real screen size
 * whenever it is asked for.
 */
#include "platform/user/display.h"

#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <atomic>
#include <vector>

namespace {

std::atomic<DWORD> g_orientation { DMDO_0 };

// A half turn keeps width and height, so DMDO_180 does not count.
bool turned(DWORD orientation) { return orientation == DMDO_90 || orientation == DMDO_270; }

// The screen of the profile, turned as asked.
void screen_size(DWORD orientation, int& w, int& h)
{
    const auto& p = host::profile();
    w = turned(orientation) ? p.screen_height : p.screen_width;
    h = turned(orientation) ? p.screen_width : p.screen_height;
}

}

namespace platform {

DWORD display_orientation()
{
    // A screen sized anew from outside (another profile) is upright again.
    int w = 0, h = 0;
    DWORD o = g_orientation.load();
    screen_size(o, w, h);
    auto& s = host::Screen::instance();
    if (s.width() != w || s.height() != h)
        g_orientation = o = DMDO_0;
    return o;
}

}

LONG ChangeDisplaySettingsEx(LPCWSTR device, LPDEVMODEW mode, HWND, DWORD flags, LPVOID)
{
    if (device || !mode || !(mode->dmFields & DM_DISPLAYORIENTATION))
        return DISP_CHANGE_BADPARAM;
    if (flags & CDS_TEST) {
        mode->dmDisplayOrientation = platform::display_orientation();
        int w = 0, h = 0;
        screen_size(mode->dmDisplayOrientation, w, h);
        mode->dmPelsWidth = static_cast<DWORD>(w);
        mode->dmPelsHeight = static_cast<DWORD>(h);
        return DISP_CHANGE_SUCCESSFUL;
    }
    const DWORD o = mode->dmDisplayOrientation;
    if (o != DMDO_0 && o != DMDO_90 && o != DMDO_180 && o != DMDO_270)
        return DISP_CHANGE_BADMODE;
    int w = 0, h = 0;
    screen_size(o, w, h);
    // Going from DMDO_0 to DMDO_180 leaves the size alone, so no window is told or redrawn.
    const bool resized = host::Screen::instance().width() != w || host::Screen::instance().height() != h;
    // Stored before the windows are told, so a handler that asks for the orientation gets the new
    // one.
    g_orientation = o;
    if (resized) {
        host::Screen::instance().resize(w, h);
        // The windows learn of the new screen and redraw all of it.
        std::vector<HWND> windows;
        // The handles are gathered first because a WM_SETTINGCHANGE handler may create or destroy
        // windows; that is also why each is checked with IsWindow before use.
        EnumWindows(
            [](HWND hwnd, LPARAM list) {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&windows));
        for (HWND hwnd : windows)
            if (IsWindow(hwnd))
                SendMessageW(hwnd, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
        // Redrawing waits until all the windows have been told, so they can lay themselves out for
        // the new size first.
        for (HWND hwnd : windows)
            if (IsWindow(hwnd))
                RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    mode->dmPelsWidth = static_cast<DWORD>(w);
    mode->dmPelsHeight = static_cast<DWORD>(h);
    return DISP_CHANGE_SUCCESSFUL;
}
