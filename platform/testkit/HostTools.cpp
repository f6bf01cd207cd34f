/*
 * Runs shell commands with their output collected, reads and writes whole host files as bytes or
 * text, and keeps a scratch folder for the lifetime of an object.
 */
#include "platform/testkit/HostTools.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace testkit {

int run_command(const std::string& command, std::string& output)
{
    output.clear();
    // popen captures standard output only, so stderr is redirected into it.
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        output.append(buffer, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> read_host_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void write_host_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void write_host_file(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

HostTempFolder::HostTempFolder()
{
    std::string t = (fs::temp_directory_path() / "sv-host-XXXXXX").string();
    // m_path is set only once the folder exists; after a failure it stays empty and the destructor
    // removes nothing.
    if (mkdtemp(t.data()))
        m_path = t;
}

HostTempFolder::~HostTempFolder()
{
    // With an error_code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    if (!m_path.empty())
        fs::remove_all(m_path, ec);
}

std::string HostTempFolder::file(const std::string& name) const { return (fs::path(m_path) / name).string(); }

}
