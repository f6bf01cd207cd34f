// The ringtone maker's settings file: the language file in use, and the file
// list's folder and selection.
//   <Settings><General Language="..."/><Filelist CurrentFolder="..." SelectedPath="..."/></Settings>
#pragma once

#include <string>

struct SettingsFile {
    std::u16string language;
    std::u16string current_folder;
    std::u16string selected_path;

    // Takes what the file holds; a field it lacks (every field, for a missing or
    // damaged file) keeps its value.
    void read(const std::u16string& path);
    // A new document written over the file; false when it could not be written.
    bool write(const std::u16string& path) const;
};
