// Collects the full path of every file a folder walk reports, in the walk's
// order; folders are passed over. Lists the existing ringtones for numbering.
#pragma once

#include "base/Finder.h"

#include <string>
#include <vector>

class FileFinder : public os::Finder {
public:
    bool on_file(const std::u16string& path) override
    {
        paths.push_back(path);
        return true;
    }
    bool on_folder(const std::u16string&) override { return true; }

    std::vector<std::u16string> paths;
};
