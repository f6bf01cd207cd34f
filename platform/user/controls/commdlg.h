// The open and save dialogs: a chooser drawn by the layer over the device
// folder, a modal dialog with the folder's name, a list of its sub-folders
// and of the files that match the chosen filter, a name field, OK and Cancel.
// Tests answer it through the dialog observer (testkit::FileDialogScript).
#pragma once

#include "platform/core/windef.h"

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

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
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
// device. TRUE when a file was chosen: lpstrFile holds its full device path,
// lpstrFileTitle (when given) its name. FALSE for Cancel or an error
// (CommDlgExtendedError tells which; 0 for Cancel).
BOOL GetOpenFileNameW(LPOPENFILENAMEW record);
BOOL GetSaveFileNameW(LPOPENFILENAMEW record);
DWORD CommDlgExtendedError();
