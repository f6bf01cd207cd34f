/*
 * Reads and writes whole host files as bytes, converts UTF-16 text to bytes and back, and runs
 * shell commands. run_program() builds on the other helpers: it stores the input in a fresh
 * temporary folder, redirects the command's standard input from there, collects the output and
 * removes the folder.
 */
#include "platform/testkit/HostFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace testkit {

std::string read_host_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_host_file(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string run_program(const std::string& command, const std::string& input, int* exit_code)
{
    // popen gives a pipe in one direction only, so the input has to come from a file.
    std::string in_path = make_temp_folder() + "/input";
    write_host_file(in_path, input);
    std::string line = command + " < '" + in_path + "'";
    std::string out;
    FILE* p = ::popen(line.c_str(), "r");
    if (!p) {
        if (exit_code)
            *exit_code = -1;
        return out;
    }
    char chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0)
        out.append(chunk, n);
    int status = ::pclose(p);
    // A shell ended by a signal has no exit status and is reported as -1.
    if (exit_code)
        *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(in_path).parent_path(), ec);
    return out;
}

std::string utf16le(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t u : text) {
        // Low byte first: U+20AC becomes AC 20.
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

std::u16string from_utf16le(const std::string& bytes)
{
    std::u16string out;
    // An odd last byte is dropped. The unsigned casts keep a byte such as 0xAC from sign-extending
    // over the high half.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return out;
}

std::string make_temp_folder()
{
    std::string base = std::filesystem::temp_directory_path().string() + "/sv-host-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so it needs a writable buffer; on failure the result
    // is empty.
    char* made = ::mkdtemp(base.data());
    return made ? std::string(made) : std::string();
}

HostTempFolder::HostTempFolder()
    : m_path(make_temp_folder())
{
}

HostTempFolder::~HostTempFolder()
{
    std::error_code ec;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}

}
