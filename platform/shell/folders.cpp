/*
 * Maps folder numbers to fixed device paths and can create the directories on the way.
 * SHGetSpecialFolderPath looks the path up through special_folder_path, takes an empty result as
 * an unknown number, and copies the path out only after any requested directories exist.
 */
#include "platform/shell/folders.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"

namespace platform {

std::u16string special_folder_path(int folder)
{
    switch (folder) {
    case CSIDL_PROGRAMS: return u"\\Windows\\Start Menu\\Programs";
    case CSIDL_PERSONAL: return u"\\My Documents";
    case CSIDL_FAVORITES: return u"\\Windows\\Favorites";
    case CSIDL_STARTUP: return u"\\Windows\\StartUp";
    case CSIDL_RECENT: return u"\\Windows\\Recent";
    case CSIDL_STARTMENU: return u"\\Windows\\Start Menu";
    case CSIDL_MYMUSIC: return u"\\My Documents\\My Music";
    case CSIDL_DESKTOPDIRECTORY: return u"\\Windows\\Desktop";
    case CSIDL_FONTS: return u"\\Windows\\Fonts";
    case CSIDL_APPDATA: return u"\\Application Data";
    case CSIDL_WINDOWS: return u"\\Windows";
    case CSIDL_PROGRAM_FILES: return u"\\Program Files";
    case CSIDL_MYPICTURES: return u"\\My Documents\\My Pictures";
    default: return std::u16string();
    }
}

}

BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int folder, BOOL create)
{
    std::u16string device = platform::special_folder_path(folder);
    if (device.empty() || !path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (create) {
        // Makes each level from the top down, since a directory needs its parent. The search
        // starts at 1 to skip the leading backslash: for the music folder the first cut is 13,
        // giving "\My Documents", then npos gives the whole path. Levels that already exist are
        // accepted.
        for (size_t cut = device.find(u'\\', 1);; cut = device.find(u'\\', cut + 1)) {
            std::u16string level = device.substr(0, cut);
            if (!CreateDirectoryW(level.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                return FALSE;
            if (cut == std::u16string::npos)
                break;
        }
    }
    platform::wcopy(path, MAX_PATH, device);
    return TRUE;
}
