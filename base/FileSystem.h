// Folder and file operations. Every path argument may begin with a path macro.
#pragma once

#include "base/Finder.h"

#include <string>

namespace os {

// Bytes free to the caller on the volume of the path; 0.0 when unknown.
double get_free_space(const std::u16string& path);
// Makes the folder and every missing one above it; reports nothing.
void create_directories(const std::u16string& path);
// The same on an expanded path.
void make_directories(const std::u16string& path);
void delete_file(const std::u16string& path);
// Whether a file of this path (macros expanded) is short enough for the file system.
bool fits_file_system(const std::u16string& path);
// Has the shell open the file (a document, a page) with the parameters.
bool execute_file(const std::u16string& file, const std::u16string& parameters);
// Lists the files of folder that match file_mask, then its sub-folders that
// match folder_mask (depth first when recursive). Folders reached through a
// symbolic link are reported but not entered.
bool find_files(Finder& finder, const std::u16string& folder, const std::u16string& file_mask,
    const std::u16string& folder_mask, bool recursive);
// Reports each mounted volume (a storage card) except the one holding the documents folder.
bool find_drives(Finder& finder);

}
