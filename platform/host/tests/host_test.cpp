// The host: the device it pretends to be, the keys of the windowed host, which
// host opens, and the folder where the processes of a device meet.
#include "platform/host/DeviceProfile.h"
#include "platform/host/Host.h"
#include "platform/host/Runtime.h"
#include "platform/host/Screen.h"
#include "platform/host/SdlHost.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

namespace {

TEST(Host, DesktopKeysBecomeTheDevicesKeys)
{
    struct Case {
        int sdl;
        unsigned vk;
    };
    // Letters give the upper-case code whatever the shift state, and function keys count up from
    // F1, so F2 is 0x70 + 1 = 0x71. Print Screen stands for the keys without a device code, which
    // give 0.
    for (Case c : { Case { SDLK_F1, 0x70 }, Case { SDLK_F2, 0x71 }, Case { SDLK_ESCAPE, 0x1B }, Case { SDLK_RETURN, 0x0D },
             Case { SDLK_KP_ENTER, 0x0D }, Case { SDLK_LEFT, 0x25 }, Case { SDLK_DOWN, 0x28 }, Case { SDLK_a, 'A' },
             Case { SDLK_z, 'Z' }, Case { SDLK_7, '7' }, Case { SDLK_BACKSPACE, 0x08 }, Case { SDLK_LSHIFT, 0x10 },
             Case { SDLK_COMMA, 0xBC }, Case { SDLK_PRINTSCREEN, 0 } })
        EXPECT_EQ(host::virtual_key_for(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
}

TEST(Host, TheDeviceComesFromTheEnvironment)
{
    struct Case {
        const char* device;
        const char* scale;
        const char* size;
        int w, h;
        host::DeviceKind kind;
    };
    using K = host::DeviceKind;
    // Scale 2 turns the 240 by 320 Pocket PC into 480 by 640; an explicit size replaces the
    // smartphone's 176 by 220. Scale 9 yields only four times the base, 960 by 1280, and no device
    // name means Pocket PC.
    for (Case c : { Case { "pocketpc", "2", nullptr, 480, 640, K::PocketPC },
             Case { "smartphone", nullptr, nullptr, 176, 220, K::Smartphone },
             Case { "smartphone", nullptr, "240x320", 240, 320, K::Smartphone },
             Case { nullptr, "9", nullptr, 960, 1280, K::PocketPC } }) {
        for (auto [name, value] : { std::pair { "HANDHELD_DEVICE", c.device }, std::pair { "HANDHELD_SCALE", c.scale },
                 std::pair { "HANDHELD_SCREEN", c.size } }) {
            // A null must unset the variable, or the scale of the first case would leak into the
            // second.
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        host::apply_profile_from_environment();
        EXPECT_EQ(host::profile().kind, c.kind);
        EXPECT_EQ(host::Screen::instance().width(), c.w);
        EXPECT_EQ(host::Screen::instance().height(), c.h);
    }
    for (const char* name : { "HANDHELD_DEVICE", "HANDHELD_SCALE", "HANDHELD_SCREEN" })
        unsetenv(name);
    // The profile and the screen are shared by the whole process, so the last case's 960 by 1280
    // is put back to plain size for later tests.
    host::choose_device(host::DeviceKind::PocketPC, 1);
    EXPECT_EQ(host::Screen::instance().width(), 240);
}

TEST(Host, WithoutADisplayTheHostIsHeadless)
{
    // Holding SDL to X11 while no display is named makes its video start fail, and without DISPLAY
    // the window host gives up at the first attempt instead of retrying.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_STREQ(host::open_host()->name(), "headless");
    host::HostOptions window;
    window.kind = host::HostOptions::Kind::Window;
    EXPECT_STREQ(host::open_host(window)->name(), "headless") << "a window that cannot open falls back";
    setenv("HANDHELD_HOST", "headless", 1);
    EXPECT_STREQ(host::open_host()->name(), "headless");
    unsetenv("HANDHELD_HOST");
}

TEST(Host, OnlyAFolderOfOnesOwnThatNoOneElseEntersIsPrivate)
{
    const std::string base = host::runtime_folder();
    // Stops here on an empty name, since the paths built below would otherwise land in the root
    // folder.
    ASSERT_FALSE(base.empty());
    EXPECT_TRUE(host::is_private_folder(base));
    std::string open = base + "/open";
    std::filesystem::create_directory(open);
    // Sets the mode explicitly because the umask affects what create_directory gives.
    chmod(open.c_str(), 0755);
    EXPECT_FALSE(host::is_private_folder(open));
    std::string link = base + "/link";
    // The link leads to the folder that has just passed, so only its being a link can fail it.
    std::filesystem::create_directory_symlink(base, link);
    EXPECT_FALSE(host::is_private_folder(link)) << "a link is not the folder";
    // Removes the link itself, not its target; one left behind would make the next run's creation
    // throw.
    std::filesystem::remove(link);
    std::filesystem::remove(open);
    std::string device = host::device_runtime_folder();
    EXPECT_EQ(device, base + "/" + host::name_hash(host::device_root()));
    EXPECT_TRUE(host::is_private_folder(device));
    EXPECT_EQ(host::name_hash("abc"), "e71fa2190541574b") << "64-bit FNV-1a";
}

}
