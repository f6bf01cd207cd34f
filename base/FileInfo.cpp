/*
 * Fills the record from a single directory search that is closed again at once; when nothing is
 * found, attributes, sizes and times keep their defaults.
 */
#include "base/FileInfo.h"

#include "base/Paths.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/systime.h"

namespace os {

FileInfo::FileInfo(const std::u16string& p) : path(p)
{
    // A search for a path that ends in a separator fails, so the separator goes first.
    std::u16string system_path = expand_path(remove_trailing_separator(p));
    WIN32_FIND_DATAW data {};
    HANDLE search = FindFirstFileW(system_path.c_str(), &data);
    last_error = GetLastError();
    if (search != INVALID_HANDLE_VALUE) {
        attributes = data.dwFileAttributes;
        size = data.nFileSizeLow;
        size_high = data.nFileSizeHigh;
        FILETIME local {};
        if (FileTimeToLocalFileTime(&data.ftCreationTime, &local))
            creation_time.set(local);
        if (FileTimeToLocalFileTime(&data.ftLastWriteTime, &local))
            last_write_time.set(local);
        FindClose(search);
    }
}

}
