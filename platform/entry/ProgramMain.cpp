// The host process of one program: puts the layer's libraries in place,
// chooses the device from the environment, opens the host (a window when there
// is a display), names the program after its executable and hands the
// arguments to WinMain as one command line.

#include "platform/entry/layer.h"
#include "platform/entry/winmain.h"

#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Host.h"

#include <string>

int main(int argc, char** argv)
{
    platform::install_layer();
    std::string exe = argc > 0 ? argv[0] : "program";
    std::string name = exe.substr(exe.find_last_of('/') + 1);
    host::set_program_name(platform::from_host_utf8(name));

    host::HostOptions options;
    options.title = name;
    auto shown = host::open_host(options);

    std::u16string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            command_line += u' ';
        command_line += platform::from_host_utf8(argv[i]);
    }
    static char instance_tag;
    int result = WinMain(reinterpret_cast<HINSTANCE>(&instance_tag), nullptr, command_line.data(), 1);
    shown->stop();
    return result;
}
