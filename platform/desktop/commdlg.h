// The desktop's common open dialog. Tests answer it by script
// (OpenDialogScript); a run of a program answers it from HANDHELD_OPEN_FILE
// (a device path) when that is set; otherwise the layer draws it: the
// folder's folders and the files of the chosen type, a name, Open and Cancel.
#pragma once

#include "platform/core/types.h"

#include <deque>
#include <string>
#include <vector>

#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_HIDEREADONLY 0x00000004u

struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter; // pairs of NUL-ended texts, ended by an empty one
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
    LPVOID lpfnHook;
    LPCWSTR lpTemplateName;
};

// TRUE with the full path in lpstrFile and the name in lpstrFileTitle; FALSE
// when cancelled, or when a buffer cannot hold the answer (nothing is written then).
BOOL GetOpenFileNameW(OPENFILENAMEW* info);

namespace platform::desktop {

// Each open dialog of a test takes the next answer: a device path, or none
// for Cancel. A dialog without an answer left is cancelled; shown() tells
// the test what was asked.
class OpenDialogScript {
public:
    struct Shown {
        std::vector<std::u16string> filters; // description, pattern, ...
        std::u16string default_extension;
    };

    OpenDialogScript();
    ~OpenDialogScript();

    OpenDialogScript(const OpenDialogScript&) = delete;
    OpenDialogScript& operator=(const OpenDialogScript&) = delete;

    OpenDialogScript& choose(std::u16string device_path);
    OpenDialogScript& cancel();
    const std::vector<Shown>& shown() const { return m_shown; }
    size_t unused() const { return m_answers.size(); }

    // For the layer: the next answer; false when none is left.
    bool take(const Shown& shown, std::u16string& path, bool& chosen);

private:
    struct Answer {
        bool chosen { false };
        std::u16string path;
    };
    std::deque<Answer> m_answers;
    std::vector<Shown> m_shown;
};

}
