// The shell's special folders: fixed device paths, made on request.
#pragma once

#include "platform/core/types.h"

#include <string>

#define CSIDL_PROGRAMS 2
#define CSIDL_PERSONAL 5
#define CSIDL_FAVORITES 6
#define CSIDL_STARTUP 7
#define CSIDL_RECENT 8
#define CSIDL_STARTMENU 11
#define CSIDL_MYMUSIC 13
#define CSIDL_DESKTOPDIRECTORY 16
#define CSIDL_FONTS 20
#define CSIDL_APPDATA 26
#define CSIDL_WINDOWS 36
#define CSIDL_PROGRAM_FILES 38
#define CSIDL_MYPICTURES 39

// Writes the folder's device path (at most MAX_PATH units with the NUL) and,
// when create is set, makes the folder and those above it. FALSE for an unknown
// folder number or a folder that cannot be made.
BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int folder, BOOL create);

namespace platform {

// The device path of a special folder; empty for an unknown number.
std::u16string special_folder_path(int folder);

}
