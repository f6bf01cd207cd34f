// The device this process pretends to be: its kind, screen, OS version, the
// host folder that holds its file system and the running program's device path.
#pragma once

#include <string>
#include <vector>

namespace host {

// Desktop: the desktop tools' screen, without the handheld's top bar and menu bar.
enum class DeviceKind { PocketPC, Smartphone, Desktop };

struct DeviceProfile {
    DeviceKind kind { DeviceKind::PocketPC };
    int screen_width { 240 };
    int screen_height { 320 };
    int os_major { 5 };
    int os_minor { 1 };
    // Folders at the device root with these names (matched case-blind) are
    // mounted volumes, such as a storage card: listed with the directory and
    // temporary attributes.
    std::vector<std::u16string> volumes { u"Storage Card" };
};

DeviceProfile& profile();

// Chooses the device from the environment and sizes the screen for it:
// HANDHELD_DEVICE=pocketpc|smartphone|desktop (240x320, 176x220 for a
// Smartphone, 800x600 for the desktop),
// HANDHELD_SCALE=1..4 multiplies that, HANDHELD_SCREEN=WxH names any size.
void apply_profile_from_environment();
// The same by value: kind, scale (1..4), or an explicit size when width > 0.
void choose_device(DeviceKind kind, int scale, int width = 0, int height = 0);

// Host folder that is the device's root "\". Taken from HANDHELD_DEVICE_DIR,
// else a per-user folder; created on first use.
const std::string& device_root();
void set_device_root(const std::string& host_path);

// Device path of the running program file, "\Program Files\<name>\<name>.exe"
// unless set otherwise.
const std::u16string& program_path();
void set_program_path(const std::u16string& device_path);
void set_program_name(const std::u16string& name);

}
