// The gallery program: its skin from the program's folder (installed there
// from the build on the first start), its one form run until it closes.
#include "tools/skin-form-gallery/FormGallery.h"

#include "skin/AutoControls.h"
#include "skin/FormImpl.h"
#include "skin/PlatformQueries.h"
#include "skin/Properties.h"

#include "platform/core/files.h"
#include "platform/entry/winmain.h"
#include "platform/host/DeviceProfile.h"
#include "platform/user/MessageBox.h"

#include <filesystem>

namespace {

std::u16string program_folder()
{
    const std::u16string& exe = host::program_path();
    return exe.substr(0, exe.find_last_of(u'\\'));
}

// The build's skin copied into the device folder when the device has none.
void install_skin(const std::u16string& device_path)
{
    std::filesystem::path host(platform::host_path(device_path));
    if (std::filesystem::exists(host))
        return;
    std::error_code error;
    std::filesystem::create_directories(host.parent_path(), error);
    std::filesystem::copy_file(SV_GALLERY_SKIN, host, error);
}

}

int WinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    skinner::register_standard_auto_controls();
    skinner::FormImpl::set_class_name(u"SkinFormGallery");
    std::u16string skin = program_folder() + u"\\gallery.skin";
    install_skin(skin);
    skinner::Properties properties(skin, skinner::get_screen_size());
    if (!properties.is_valid()) {
        MessageBoxW(nullptr, u"The gallery's skin is missing", u"Warning", MB_OK);
        return 1;
    }
    FormGallery form(&properties);
    form.do_modal();
    return 0;
}
