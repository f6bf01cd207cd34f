// Host-side helpers of tests: files by host path and outside reference programs.
#pragma once

#include <string>

namespace testkit {

std::string read_host_file(const std::string& path);
void write_host_file(const std::string& path, const std::string& bytes);
// Runs a command line through /bin/sh with `input` on its standard input and
// returns its standard output; exit_code gets its exit status.
std::string run_program(const std::string& command, const std::string& input, int* exit_code = nullptr);
// Text as UTF-16 little-endian bytes and back, for outside programs such as iconv.
std::string utf16le(const std::u16string& text);
std::u16string from_utf16le(const std::string& bytes);
// A fresh folder under the host's temporary folder, outside the device folder.
std::string make_temp_folder();

// A make_temp_folder that is removed with the object.
class HostTempFolder {
public:
    HostTempFolder();
    ~HostTempFolder();
    HostTempFolder(const HostTempFolder&) = delete;
    HostTempFolder& operator=(const HostTempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}
