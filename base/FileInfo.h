// What one search of the file system reports about one path; this is how the
// program asks whether a file or folder exists.
#pragma once

#include "base/Time.h"
#include "platform/core/types.h"

#include <string>

namespace os {

class FileInfo {
public:
    explicit FileInfo(const std::u16string& path);

    bool exists() const { return attributes != 0xFFFFFFFFu; }

    std::u16string path;                 // as the caller passed it
    DWORD attributes { 0xFFFFFFFFu };    // all ones: not found
    DWORD last_error { 0 };              // the system's, right after the search
    DWORD size { 0 };                    // low 32 bits of the size
    DWORD size_high { 0 };               // the high 32 bits, so big files are recognisable
    Time creation_time;                  // local time
    Time last_write_time;                // local time
};

}
