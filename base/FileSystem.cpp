#include "base/FileSystem.h"

#include "base/Paths.h"
#include "platform/core/files.h"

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
    CreateDirectoryW(remove_trailing_separator(path).c_str(), nullptr);
}

void create_directories(const std::u16string& path) { make_directories(expand_path(path)); }

void delete_file(const std::u16string& path) { DeleteFileW(expand_path(path).c_str()); }

namespace {

// One search of a pattern; calls `each` for every entry until it answers false.
template<class Each>
bool for_each_entry(const std::u16string& pattern, Each each)
{
    WIN32_FIND_DATAW data {};
    HANDLE search = FindFirstFileW(expand_path(pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return true;
    bool go_on = true;
    do {
        go_on = each(data);
    } while (go_on && FindNextFileW(search, &data));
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
        return finder.on_file(join_path(folder, data.cFileName));
    });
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

}
