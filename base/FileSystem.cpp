/*
 * Wraps folder and file operations of the system, expanding path macros before a path reaches it;
 * make_directories alone expects that done. Listings rest on for_each_entry, which runs one search
 * and feeds the entries to a callback. find_files uses it twice per folder, for files and then for
 * sub-folders, and find_drives uses it on the root; both pass what they find to a Finder.
 */
#include "base/FileSystem.h"

#include "base/Log.h"
#include "base/Paths.h"
#include "base/TextInserters.h"
#include "platform/core/files.h"
#include "platform/shell/launch.h"

namespace os {

double get_free_space(const std::u16string& path)
{
    ULARGE_INTEGER free_to_caller {};
    if (!GetDiskFreeSpaceExW(expand_path(path).c_str(), &free_to_caller, nullptr, nullptr))
        return 0.0;
    return static_cast<double>(free_to_caller.QuadPart);
}

void make_directories(const std::u16string& path)
{
    if (path.empty())
        return;
    std::u16string parent = get_parent_folder(path);
    // A parent equal to the path itself cannot occur: get_parent_folder shortens.
    make_directories(parent);
    // CreateDirectoryW makes one level only, so the recursion has dealt with the parents first.
    // For a folder that already exists the call just fails, which is ignored.
    CreateDirectoryW(remove_trailing_separator(path).c_str(), nullptr);
}

void create_directories(const std::u16string& path) { make_directories(expand_path(path)); }

void delete_file(const std::u16string& path) { DeleteFileW(expand_path(path).c_str()); }

bool fits_file_system(const std::u16string& path) { return platform::fits_file_system(expand_path(path)); }

namespace {

// One search of a pattern; calls `each` for every entry until it answers false.
template<class Each>
bool for_each_entry(const std::u16string& pattern, Each each)
{
    WIN32_FIND_DATAW data {};
    HANDLE search = FindFirstFileW(expand_path(pattern).c_str(), &data);
    // No match counts as a walk that ran to its end, not as one that was stopped.
    if (search == INVALID_HANDLE_VALUE)
        return true;
    bool go_on = true;
    do {
        go_on = each(data);
    } while (go_on && FindNextFileW(search, &data));
    // Also reached when the callback stops early, so the search handle is closed then too.
    FindClose(search);
    return go_on;
}

}

bool find_files(Finder& finder, const std::u16string& folder, const std::u16string& file_mask,
    const std::u16string& folder_mask, bool recursive)
{
    bool go_on = for_each_entry(join_path(folder, file_mask), [&](const WIN32_FIND_DATAW& data) {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return true;
        // The folder is passed on as the caller wrote it; only the search pattern is expanded.
        return finder.on_file(join_path(folder, data.cFileName));
    });
    // A false from on_file skips the sub-folders of this folder as well. The caller one level up
    // ignores the result and goes on with the next sub-folder.
    if (!go_on)
        return true;
    for_each_entry(join_path(folder, folder_mask), [&](const WIN32_FIND_DATAW& data) {
        std::u16string name = data.cFileName;
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == u"." || name == u"..")
            return true;
        std::u16string path = join_path(folder, name);
        if (!finder.on_folder(path))
            return false;
        // A linked folder may lead back above itself: it is not entered.
        if (recursive && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            find_files(finder, path, file_mask, folder_mask, recursive);
        return true;
    });
    return true;
}

bool execute_file(const std::u16string& file, const std::u16string& parameters)
{
    std::u16string system_file = expand_path(file);
    std::u16string system_parameters = expand_path(parameters);
    get_log() << u"execute_file(" << system_file << u", " << system_parameters << u")" << u"\n";
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    info.lpVerb = u"open";
    info.lpFile = system_file.c_str();
    info.lpParameters = system_parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteEx(&info) != FALSE;
}

bool find_drives(Finder& finder)
{
    std::u16string documents = expand_path(u"%my_documents%");
    get_log() << u"find_drives: mydoc={" << documents << u"}" << u"\n";
    for_each_entry(u"\\*", [&](const WIN32_FIND_DATAW& data) {
        const DWORD volume = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
        // Both bits must be set: an ordinary folder has only the directory bit and is passed over.
        if ((data.dwFileAttributes & volume) != volume)
            return true;
        std::u16string path = std::u16string(u"\\") + data.cFileName;
        if (is_path_prefix(path, documents)) {
            get_log() << u"skipping result={" << path << u"}" << u"\n";
            return true;
        }
        get_log() << u"returning result={" << path << u"}" << u"\n";
        return finder.on_folder(path);
    });
    return true;
}

}
