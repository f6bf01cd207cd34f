#include "platform/host/DeviceProfile.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace host {

namespace {

std::mutex g_lock;
std::string g_root;
std::u16string g_program;

std::string default_root()
{
    if (const char* env = std::getenv("HANDHELD_DEVICE_DIR"); env && *env)
        return env;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/handheld-device";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/handheld-device";
    return "/tmp/handheld-device";
}

}

DeviceProfile& profile()
{
    static DeviceProfile p;
    return p;
}

const std::string& device_root()
{
    std::lock_guard guard(g_lock);
    if (g_root.empty()) {
        std::filesystem::path p = std::filesystem::absolute(default_root()).lexically_normal();
        std::error_code ec;
        std::filesystem::create_directories(p, ec);
        g_root = std::filesystem::weakly_canonical(p, ec).string();
        if (g_root.empty())
            g_root = p.string();
        while (g_root.size() > 1 && g_root.back() == '/')
            g_root.pop_back();
    }
    return g_root;
}

void set_device_root(const std::string& host_path)
{
    std::filesystem::path p = std::filesystem::absolute(host_path).lexically_normal();
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    std::string canonical = std::filesystem::weakly_canonical(p, ec).string();
    std::lock_guard guard(g_lock);
    g_root = canonical.empty() ? p.string() : canonical;
    while (g_root.size() > 1 && g_root.back() == '/')
        g_root.pop_back();
}

const std::u16string& program_path()
{
    std::lock_guard guard(g_lock);
    if (g_program.empty())
        g_program = u"\\Program Files\\Program\\Program.exe";
    return g_program;
}

void set_program_path(const std::u16string& device_path)
{
    std::lock_guard guard(g_lock);
    g_program = device_path;
}

void set_program_name(const std::u16string& name)
{
    set_program_path(u"\\Program Files\\" + name + u"\\" + name + u".exe");
}

}
