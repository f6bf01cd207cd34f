#include "platform/user/system.h"

#include "platform/core/errors.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"

#include <algorithm>

namespace platform {

namespace {

bool smartphone() { return host::profile().kind == host::DeviceKind::Smartphone; }

}

bool desktop_profile() { return host::profile().kind == host::DeviceKind::Desktop; }

int screen_scale()
{
    auto& s = host::Screen::instance();
    int shorter = std::min(s.width(), s.height());
    // The desktop's 800 x 600 is its 1x.
    if (desktop_profile())
        return std::clamp(shorter / 600, 1, 4);
    // Smartphones come in multiples of 176 pixels across as well as of 240.
    int base = smartphone() && shorter % 176 == 0 ? 176 : 240;
    return std::clamp(shorter / base, 1, 4);
}

int top_bar_height()
{
    int w = host::Screen::instance().width();
    if (desktop_profile())
        return 0;
    if (smartphone()) {
        switch (w) {
        case 176: return 20;
        case 240: return 27;
        case 352: return 40;
        case 480: return 54;
        default: return 27 * screen_scale();
        }
    }
    return 26 * screen_scale();
}

RECT work_area()
{
    auto& s = host::Screen::instance();
    // The top bar above and the menu (soft-key) bar of the same height below.
    int bar = top_bar_height();
    return { 0, bar, s.width(), std::max(bar, s.height() - bar) };
}

}

int GetSystemMetrics(int index)
{
    auto& s = host::Screen::instance();
    int k = platform::screen_scale();
    switch (index) {
    case SM_CXSCREEN: return s.width();
    case SM_CYSCREEN: return s.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return 13 * k;
    // The desktop's captions are its own; a handheld's are as high as its top bar.
    case SM_CYCAPTION: return platform::desktop_profile() ? 18 * k : platform::top_bar_height();
    case SM_CYMENU: return platform::desktop_profile() ? 18 * k : platform::top_bar_height();
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return k;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32 * k;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16 * k;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4 * k;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2 * k;
    default: return 0;
    }
}

BOOL SystemParametersInfoW(UINT action, UINT param, PVOID data, UINT)
{
    switch (action) {
    case SPI_GETWORKAREA:
        if (!data) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *static_cast<RECT*>(data) = platform::work_area();
        return TRUE;
    case SPI_GETPLATFORMTYPE:
    case SPI_GETOEMINFO: {
        std::u16string text = action == SPI_GETOEMINFO
            ? std::u16string(u"Handheld")
            : std::u16string(host::profile().kind == host::DeviceKind::Smartphone ? u"SmartPhone" : u"PocketPC");
        // The size is in bytes, as for the platform's own text queries.
        size_t capacity = param / sizeof(WCHAR);
        if (!data || capacity < text.size() + 1) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        platform::wcopy(static_cast<WCHAR*>(data), capacity, text);
        return TRUE;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
}

BOOL GetVersionExW(LPOSVERSIONINFOW info)
{
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto& p = host::profile();
    info->dwMajorVersion = static_cast<DWORD>(p.os_major);
    info->dwMinorVersion = static_cast<DWORD>(p.os_minor);
    info->dwBuildNumber = 1;
    info->dwPlatformId = VER_PLATFORM_WIN32_CE;
    info->szCSDVersion[0] = 0;
    return TRUE;
}

DWORD GetSysColor(int index)
{
    // COLORREF values, 0x00BBGGRR.
    static const DWORD colours[] = {
        0xC8D0D4, // scroll bar
        0xFFFFFF, // background
        0x800000, // active caption
        0x808080, // inactive caption
        0xFFFFFF, // menu
        0xFFFFFF, // window
        0x000000, // window frame
        0x000000, // menu text
        0x000000, // window text
        0xFFFFFF, // caption text
        0xC0C0C0, // active border
        0xC0C0C0, // inactive border
        0x808080, // application workspace
        0x800000, // highlight
        0xFFFFFF, // highlight text
        0xC0C0C0, // button face
        0x808080, // button shadow
        0x808080, // grey text
        0x000000, // button text
        0xC0C0C0, // inactive caption text
        0xFFFFFF, // button highlight
        0x404040, // 3D dark shadow
        0xE0E0E0, // 3D light
        0x000000, // tooltip text
        0xE1FFFF, // tooltip background
        0xC0C0C0, // static
        0x000000, // static text
    };
    if (index < 0 || index >= static_cast<int>(std::size(colours)))
        return 0;
    return colours[index];
}
