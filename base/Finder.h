// The callback object of a folder walk: answering false stops the walk of the
// folder being listed.
#pragma once

#include <string>

namespace os {

class Finder {
public:
    virtual bool on_file(const std::u16string& path) { return true; }
    virtual bool on_folder(const std::u16string& path) { return true; }
    virtual ~Finder() = default;
};

}
