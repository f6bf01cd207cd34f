#include "platform/user/controls/commdlg.h"

#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/edit.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

thread_local DWORD t_error = 0;

constexpr DWORD kDeviceRecordSize = 76;

struct Filter {
    std::u16string name;
    std::vector<std::u16string> patterns;
};

// "Name\0*.a;*.b\0Name\0...\0\0"; an empty or missing list matches everything.
std::vector<Filter> parse_filters(LPCWSTR list)
{
    std::vector<Filter> filters;
    for (const WCHAR* p = list; p && *p;) {
        Filter f;
        f.name = p;
        p += f.name.size() + 1;
        if (!*p)
            break;
        std::u16string patterns = p;
        p += patterns.size() + 1;
        size_t start = 0;
        while (start <= patterns.size()) {
            size_t end = patterns.find(u';', start);
            if (end == std::u16string::npos)
                end = patterns.size();
            if (end > start)
                f.patterns.push_back(patterns.substr(start, end - start));
            start = end + 1;
        }
        filters.push_back(std::move(f));
    }
    if (filters.empty())
        filters.push_back({ u"All files", { u"*" } });
    return filters;
}

bool matches(std::u16string_view name, std::u16string_view pattern)
{
    // "*" and "?" wildcards, case-blind, as the device's file system matches.
    size_t n = 0, p = 0, star = std::u16string_view::npos, mark = 0;
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || fold(pattern[p]) == fold(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = n;
        } else if (star != std::u16string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

std::u16string join(const std::u16string& folder, const std::u16string& name)
{
    return folder.empty() || folder.back() != u'\\' ? folder + u"\\" + name : folder + name;
}

std::u16string parent_of(const std::u16string& folder)
{
    size_t cut = folder.find_last_of(u'\\');
    return cut == 0 || cut == std::u16string::npos ? std::u16string(u"\\") : folder.substr(0, cut);
}

bool is_folder(const std::u16string& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

struct Chooser {
    LPOPENFILENAMEW record { nullptr };
    bool save { false };
    std::vector<Filter> filters;
    size_t filter { 0 };
    std::u16string folder { u"\\" };
    // The list's rows: folders first ("[name]"), then files; parallel to the list box.
    std::vector<std::pair<bool, std::u16string>> rows;
    std::u16string chosen;
};

void fill(HWND dialog, Chooser& c)
{
    SetDlgItemTextW(dialog, FILEDLG_FOLDER, c.folder.c_str());
    SendDlgItemMessageW(dialog, FILEDLG_LIST, LB_RESETCONTENT, 0, 0);
    c.rows.clear();
    std::vector<std::u16string> folders, files;
    WIN32_FIND_DATAW data {};
    HANDLE search = FindFirstFileW(join(c.folder, u"*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::u16string name = data.cFileName;
            if (name == u"." || name == u"..")
                continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                folders.push_back(name);
                continue;
            }
            const auto& patterns = c.filters[c.filter].patterns;
            if (std::any_of(patterns.begin(), patterns.end(), [&](const std::u16string& p) { return matches(name, p); }))
                files.push_back(name);
        } while (FindNextFileW(search, &data));
        FindClose(search);
    }
    auto blind = [](const std::u16string& a, const std::u16string& b) { return platform::wcompare_nocase(a, b) < 0; };
    std::sort(folders.begin(), folders.end(), blind);
    std::sort(files.begin(), files.end(), blind);
    if (c.folder != u"\\")
        c.rows.push_back({ true, u".." });
    for (auto& f : folders)
        c.rows.push_back({ true, f });
    for (auto& f : files)
        c.rows.push_back({ false, f });
    for (auto& [folder, name] : c.rows) {
        std::u16string shown = folder ? u"[" + name + u"]" : name;
        SendDlgItemMessageW(dialog, FILEDLG_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
}

std::u16string item_text(HWND dialog, int id)
{
    WCHAR buffer[MAX_PATH] {};
    GetDlgItemTextW(dialog, id, buffer, MAX_PATH);
    return buffer;
}

// OK: a folder row or a typed folder is entered; a file name ends the dialog
// when it meets the record's flags.
void accept(HWND dialog, Chooser& c)
{
    std::u16string name = item_text(dialog, FILEDLG_NAME);
    while (!name.empty() && name.back() == u' ')
        name.pop_back();
    if (name.empty())
        return;
    if (name == u"..") {
        c.folder = parent_of(c.folder);
        SetDlgItemTextW(dialog, FILEDLG_NAME, u"");
        fill(dialog, c);
        return;
    }
    if (name.find_first_of(u"\\/:*?\"<>|") != std::u16string::npos) {
        MessageBoxW(dialog, u"The name may not hold \\ / : * ? \" < > or |.", c.save ? u"Save As" : u"Open", MB_OK | MB_ICONWARNING);
        return;
    }
    std::u16string path = join(c.folder, name);
    if (is_folder(path)) {
        c.folder = path;
        SetDlgItemTextW(dialog, FILEDLG_NAME, u"");
        fill(dialog, c);
        return;
    }
    const WCHAR* ext = c.record->lpstrDefExt;
    if (ext && *ext && name.find(u'.') == std::u16string::npos)
        path += u"." + std::u16string(ext);
    bool exists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!c.save && (c.record->Flags & OFN_FILEMUSTEXIST) && !exists) {
        MessageBoxW(dialog, (name + u"\nThe file was not found.").c_str(), u"Open", MB_OK | MB_ICONWARNING);
        return;
    }
    if (c.save && exists && (c.record->Flags & OFN_OVERWRITEPROMPT)
        && MessageBoxW(dialog, (name + u" already exists.\nDo you want to replace it?").c_str(), u"Save As",
               MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    c.chosen = path;
    EndDialog(dialog, IDOK);
}

INT_PTR chooser_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* c = reinterpret_cast<Chooser*>(GetWindowLongW(dialog, GWL_USERDATA));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongW(dialog, GWL_USERDATA, lparam);
        fill(dialog, *reinterpret_cast<Chooser*>(lparam));
        return TRUE;
    case WM_COMMAND:
        if (!c)
            return FALSE;
        switch (LOWORD(wparam)) {
        case IDOK:
            accept(dialog, *c);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case FILEDLG_LIST: {
            int row = static_cast<int>(SendDlgItemMessageW(dialog, FILEDLG_LIST, LB_GETCURSEL, 0, 0));
            if (row < 0 || row >= static_cast<int>(c->rows.size()))
                return TRUE;
            if (HIWORD(wparam) == LBN_SELCHANGE)
                SetDlgItemTextW(dialog, FILEDLG_NAME, c->rows[row].second.c_str());
            else if (HIWORD(wparam) == LBN_DBLCLK) {
                SetDlgItemTextW(dialog, FILEDLG_NAME, c->rows[row].second.c_str());
                accept(dialog, *c);
            }
            return TRUE;
        }
        }
        return FALSE;
    }
    return FALSE;
}

platform::DialogItem item(const char16_t* klass, const std::u16string& text, WORD id, short x, short y, short cx, short cy, DWORD style)
{
    platform::DialogItem i;
    i.class_name = klass;
    i.text = text;
    i.id = id;
    i.style = WS_CHILD | WS_VISIBLE | style;
    i.x = x;
    i.y = y;
    i.cx = cx;
    i.cy = cy;
    return i;
}

// Sized for the smallest screen of the device (176 pixels wide).
platform::DialogTemplate chooser_template(const std::u16string& title, bool save)
{
    platform::DialogTemplate d;
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER | DS_MODALFRAME;
    d.cx = 110;
    d.cy = 122;
    d.title = title;
    d.items = {
        item(u"static", u"", FILEDLG_FOLDER, 4, 3, 102, 8, SS_LEFT),
        item(u"listbox", u"", FILEDLG_LIST, 4, 13, 102, 66, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
        item(u"edit", u"", FILEDLG_NAME, 4, 83, 102, 12, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP),
        item(u"button", save ? u"Save" : u"Open", IDOK, 4, 101, 49, 14, BS_DEFPUSHBUTTON | WS_TABSTOP),
        item(u"button", u"Cancel", IDCANCEL, 57, 101, 49, 14, BS_PUSHBUTTON | WS_TABSTOP),
    };
    return d;
}

BOOL run_chooser(LPOPENFILENAMEW record, bool save)
{
    t_error = 0;
    if (!record) {
        t_error = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (record->lStructSize != sizeof(OPENFILENAMEW) && record->lStructSize != kDeviceRecordSize) {
        t_error = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!record->lpstrFile || record->nMaxFile == 0) {
        t_error = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    Chooser c;
    c.record = record;
    c.save = save;
    c.filters = parse_filters(record->lpstrFilter);
    if (record->nFilterIndex >= 1 && record->nFilterIndex <= c.filters.size())
        c.filter = record->nFilterIndex - 1;
    if (record->lpstrInitialDir && *record->lpstrInitialDir) {
        std::u16string start = record->lpstrInitialDir;
        for (auto& ch : start)
            if (ch == u'/')
                ch = u'\\';
        while (start.size() > 1 && start.back() == u'\\')
            start.pop_back();
        if (start.front() != u'\\')
            start = u"\\" + start;
        if (is_folder(start))
            c.folder = start;
    }
    std::u16string title = record->lpstrTitle && *record->lpstrTitle ? record->lpstrTitle : (save ? u"Save As" : u"Open");
    auto dialog = chooser_template(title, save);
    INT_PTR result = DialogBoxIndirectParamW(nullptr, &dialog, record->hwndOwner, chooser_proc, reinterpret_cast<LPARAM>(&c));
    if (result != IDOK)
        return FALSE;
    if (c.chosen.size() + 1 > record->nMaxFile) {
        t_error = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    platform::wcopy(record->lpstrFile, record->nMaxFile, c.chosen);
    size_t cut = c.chosen.find_last_of(u'\\');
    std::u16string name = c.chosen.substr(cut + 1);
    record->nFileOffset = static_cast<WORD>(cut + 1);
    size_t dot = name.find_last_of(u'.');
    record->nFileExtension = static_cast<WORD>(dot == std::u16string::npos ? c.chosen.size() : cut + 2 + dot);
    if (record->lpstrFileTitle && record->nMaxFileTitle > 0)
        platform::wcopy(record->lpstrFileTitle, record->nMaxFileTitle, name);
    return TRUE;
}

}

BOOL GetOpenFileNameW(LPOPENFILENAMEW record) { return run_chooser(record, false); }
BOOL GetSaveFileNameW(LPOPENFILENAMEW record) { return run_chooser(record, true); }
DWORD CommDlgExtendedError() { return t_error; }
