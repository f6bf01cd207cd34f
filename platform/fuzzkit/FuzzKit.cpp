#include "platform/fuzzkit/FuzzKit.h"

#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/user/messages.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzzkit {

namespace {

struct Folders {
    std::string device;
    std::string runtime;
    ~Folders()
    {
        std::error_code ec;
        std::filesystem::remove_all(device, ec);
        std::filesystem::remove_all(runtime, ec);
    }
};

std::string make_folder(const char* pattern)
{
    std::string base = std::filesystem::temp_directory_path().string() + "/" + pattern;
    if (!mkdtemp(base.data()))
        std::abort();
    return base;
}

}

void set_up(const char16_t* program_name)
{
    static Folders folders = [&] {
        Folders f { make_folder("sv-fuzz-device-XXXXXX"), make_folder("sv-fuzz-runtime-XXXXXX") };
        setenv("HANDHELD_DEVICE_DIR", f.device.c_str(), 1);
        setenv("HANDHELD_RUNTIME_DIR", f.runtime.c_str(), 1);
        setenv("HANDHELD_HOST", "headless", 1);
        // Nothing a target does may start a program or open a page.
        setenv("HANDHELD_LAUNCH", "record", 1);
        host::set_device_root(f.device);
        host::set_program_name(program_name);
        return f;
    }();
}

std::string host_path(const std::u16string& device_path)
{
    set_up();
    std::string name = platform::to_host_utf8(device_path);
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return host::device_root() + (name.empty() || name[0] != '/' ? "/" : "") + name;
}

std::u16string put_file(const std::u16string& device_path, const std::uint8_t* data, std::size_t size)
{
    std::filesystem::path path = host_path(device_path);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (out.fail())
        std::abort();
    return device_path;
}

int pump()
{
    set_up();
    MSG msg;
    int n = 0;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        ++n;
    }
    return n;
}

}
