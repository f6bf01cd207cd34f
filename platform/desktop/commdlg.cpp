/*
 * Lets a program ask for a file to open and hands the chosen device path back in the caller's
 * buffers. GetOpenFileNameW takes the answer from the registered script if there is one, else from
 * the environment, else from the dialog that run_drawn shows. That dialog keeps its state in one
 * Drawn, which drawn_proc reaches through the window's user data. Its fill lists the current
 * folder, and open_name either moves to another folder, which calls fill again, or ends the dialog
 * with a path.
 */
#include "platform/desktop/commdlg.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/edit.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include <fnmatch.h>

namespace platform::desktop {

namespace {

// Guards g_script and is held while the script is asked, so a script cannot be destroyed between
// being found and giving its answer.
std::mutex g_lock;
// Not owned; null while no script is registered.
OpenDialogScript* g_script;

// Splits the NUL-separated list at each NUL until an empty text ends it: "Text\0*.txt\0\0" gives
// "Text" and "*.txt". A null filter gives an empty list.
std::vector<std::u16string> filters_of(LPCWSTR filter)
{
    std::vector<std::u16string> out;
    while (filter && *filter) {
        size_t n = platform::wlen(filter);
        out.emplace_back(filter, n);
        filter += n + 1;
    }
    return out;
}

// The dialog the layer draws when nothing answers for it: the folder, its
// folders and the files of the chosen type, a name field, Open and Cancel.
struct Drawn {
    // Descriptions at even positions, their patterns at the odd ones after them.
    std::vector<std::u16string> filters;
    std::u16string folder;
    // Set by open_name just before it ends the dialog with IDOK, and read by run_drawn only after
    // that result.
    std::u16string chosen;
    // Without the dot, which open_name adds.
    std::u16string default_extension;
};

constexpr int kFolderText = 100, kList = 101, kName = 102, kTypes = 103;

// Adds a backslash only where one is needed: "\" and "a.txt" give "\a.txt", "\Docs" and "a.txt"
// give "\Docs\a.txt".
std::u16string join(const std::u16string& folder, const std::u16string& name)
{
    return folder.empty() || folder.back() == u'\\' ? folder + name : folder + u"\\" + name;
}

// Tries the patterns between semicolons one by one, ignoring case, so "*.txt;*.doc" accepts
// "NOTES.DOC" on the second try.
bool matches(const std::u16string& patterns, const std::u16string& name)
{
    std::string n = to_host_utf8(name);
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(u';', start);
        std::string one = to_host_utf8(patterns.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
        // To fnmatch "*.*" demands a dot, which would hide a name such as "README"; here it stands
        // for any name.
        if (one == "*.*")
            one = "*";
        if (!one.empty() && ::fnmatch(one.c_str(), n.c_str(), FNM_CASEFOLD) == 0)
            return true;
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// Rebuilds the list from d.folder and the selected type. Folders come first and in brackets; the
// brackets are how the other functions tell them from files.
void fill(HWND dialog, Drawn& d)
{
    SetDlgItemTextW(dialog, kFolderText, d.folder.c_str());
    SendDlgItemMessageW(dialog, kList, LB_RESETCONTENT, 0, 0);
    int type = static_cast<int>(SendDlgItemMessageW(dialog, kTypes, CB_GETCURSEL, 0, 0));
    // Type 1 has its pattern at index 3. With no type selected, or no pattern at that place, every
    // file is listed.
    std::u16string patterns = type >= 0 && static_cast<size_t>(2 * type + 1) < d.filters.size() ? d.filters[2 * type + 1] : u"*";
    std::vector<std::u16string> folders, files;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(join(d.folder, u"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::u16string name(found.cFileName, platform::wlen(found.cFileName));
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                folders.push_back(u"[" + name + u"]");
            else if (matches(patterns, name))
                files.push_back(name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // The root has no parent to go up to.
    if (d.folder != u"\\")
        SendDlgItemMessageW(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"[..]"));
    for (const auto* list : { &folders, &files })
        for (const auto& name : *list)
            SendDlgItemMessageW(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

// A folder name enters the folder; a file that exists ends the dialog.
void open_name(HWND dialog, Drawn& d, std::u16string name)
{
    if (name.empty())
        return;
    // Turns the list's "[Games]" back into "Games"; a bare "[]" is left as it is.
    if (name.size() > 2 && name.front() == u'[' && name.back() == u']')
        name = name.substr(1, name.size() - 2);
    // A name that starts with a backslash is a full path; others are relative to the folder shown.
    std::u16string path = name[0] == u'\\' ? name : join(d.folder, name);
    // Going up is done on the text of the path: "\A\B" becomes "\A", and "\A", cut at position 0,
    // becomes "\".
    if (name == u"..") {
        size_t cut = d.folder.find_last_of(u'\\');
        d.folder = cut == 0 || cut == std::u16string::npos ? u"\\" : d.folder.substr(0, cut);
        SetDlgItemTextW(dialog, kName, u"");
        fill(dialog, d);
        return;
    }
    DWORD attributes = GetFileAttributesW(path.c_str());
    // The name as typed is tried first. Only a name without a dot gets the extension, so "notes"
    // with "txt" is looked up again as "notes.txt".
    if (attributes == INVALID_FILE_ATTRIBUTES && !d.default_extension.empty() && name.find(u'.') == std::u16string::npos) {
        path += u"." + d.default_extension;
        attributes = GetFileAttributesW(path.c_str());
    }
    // Nothing by that name: the dialog stays open with the typed text still in the field.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        d.folder = path;
        SetDlgItemTextW(dialog, kName, u"");
        fill(dialog, d);
        return;
    }
    d.chosen = path;
    EndDialog(dialog, IDOK);
}

// The selected entry as listed, brackets included; empty when nothing is selected or the entry is
// too long.
std::u16string list_text(HWND dialog)
{
    int i = static_cast<int>(SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0));
    if (i < 0)
        return { };
    WCHAR text[MAX_PATH + 2] {};
    // LB_GETTEXT is given no buffer size, so the length is checked first. A text of MAX_PATH units
    // and its NUL still fit.
    if (SendDlgItemMessageW(dialog, kList, LB_GETTEXTLEN, i, 0) > MAX_PATH)
        return { };
    SendDlgItemMessageW(dialog, kList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    return text;
}

INT_PTR drawn_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Not usable until WM_INITDIALOG has stored the pointer passed by run_drawn.
    auto* d = reinterpret_cast<Drawn*>(GetWindowLongW(dialog, GWL_USERDATA));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongW(dialog, GWL_USERDATA, lparam);
        d = reinterpret_cast<Drawn*>(lparam);
        // A last description without a pattern is dropped, which keeps entry i of the box in step
        // with filters[2 * i + 1].
        for (size_t i = 0; i + 1 < d->filters.size(); i += 2)
            SendDlgItemMessageW(dialog, kTypes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d->filters[i].c_str()));
        // Must come before fill, which reads the selection to choose its pattern.
        SendDlgItemMessageW(dialog, kTypes, CB_SETCURSEL, 0, 0);
        fill(dialog, *d);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wparam), code = HIWORD(wparam);
        if (id == kList && code == LBN_SELCHANGE) {
            std::u16string text = list_text(dialog);
            // Selecting a folder leaves the name field alone; it is entered by a double click or
            // by Open with an empty name.
            if (!text.empty() && text.front() != u'[')
                SetDlgItemTextW(dialog, kName, text.c_str());
        } else if (id == kList && code == LBN_DBLCLK) {
            open_name(dialog, *d, list_text(dialog));
        } else if (id == kTypes && code == CBN_SELCHANGE) {
            fill(dialog, *d);
        } else if (id == IDOK) {
            WCHAR name[MAX_PATH] {};
            GetDlgItemTextW(dialog, kName, name, MAX_PATH);
            std::u16string text(name, platform::wlen(name));
            open_name(dialog, *d, text.empty() ? list_text(dialog) : text);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Blocks until the dialog ends. On any result but IDOK it returns false and leaves path untouched.
bool run_drawn(const OPENFILENAMEW& info, const OpenDialogScript::Shown& shown, std::u16string& path)
{
    Drawn d;
    d.filters = shown.filters;
    d.default_extension = shown.default_extension;
    d.folder = info.lpstrInitialDir && *info.lpstrInitialDir ? info.lpstrInitialDir : u"\\My Documents";
    // A start folder that does not exist is replaced by the root, so the list has something to
    // show.
    if (GetFileAttributesW(d.folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        d.folder = u"\\";
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME | DS_CENTER;
    t.cx = 230;
    t.cy = 160;
    t.title = info.lpstrTitle ? info.lpstrTitle : u"Open";
    t.items = {
        { u"STATIC", u"Look in:", 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 6, 7, 40, 9 },
        { u"STATIC", u"", kFolderText, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 48, 7, 176, 9 },
        { u"LISTBOX", u"", kList, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0, 6, 19, 218, 90 },
        { u"STATIC", u"File name:", 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 6, 115, 40, 9 },
        { u"EDIT", u"", kName, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 48, 113, 122, 12 },
        { u"STATIC", u"Files of type:", 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 6, 133, 42, 9 },
        { u"COMBOBOX", u"", kTypes, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 48, 131, 122, 60 },
        { u"BUTTON", u"Open", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 176, 112, 48, 14 },
        { u"BUTTON", u"Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 176, 130, 48, 14 },
    };
    // The dialog is modal, so d outlives the messages that use it through the window's user data.
    if (DialogBoxIndirectParamW(nullptr, &t, info.hwndOwner, drawn_proc, reinterpret_cast<LPARAM>(&d)) != IDOK)
        return false;
    path = d.chosen;
    return true;
}

}

// The newest script takes over from one registered before it.
OpenDialogScript::OpenDialogScript()
{
    std::lock_guard guard(g_lock);
    g_script = this;
}

OpenDialogScript::~OpenDialogScript()
{
    std::lock_guard guard(g_lock);
    // An older script that goes away must not unregister a newer one.
    if (g_script == this)
        g_script = nullptr;
}

// Answers are used in the order queued, and the returned reference allows chaining:
// choose(a).cancel() answers the first dialog with a and cancels the second.
OpenDialogScript& OpenDialogScript::choose(std::u16string device_path)
{
    m_answers.push_back({ true, std::move(device_path) });
    return *this;
}

OpenDialogScript& OpenDialogScript::cancel()
{
    m_answers.push_back({ false, { } });
    return *this;
}

// Records the question before looking for an answer, so a dialog that finds none still appears in
// shown(). In that case path and chosen keep their values.
bool OpenDialogScript::take(const Shown& shown, std::u16string& path, bool& chosen)
{
    m_shown.push_back(shown);
    if (m_answers.empty())
        return false;
    chosen = m_answers.front().chosen;
    path = m_answers.front().path;
    m_answers.pop_front();
    return true;
}

}

BOOL GetOpenFileNameW(OPENFILENAMEW* info)
{
    if (!info || !info->lpstrFile || info->nMaxFile == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    platform::desktop::OpenDialogScript::Shown shown;
    shown.filters = platform::desktop::filters_of(info->lpstrFilter);
    if (info->lpstrDefExt)
        shown.default_extension = info->lpstrDefExt;
    std::u16string path;
    bool chosen = false;
    bool answered = false;
    {
        std::lock_guard guard(platform::desktop::g_lock);
        // A test's script answers every dialog; one without an answer left is cancelled.
        if (platform::desktop::g_script) {
            // Set even when the script has run out, so a test never falls through to the
            // environment or to a dialog that waits for a user.
            answered = true;
            if (!platform::desktop::g_script->take(shown, path, chosen))
                chosen = false;
        }
    }
    if (!answered) {
        if (const char* env = std::getenv("HANDHELD_OPEN_FILE"); env && *env) {
            path = platform::from_host_utf8(env);
            chosen = true;
        } else {
            chosen = platform::desktop::run_drawn(*info, shown, path);
        }
    }
    if (!chosen)
        return FALSE;
    size_t cut = path.find_last_of(u"\\/");
    std::u16string title = cut == std::u16string::npos ? path : path.substr(cut + 1);
    // The added 1 is the NUL: a path of 10 units needs nMaxFile of at least 11.
    if (path.size() + 1 > info->nMaxFile || (info->lpstrFileTitle && title.size() + 1 > info->nMaxFileTitle))
        return FALSE;
    path.copy(info->lpstrFile, path.size());
    info->lpstrFile[path.size()] = 0;
    if (info->lpstrFileTitle) {
        title.copy(info->lpstrFileTitle, title.size());
        info->lpstrFileTitle[title.size()] = 0;
    }
    info->nFileOffset = static_cast<WORD>(cut == std::u16string::npos ? 0 : cut + 1);
    size_t dot = title.find_last_of(u'.');
    // For "\Docs\a.txt" the name starts at 6 and the extension at 6 + 1 + 1 = 8, just after the
    // dot. Without a dot the offset points at the closing NUL.
    info->nFileExtension = static_cast<WORD>(dot == std::u16string::npos ? path.size() : info->nFileOffset + dot + 1);
    return TRUE;
}
