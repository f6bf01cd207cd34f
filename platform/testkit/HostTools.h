// For tests that check against outside tools (python3, zipinfo, ...): running
// a host command, host scratch folders and whole host files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

// Runs a shell command; its exit status (-1 when it did not exit), with
// stdout and stderr in output.
int run_command(const std::string& command, std::string& output);

std::vector<uint8_t> read_host_file(const std::string& path);
void write_host_file(const std::string& path, const std::vector<uint8_t>& bytes);
void write_host_file(const std::string& path, const std::string& text);

// A fresh folder under the host's temporary folder, removed with the object.
class HostTempFolder {
public:
    HostTempFolder();
    ~HostTempFolder();
    HostTempFolder(const HostTempFolder&) = delete;
    HostTempFolder& operator=(const HostTempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const;

private:
    std::string m_path;
};

}
