// The open and save dialogs of handheld and desktop programs alike: a chooser
// drawn by the layer over the device folder, a modal dialog with the folder's
// name, a list of its sub-folders and of the files that match the chosen
// type, a name field, the types when there are several, OK and Cancel.
//
// Before the chooser comes up, an answerer may answer for it: a test's script
// (testkit::FileDialogScript), or, for an open dialog of a program run by
// people, the device path in HANDHELD_OPEN_FILE.
#pragma once

#include "platform/core/windef.h"

#include <functional>
#include <string>
#include <vector>

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u

#define CDERR_STRUCTSIZE 0x0001u
#define CDERR_INITIALIZATION 0x0002u
#define FNERR_INVALIDFILENAME 0x3002u
#define FNERR_BUFFERTOOSMALL 0x3003u

// Control ids of the chooser, for scripts.
#define FILEDLG_FOLDER 1088
#define FILEDLG_LIST 1120
#define FILEDLG_NAME 1152
#define FILEDLG_TYPES 1136

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter; // pairs of NUL-ended texts (name, patterns split by ';'), ended by an empty one
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
};
using LPOPENFILENAMEW = OPENFILENAMEW*;

// lStructSize is sizeof(OPENFILENAMEW), or 76, the size of the record on the
// device. A name already in lpstrFile is the chooser's starting name (and
// its folder, when it has one, the starting folder). TRUE when a file was
// chosen: lpstrFile holds its full device path, lpstrFileTitle (when given)
// its name. FALSE for Cancel or an error; CommDlgExtendedError tells which
// (0 for Cancel). When lpstrFile cannot hold the path, its first character
// holds the size it needs, in characters with the terminating NUL
// (FNERR_BUFFERTOOSMALL).
BOOL GetOpenFileNameW(LPOPENFILENAMEW record);
BOOL GetSaveFileNameW(LPOPENFILENAMEW record);
DWORD CommDlgExtendedError();

namespace platform {

// What a file dialog asks, as an answerer sees it.
struct FileDialogAsked {
    bool save { false };
    std::vector<std::u16string> filters; // name, patterns, name, patterns, ...
    std::u16string default_extension;
    std::u16string folder; // where the chooser would start
    std::u16string name;   // the starting name
};

// Answers a dialog instead of the chooser: true when it did, with chosen
// false for Cancel or the device path in path. Returns the previous answerer.
using FileDialogAnswerer = std::function<bool(const FileDialogAsked& asked, std::u16string& path, bool& chosen)>;
FileDialogAnswerer set_file_dialog_answerer(FileDialogAnswerer answerer);

}
