/*
 * Copies the built skins and language files into the device's program folder and switches the host
 * profile and screen to another device. Every copy goes through one helper that maps the device
 * path and creates missing folders.
 */
#include "ringtone/tests/RingtoneTestSupport.h"

#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "skin/PlatformQueries.h"

#include <filesystem>

namespace rtest {

namespace fs = std::filesystem;

std::u16string program_folder() { return u"\\Program Files\\Sarvello"; }

std::string built_skin(const std::string& name) { return std::string(SV_SKINS_DIR) + "/" + name + "/" + name + ".skin"; }

static void copy_in(const std::string& from, const std::u16string& device_path)
{
    fs::path to = platform::host_path(device_path);
    fs::create_directories(to.parent_path());
    // Overwriting lets a later test in the same process install again; without it copy_file throws
    // when the target exists.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void use_device(host::DeviceKind kind, int width, int height)
{
    host::profile().kind = kind;
    host::profile().screen_width = width;
    host::profile().screen_height = height;
    host::Screen::instance().resize(width, height);
    // Comes after the profile and the screen are set, so that capabilities asked for from here on
    // meet the new device.
    skinner::forget_static_capabilities();
}

void install_program(bool with_alternative_skin)
{
    host::set_program_name(u"Sarvello");
    const std::u16string folder = program_folder();
    copy_in(built_skin("default"), folder + u"\\skins\\default\\default.skin");
    copy_in(built_skin("dialogs"), folder + u"\\skins\\settings\\dialogs.skin");
    if (with_alternative_skin)
        copy_in(built_skin("alternative"), folder + u"\\skins\\alternative\\alternative.skin");
    // Files with other extensions are passed over; a missing language folder throws here and does
    // not pass silently.
    for (const auto& entry : fs::directory_iterator(SV_LANG_DIR))
        if (entry.path().extension() == ".lng")
            copy_in(entry.path().string(), folder + u"\\" + platform::from_host_utf8(entry.path().filename().string()));
}

}
