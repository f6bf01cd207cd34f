/*
 * Settles which device the process plays and where its files live. The environment is read into
 * plain values that go to choose_device, which writes the shared profile and then sizes the screen
 * from it. The device root and the program path are kept apart from the profile, as two strings
 * under one lock, and get their defaults when first asked for unless a setter came earlier.
 */
#include "platform/host/DeviceProfile.h"

#include "platform/host/Screen.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace host {

namespace {

// Guards g_root and g_program, not the profile.
std::mutex g_lock;
std::string g_root;
std::u16string g_program;

// The first variable that is set and not empty wins; an empty one counts as unset.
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

void choose_device(DeviceKind kind, int scale, int width, int height)
{
    auto& p = profile();
    p.kind = kind;
    // Out-of-range scales are clamped, not refused: 0 becomes 1 and 9 becomes 4.
    scale = scale < 1 ? 1 : (scale > 4 ? 4 : scale);
    // An explicit size needs both sides positive and is taken as it is, without the scale.
    if (width > 0 && height > 0) {
        p.screen_width = width;
        p.screen_height = height;
    } else {
        // A Smartphone at scale 2 gets 352 by 440.
        p.screen_width = (kind == DeviceKind::Smartphone ? 176 : kind == DeviceKind::Desktop ? 800 : 240) * scale;
        p.screen_height = (kind == DeviceKind::Smartphone ? 220 : kind == DeviceKind::Desktop ? 600 : 320) * scale;
    }
    Screen::instance().resize(p.screen_width, p.screen_height);
}

void apply_profile_from_environment()
{
    const char* device = std::getenv("HANDHELD_DEVICE");
    const char* scale = std::getenv("HANDHELD_SCALE");
    const char* size = std::getenv("HANDHELD_SCREEN");
    // With none of the three set, the profile and screen stay as the program left them.
    if (!device && !scale && !size)
        return;
    const std::string name = device ? device : "";
    // An unknown name gives a PocketPC, as does a missing one.
    DeviceKind kind = name == "smartphone" ? DeviceKind::Smartphone
        : name == "desktop"                ? DeviceKind::Desktop
                                           : DeviceKind::PocketPC;
    int w = 0, h = 0;
    // A partial match such as "640" has already written w, so both are cleared and the kind's own
    // size applies.
    if (size && std::sscanf(size, "%dx%d", &w, &h) != 2)
        w = h = 0;
    // Text that is no number reads as 0, which choose_device raises to 1.
    choose_device(kind, scale ? std::atoi(scale) : 1, w, h);
}

const std::string& device_root()
{
    std::lock_guard guard(g_lock);
    if (g_root.empty()) {
        std::filesystem::path p = std::filesystem::absolute(default_root()).lexically_normal();
        std::error_code ec;
        std::filesystem::create_directories(p, ec);
        g_root = std::filesystem::weakly_canonical(p, ec).string();
        // On an error weakly_canonical returns an empty path; the absolute path then serves, so
        // the root never stays empty.
        if (g_root.empty())
            g_root = p.string();
        // Callers can append "/name" without doubling the slash; the size check keeps a root of
        // "/" whole.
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
    // Taken only now, so the lock is not held during the file system work.
    std::lock_guard guard(g_lock);
    g_root = canonical.empty() ? p.string() : canonical;
    while (g_root.size() > 1 && g_root.back() == '/')
        g_root.pop_back();
}

const std::u16string& program_path()
{
    std::lock_guard guard(g_lock);
    // Empty means not set, so setting an empty path brings this default back.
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
