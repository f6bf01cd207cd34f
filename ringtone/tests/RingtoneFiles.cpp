/*
 * Turns device paths into host paths and works on the host files behind them with sox, standard
 * streams and a Python script. The writers go through one helper that first creates the parent
 * folders; the readers map the path alone, so looking at a folder never creates it.
 */
#include "ringtone/tests/RingtoneFiles.h"

#include "platform/core/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rtest {

namespace fs = std::filesystem;

static std::string host(const std::u16string& device_path)
{
    std::string path = platform::host_path(device_path);
    fs::create_directories(fs::path(path).parent_path());
    return path;
}

void make_sound(const std::u16string& device_path, const std::string& format, const std::string& synth)
{
    // -R keeps sox's random numbers the same from run to run and -D turns dithering off, so equal
    // arguments give equal samples.
    const std::string command = "sox -R -D -n " + format + " '" + host(device_path) + "' synth " + synth;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void write_text(const std::u16string& device_path, const std::string& text)
{
    std::ofstream out(host(device_path), std::ios::binary);
    out << text;
}

std::string read_text(const std::u16string& device_path)
{
    std::ifstream in(platform::host_path(device_path), std::ios::binary);
    if (!in)
        return "<missing>";
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> list_folder(const std::u16string& device_folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code passed in, a folder that does not exist gives an empty list instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(platform::host_path(device_folder), error))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> check_mp3(const std::u16string& device_path)
{
    std::map<std::string, std::string> values;
    const std::string command = std::string("python3 '") + SV_TESTS_DIR + "/mp3_check.py' '"
        + platform::host_path(device_path) + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return values;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        // Splits at the first equals sign: "modes=3" is stored as "3" under "modes", and lines
        // without one are skipped.
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            values[text.substr(0, equals)] = text.substr(equals + 1);
    }
    pclose(pipe);
    return values;
}

}
