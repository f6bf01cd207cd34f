// Picture fixtures made at test time with ImageMagick (/usr/bin/convert, the
// real one) and python3, and ImageMagick's own decoding of them as reference.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testkit/Allocations.h"

namespace fixtures {

// The largest single allocation of the process since watch_allocations(),
// seen through the address sanitizer's hooks; without them watching fails.
inline std::atomic<size_t> g_largest_allocation { 0 };

inline bool watch_allocations()
{
#ifdef SV_HAVE_ALLOCATION_FIGURES
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(
        [](const volatile void*, size_t size) {
            size_t seen = g_largest_allocation.load();
            while (size > seen && !g_largest_allocation.compare_exchange_weak(seen, size)) {
            }
        },
        [](const volatile void*) {}) != 0;
    g_largest_allocation = 0;
    return installed;
#else
    return false;
#endif
}

inline size_t largest_allocation() { return g_largest_allocation.load(); }

inline std::string folder()
{
    const char* root = std::getenv("HANDHELD_DEVICE_DIR");
    std::string f = std::string(root ? root : "/tmp") + "/picture-fixtures";
    std::filesystem::create_directories(f);
    return f;
}

inline std::vector<std::uint8_t> run(const std::string& command)
{
    std::vector<std::uint8_t> out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    std::uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.insert(out.end(), buf, buf + n);
    pclose(p);
    return out;
}

// Makes a picture file with convert's arguments; returns its path.
inline std::string make(const std::string& name, const std::string& args)
{
    std::string path = folder() + "/" + name;
    // A format prefix ("BMP3:") is written right before the path.
    std::string sep = !args.empty() && args.back() == ':' ? "" : " ";
    std::string cmd = "/usr/bin/convert " + args + sep + "'" + path + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0)
        return {};
    return path;
}

// ImageMagick's decoding: width x height x 4 bytes, red, green, blue, alpha.
inline std::vector<std::uint8_t> reference_rgba(const std::string& path)
{
    return run("/usr/bin/convert '" + path + "[0]' -depth 8 rgba:- 2>/dev/null");
}

inline std::vector<std::uint8_t> read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

inline void write(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a python3 program that gets the fixture folder as its first argument.
inline bool python(const std::string& program)
{
    std::string script = folder() + "/make.py";
    std::ofstream(script) << program;
    return std::system(("python3 '" + script + "' '" + folder() + "'").c_str()) == 0;
}

}
