#include "ringtone/RingtoneName.h"

#include "base/FileSystem.h"
#include "base/Paths.h"
#include "base/StringToInt.h"
#include "ringtone/FileFinder.h"

#include <cstdint>
#include <string>

namespace {

std::u16string decimal(int64_t value)
{
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}

std::u16string next_ringtone_name(const std::u16string& folder, const std::u16string& prefix,
                                  const std::u16string& extension)
{
    FileFinder found;
    os::find_files(found, folder, prefix + u"*", u"*", false);
    int max = 0;
    for (const std::u16string& path : found.paths) {
        const std::u16string title = os::get_file_title(path);
        if (title.size() < prefix.size())
            continue;
        int value = 0;
        if (string_to_int(title.substr(prefix.size()), value) && value > max)
            max = value;
    }
    // In 64 bits: a file numbered with the largest int must not wrap the next number round.
    const int64_t next = int64_t(max) + 1;
    std::u16string text = prefix;
    if (next < 10)
        text += u"00";
    else if (next < 100)
        text += u"0";
    text += decimal(next);
    return os::remove_trailing_separator(folder) + u"/" + text + u"." + extension;
}
