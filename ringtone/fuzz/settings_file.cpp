// The settings file as the ringtone maker reads it at start, then written as it
// is at the end and read once more: what was read must come back the same.
#include "platform/fuzzkit/FuzzKit.h"
#include "ringtone/SettingsFile.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SettingsFile read { u"\\English.lng", {}, {} };
    read.read(fuzzkit::put_file(u"\\Settings.xml", data, size));
    if (!read.write(u"\\Saved.xml")) {
        std::fprintf(stderr, "settings: what was read cannot be written\n");
        std::abort();
    }
    SettingsFile again;
    again.read(u"\\Saved.xml");
    if (again.language != read.language || again.current_folder != read.current_folder
        || again.selected_path != read.selected_path) {
        std::fprintf(stderr, "settings: what was written reads back otherwise\n");
        std::abort();
    }
    return 0;
}
