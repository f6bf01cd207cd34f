/*
 * Runs the Open and Save As dialogs behind GetOpenFileNameW and GetSaveFileNameW. Both go through
 * run_chooser, which checks the record, settles filters, folder and starting name, then takes a
 * path either from an answerer or from a modal dialog built in memory. While the dialog is up, one
 * Chooser carries its state: the dialog procedure fills the list from it, and accept leaves the
 * chosen path in it. give_back then writes that path and its offsets into the caller's record. A
 * refused record or a short buffer leaves an error code for the calling thread, which
 * CommDlgExtendedError returns.
 */
#include "platform/user/controls/commdlg.h"

#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/controls/edit.h"
#include "platform/user/system.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Set back to zero at the start of each run_chooser, so a cancelled dialog reads as 0. One per
// thread, so that dialogs on two threads do not overwrite each other's result.
thread_local DWORD t_error = 0;

// Accepted for lStructSize beside sizeof(OPENFILENAMEW); a record that states either size passes
// the check in run_chooser.
constexpr DWORD kDeviceRecordSize = 76;

// Guards g_answerer, which one thread may swap while another is about to open a dialog.
std::mutex g_answerer_lock;
platform::FileDialogAnswerer g_answerer;

// One entry of the type list. patterns stays whole for the answerer, while split holds the same
// text cut at the semicolons for matching.
struct Filter {
    std::u16string name;
    std::u16string patterns; // as given: "*.a;*.b"
    std::vector<std::u16string> split;
};

// "Name\0*.a;*.b\0Name\0...\0\0"; an empty or missing list matches everything.
std::vector<Filter> parse_filters(LPCWSTR list)
{
    std::vector<Filter> filters;
    // Each turn takes two strings, a name and its patterns, and steps over both terminators. An
    // empty string where a name should stand is the end of the list.
    for (const WCHAR* p = list; p && *p;) {
        Filter f;
        f.name = p;
        p += f.name.size() + 1;
        // A name with no patterns after it ends the list and is dropped.
        if (!*p)
            break;
        f.patterns = p;
        p += f.patterns.size() + 1;
        size_t start = 0;
        // Empty pieces are skipped, so "*.a;;*.b" gives two patterns. The last piece sets start to
        // size() + 1, which ends the loop: for "*.a" end is 3 and start becomes 4.
        while (start <= f.patterns.size()) {
            size_t end = f.patterns.find(u';', start);
            if (end == std::u16string::npos)
                end = f.patterns.size();
            if (end > start)
                f.split.push_back(f.patterns.substr(start, end - start));
            start = end + 1;
        }
        filters.push_back(std::move(f));
    }
    // The result is never empty, which lets fill use filters[0] without a test.
    if (filters.empty())
        filters.push_back({ u"All files", u"*", { u"*" } });
    return filters;
}

bool matches(std::u16string_view name, std::u16string_view pattern)
{
    // "*" and "?" wildcards, case-blind, as the device's file system matches; "*.*" is every file.
    if (pattern == u"*.*")
        pattern = u"*";
    // n and p walk the name and the pattern; star is the last "*" met and mark the place in the
    // name where its match ends. On a mismatch that "*" takes one character more and the rest of
    // the pattern is tried again. "*.txt" on "a.b.txt" first stops the "*" after "a", fails at "b"
    // against "t", and goes on until it covers "a.b".
    size_t n = 0, p = 0, star = std::u16string_view::npos, mark = 0;
    // Only A to Z are folded; any other letter has to match in its own case.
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
    // The name is used up, and stars that are left may match nothing: "a*" matches "a".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

std::u16string join(const std::u16string& folder, const std::u16string& name)
{
    // A folder that already ends in a backslash, as the root does, gets no second one: "\" and "a"
    // give "\a", "\Docs" and "a" give "\Docs\a".
    return folder.empty() || folder.back() != u'\\' ? folder + u"\\" + name : folder + name;
}

std::u16string parent_of(const std::u16string& folder)
{
    // "\Docs\Old" gives "\Docs". A cut at 0 means the parent is the root, so "\Docs" gives "\",
    // and the root gives itself.
    size_t cut = folder.find_last_of(u'\\');
    return cut == 0 || cut == std::u16string::npos ? std::u16string(u"\\") : folder.substr(0, cut);
}

bool is_folder(const std::u16string& path)
{
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it is ruled out before
    // that bit is tested.
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A device folder as given ("Docs", "/Docs/", "\Docs"): "\Docs", or empty when it is no folder.
std::u16string device_folder(std::u16string path)
{
    for (auto& ch : path)
        if (ch == u'/')
            ch = u'\\';
    // Stops at one character so that the root survives: "/Docs/" becomes "\Docs", but "/" stays
    // "\".
    while (path.size() > 1 && path.back() == u'\\')
        path.pop_back();
    if (path.empty())
        return {};
    if (path.front() != u'\\')
        path = u"\\" + path;
    return is_folder(path) ? path : std::u16string();
}

// The state of one dialog. It lives on run_chooser's stack, which is long enough because the modal
// call returns only when the dialog has ended.
struct Chooser {
    // The caller's record, not owned; accept reads the flags and the default extension from it.
    LPOPENFILENAMEW record { nullptr };
    bool save { false };
    std::vector<Filter> filters;
    // Counts from 0, while the record's nFilterIndex counts from 1.
    size_t filter { 0 };
    std::u16string folder { u"\\" };
    std::u16string start_name;
    // The list's rows: folders first ("[name]"), then files; parallel to the list box.
    std::vector<std::pair<bool, std::u16string>> rows;
    // A full path, set only when the dialog ends with IDOK.
    std::u16string chosen;
};

// Reads the folder afresh and rebuilds c.rows and the list box together. A row number from the
// list box is used as an index into c.rows, so the box must keep the order of adding; the template
// therefore makes it without LBS_SORT.
void fill(HWND dialog, Chooser& c)
{
    SetDlgItemTextW(dialog, FILEDLG_FOLDER, c.folder.c_str());
    SendDlgItemMessageW(dialog, FILEDLG_LIST, LB_RESETCONTENT, 0, 0);
    c.rows.clear();
    std::vector<std::u16string> folders, files;
    WIN32_FIND_DATAW data {};
    // Searches for every name and tests the patterns afterwards, because folders have to show
    // whatever the filter is.
    HANDLE search = FindFirstFileW(join(c.folder, u"*").c_str(), &data);
    // A folder that cannot be searched shows no entries but the way up.
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::u16string name = data.cFileName;
            if (name == u"." || name == u"..")
                continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                folders.push_back(name);
                continue;
            }
            const auto& patterns = c.filters[c.filter].split;
            if (std::any_of(patterns.begin(), patterns.end(), [&](const std::u16string& p) { return matches(name, p); }))
                files.push_back(name);
        } while (FindNextFileW(search, &data));
        FindClose(search);
    }
    auto blind = [](const std::u16string& a, const std::u16string& b) { return platform::wcompare_nocase(a, b) < 0; };
    std::sort(folders.begin(), folders.end(), blind);
    std::sort(files.begin(), files.end(), blind);
    // The way up stands ahead of the sorted folders; the root has none.
    if (c.folder != u"\\")
        c.rows.push_back({ true, u".." });
    for (auto& f : folders)
        c.rows.push_back({ true, f });
    for (auto& f : files)
        c.rows.push_back({ false, f });
    for (auto& [folder, name] : c.rows) {
        // The brackets are only shown. The row keeps the bare name, since that is what goes into
        // the name field and is joined to the folder.
        std::u16string shown = folder ? u"[" + name + u"]" : name;
        SendDlgItemMessageW(dialog, FILEDLG_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
}

std::u16string item_text(HWND dialog, int id)
{
    // MAX_PATH counts the terminator, so at most MAX_PATH - 1 characters of the field come back.
    WCHAR buffer[MAX_PATH] {};
    GetDlgItemTextW(dialog, id, buffer, MAX_PATH);
    return buffer;
}

// The name field is emptied because its text belonged to the folder just left. If "Docs" stayed
// there after entering "\Docs", a second OK would look for "\Docs\Docs".
void enter_folder(HWND dialog, Chooser& c, std::u16string folder)
{
    c.folder = std::move(folder);
    SetDlgItemTextW(dialog, FILEDLG_NAME, u"");
    fill(dialog, c);
}

// OK: a folder row or a typed folder is entered; a file name ends the dialog
// when it meets the record's flags.
void accept(HWND dialog, Chooser& c)
{
    std::u16string name = item_text(dialog, FILEDLG_NAME);
    // A name of blanks alone ends up empty and does nothing; the dialog stays open.
    while (!name.empty() && name.back() == u' ')
        name.pop_back();
    if (name.empty())
        return;
    // Answered from the text of c.folder, so that no path with ".." in it is built.
    if (name == u"..") {
        enter_folder(dialog, c, parent_of(c.folder));
        return;
    }
    const char16_t* caption = c.save ? u"Save As" : u"Open";
    // Both slashes are refused too, so a typed name is a single component under the folder shown.
    if (name.find_first_of(u"\\/:*?\"<>|") != std::u16string::npos) {
        MessageBoxW(dialog, u"The name may not hold \\ / : * ? \" < > or |.", caption, MB_OK | MB_ICONWARNING);
        return;
    }
    std::u16string path = join(c.folder, name);
    // Comes before the default extension is added; otherwise a typed folder "Docs" would be looked
    // up as "Docs.txt".
    if (is_folder(path)) {
        enter_folder(dialog, c, path);
        return;
    }
    const WCHAR* ext = c.record->lpstrDefExt;
    // Any dot counts as an extension: with "txt" as the default, "notes" becomes "notes.txt" and
    // "notes.v2" stays as typed.
    if (ext && *ext && name.find(u'.') == std::u16string::npos)
        path += u"." + std::u16string(ext);
    // Looked up with the extension in place, so the flags are judged on the path that will be
    // handed back.
    bool exists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!c.save && (c.record->Flags & OFN_FILEMUSTEXIST) && !exists) {
        MessageBoxW(dialog, (name + u"\nThe file was not found.").c_str(), caption, MB_OK | MB_ICONWARNING);
        return;
    }
    if (c.save && exists && (c.record->Flags & OFN_OVERWRITEPROMPT)
        && MessageBoxW(dialog, (name + u" already exists.\nDo you want to replace it?").c_str(), caption,
               MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    c.chosen = path;
    EndDialog(dialog, IDOK);
}

INT_PTR chooser_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Null until WM_INITDIALOG has stored the pointer given to DialogBoxIndirectParamW; a
    // WM_COMMAND that comes before it is turned away below.
    auto* c = reinterpret_cast<Chooser*>(GetWindowLongW(dialog, GWL_USERDATA));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongW(dialog, GWL_USERDATA, lparam);
        c = reinterpret_cast<Chooser*>(lparam);
        // The template has this combo box only when there is more than one filter.
        if (HWND types = GetDlgItem(dialog, FILEDLG_TYPES)) {
            for (const Filter& f : c->filters)
                SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name.c_str()));
            // The names were added in the order of filters to an unsorted combo box, so its row
            // number is the filter's index.
            SendMessageW(types, CB_SETCURSEL, c->filter, 0);
        }
        SetDlgItemTextW(dialog, FILEDLG_NAME, c->start_name.c_str());
        fill(dialog, *c);
        return TRUE;
    }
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
        case FILEDLG_TYPES:
            if (HIWORD(wparam) == CBN_SELCHANGE) {
                const int i = static_cast<int>(SendDlgItemMessageW(dialog, FILEDLG_TYPES, CB_GETCURSEL, 0, 0));
                // CB_GETCURSEL is negative while nothing is selected.
                if (i >= 0 && static_cast<size_t>(i) < c->filters.size()) {
                    c->filter = static_cast<size_t>(i);
                    fill(dialog, *c);
                }
            }
            return TRUE;
        case FILEDLG_LIST: {
            int row = static_cast<int>(SendDlgItemMessageW(dialog, FILEDLG_LIST, LB_GETCURSEL, 0, 0));
            if (row < 0 || row >= static_cast<int>(c->rows.size()))
                return TRUE;
            if (HIWORD(wparam) == LBN_SELCHANGE)
                SetDlgItemTextW(dialog, FILEDLG_NAME, c->rows[row].second.c_str());
            else if (HIWORD(wparam) == LBN_DBLCLK) {
                // accept reads the name from the field, so the row's name is put there first. A
                // double click then follows the same path as a typed name and OK, and on a folder
                // row it enters the folder and rebuilds the rows.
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

// Places and sizes are in dialog units. The style given is added to WS_CHILD | WS_VISIBLE.
platform::DialogItem item(const char16_t* klass, const std::u16string& text, WORD id, int x, int y, int cx, int cy, DWORD style)
{
    platform::DialogItem i;
    i.class_name = klass;
    i.text = text;
    i.id = id;
    i.style = WS_CHILD | WS_VISIBLE | style;
    i.x = static_cast<short>(x);
    i.y = static_cast<short>(y);
    i.cx = static_cast<short>(cx);
    i.cy = static_cast<short>(cy);
    return i;
}

// As wide and high as the work area allows, up to a desktop dialog's size;
// the list takes what the other rows leave. The types come when there is more
// than one.
platform::DialogTemplate chooser_template(const std::u16string& title, bool save, bool types)
{
    const RECT area = platform::work_area();
    const SIZE u = platform::dialog_base_units();
    // Dialog units the work area holds, less the frame and the caption.
    const int frame = 2 * GetSystemMetrics(SM_CXBORDER) + 2, caption = GetSystemMetrics(SM_CYCAPTION) + frame;
    // A dialog unit is a quarter of the base width across and an eighth of the base height down.
    // With 234 pixels left and a base width of 6, 234 * 4 / 6 gives 156 units. The two max calls
    // keep the room positive and the divisor from being zero.
    const int room_w = std::max(1, static_cast<int>(area.right - area.left) - frame) * 4 / std::max<LONG>(1, u.cx);
    const int room_h = std::max(1, static_cast<int>(area.bottom - area.top) - caption) * 8 / std::max<LONG>(1, u.cy);
    const int field_h = 12, gap = 4;
    const int w = std::clamp(room_w, 60, 230);
    // What everything but the list takes: 72 units with the types row, 56 without. It has to match
    // the steps of y below, so that d.cy comes out as others + list_h; change both together.
    const int others = 13 + gap + (field_h + gap) * (types ? 2 : 1) + 2 + 14 + 7;
    // With the types row and 150 units of room the list gets 150 - 72 = 78.
    const int list_h = std::clamp(room_h - others, 24, 100);
    platform::DialogTemplate d;
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER | DS_MODALFRAME;
    d.cx = static_cast<short>(w);
    d.title = title;
    int y = 3;
    d.items.push_back(item(u"STATIC", u"", FILEDLG_FOLDER, 4, y, w - 8, 8, SS_LEFT));
    y += 10;
    d.items.push_back(item(u"LISTBOX", u"", FILEDLG_LIST, 4, y, w - 8, list_h, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP));
    y += list_h + gap;
    d.items.push_back(item(u"EDIT", u"", FILEDLG_NAME, 4, y, w - 8, field_h, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP));
    y += field_h + gap;
    if (types) {
        // The height given is the dropped list's.
        d.items.push_back(item(u"COMBOBOX", u"", FILEDLG_TYPES, 4, y, w - 8, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP));
        y += field_h + gap;
    }
    y += 2;
    // 12 is the margin left, between and right, 4 each. At w = 230 the buttons are 109 wide and
    // start at 4 and 117.
    const int button_w = (w - 12) / 2;
    d.items.push_back(item(u"BUTTON", save ? u"Save" : u"Open", IDOK, 4, y, button_w, 14, BS_DEFPUSHBUTTON | WS_TABSTOP));
    d.items.push_back(item(u"BUTTON", u"Cancel", IDCANCEL, 8 + button_w, y, button_w, 14, BS_PUSHBUTTON | WS_TABSTOP));
    d.cy = static_cast<short>(y + 14 + 7);
    return d;
}

// A flat list of name, patterns, name, patterns. It stays empty when the record gave no filters,
// so an answerer does not see the "All files" entry that parse_filters adds.
std::vector<std::u16string> filter_texts(const std::vector<Filter>& filters, LPCWSTR given)
{
    std::vector<std::u16string> out;
    if (!given || !*given)
        return out;
    for (const Filter& f : filters) {
        out.push_back(f.name);
        out.push_back(f.patterns);
    }
    return out;
}

// Who answers instead of the chooser: a test's answerer, else for an open
// dialog the device path in HANDHELD_OPEN_FILE. False: nobody.
bool answered(const platform::FileDialogAsked& asked, std::u16string& path, bool& chosen)
{
    // Copied under the lock and called after it is released, so an answerer may itself call
    // set_file_dialog_answerer without a deadlock.
    platform::FileDialogAnswerer answerer;
    {
        std::lock_guard guard(g_answerer_lock);
        answerer = g_answerer;
    }
    // Once set, the answerer decides alone: when it returns false the chooser opens and the
    // environment is not asked.
    if (answerer)
        return answerer(asked, path, chosen);
    if (const char* env = std::getenv("HANDHELD_OPEN_FILE"); !asked.save && env && *env) {
        path = platform::from_host_utf8(env);
        chosen = true;
        return true;
    }
    return false;
}

// The answer into the record; false, with the error set, when it does not fit.
bool give_back(LPOPENFILENAMEW record, const std::u16string& path)
{
    const size_t cut = path.find_last_of(u"\\/");
    const std::u16string name = cut == std::u16string::npos ? path : path.substr(cut + 1);
    // The extra one is the terminator.
    if (path.size() + 1 > record->nMaxFile) {
        // The first character tells the size the buffer needs.
        record->lpstrFile[0] = static_cast<WCHAR>(std::min<size_t>(path.size() + 1, 0xFFFF));
        t_error = FNERR_BUFFERTOOSMALL;
        return false;
    }
    // Tested before anything is copied, so a refusal here leaves lpstrFile as it was.
    if (record->lpstrFileTitle && record->nMaxFileTitle > 0 && name.size() + 1 > record->nMaxFileTitle) {
        t_error = FNERR_BUFFERTOOSMALL;
        return false;
    }
    platform::wcopy(record->lpstrFile, record->nMaxFile, path);
    // Offsets count characters from the start of lpstrFile: "\Docs\a.txt" gives 6 for the name and
    // 8 for the extension. A name without a dot gets the place of the terminator as its extension
    // offset.
    record->nFileOffset = static_cast<WORD>(cut == std::u16string::npos ? 0 : cut + 1);
    const size_t dot = name.find_last_of(u'.');
    record->nFileExtension = static_cast<WORD>(dot == std::u16string::npos ? path.size() : record->nFileOffset + dot + 1);
    if (record->lpstrFileTitle && record->nMaxFileTitle > 0)
        platform::wcopy(record->lpstrFileTitle, record->nMaxFileTitle, name);
    return true;
}

BOOL run_chooser(LPOPENFILENAMEW record, bool save)
{
    t_error = 0;
    if (!record) {
        t_error = CDERR_INITIALIZATION;
        return FALSE;
    }
    // The size is checked before any other field is read, since it tells whether the caller's
    // layout is one that is known here.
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
    // 0 or a number past the end leaves the first filter chosen.
    if (record->nFilterIndex >= 1 && record->nFilterIndex <= c.filters.size())
        c.filter = record->nFilterIndex - 1;
    // The starting folder: the one given, else the documents folder when there is one.
    std::u16string start = record->lpstrInitialDir && *record->lpstrInitialDir ? device_folder(record->lpstrInitialDir)
                                                                                 : device_folder(u"\\My Documents");
    // When the folder is not there, Chooser's root stays. A given folder that is missing does not
    // fall back to the documents folder.
    if (!start.empty())
        c.folder = start;
    // A name already in the buffer starts the chooser, and its folder too when it names one.
    const std::u16string given(record->lpstrFile, std::find(record->lpstrFile, record->lpstrFile + record->nMaxFile, u'\0'));
    // given is as long as the buffer only when no terminator was found; such text is not taken for
    // a name.
    if (!given.empty() && given.size() < record->nMaxFile) {
        const size_t cut = given.find_last_of(u"\\/");
        c.start_name = cut == std::u16string::npos ? given : given.substr(cut + 1);
        if (cut != std::u16string::npos) {
            // For a file in the root cut is 0 and the text before it is empty, which device_folder
            // would turn down, so the root is named outright. "\Docs\a.txt" starts in "\Docs" with
            // "a.txt" in the name field.
            const std::u16string folder = device_folder(cut == 0 ? u"\\" : given.substr(0, cut));
            if (!folder.empty())
                c.folder = folder;
        }
    }

    platform::FileDialogAsked asked;
    asked.save = save;
    asked.filters = filter_texts(c.filters, record->lpstrFilter);
    if (record->lpstrDefExt)
        asked.default_extension = record->lpstrDefExt;
    asked.folder = c.folder;
    asked.name = c.start_name;
    std::u16string path;
    bool chosen = false;
    // An answer with chosen false is a cancel: FALSE, with the error still 0.
    if (answered(asked, path, chosen))
        return chosen && give_back(record, path) ? TRUE : FALSE;

    std::u16string title = record->lpstrTitle && *record->lpstrTitle ? record->lpstrTitle : (save ? u"Save As" : u"Open");
    auto dialog = chooser_template(title, save, c.filters.size() > 1);
    INT_PTR result = DialogBoxIndirectParamW(nullptr, &dialog, record->hwndOwner, chooser_proc, reinterpret_cast<LPARAM>(&c));
    // Any result but IDOK gives FALSE and leaves both the record's buffers and the zero error
    // alone.
    if (result != IDOK)
        return FALSE;
    return give_back(record, c.chosen) ? TRUE : FALSE;
}

}

BOOL GetOpenFileNameW(LPOPENFILENAMEW record) { return run_chooser(record, false); }
BOOL GetSaveFileNameW(LPOPENFILENAMEW record) { return run_chooser(record, true); }
DWORD CommDlgExtendedError() { return t_error; }

// Returns the answerer that was set before, so that the caller can put it back later; an empty
// function takes the present one away.
platform::FileDialogAnswerer platform::set_file_dialog_answerer(FileDialogAnswerer answerer)
{
    std::lock_guard guard(g_answerer_lock);
    std::swap(g_answerer, answerer);
    return answerer;
}
