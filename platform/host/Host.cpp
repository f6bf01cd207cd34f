#include "platform/host/Host.h"

#include "platform/host/DeviceProfile.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/SdlHost.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace host {

std::unique_ptr<Host> open_host(HostOptions options)
{
    apply_profile_from_environment();
    if (options.kind == HostOptions::Kind::FromEnvironment) {
        const char* chosen = std::getenv("HANDHELD_HOST");
        bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        if (chosen && std::string(chosen) == "headless")
            options.kind = HostOptions::Kind::Headless;
        else if (chosen && std::string(chosen) == "window")
            options.kind = HostOptions::Kind::Window;
        else
            options.kind = display ? HostOptions::Kind::Window : HostOptions::Kind::Headless;
        if (const char* zoom = std::getenv("HANDHELD_ZOOM"); zoom && *zoom)
            options.zoom = std::atoi(zoom);
    }
    if (options.kind == HostOptions::Kind::Window) {
        auto window = std::make_unique<SdlHost>(options.zoom, options.title);
        if (window->start())
            return window;
        std::fprintf(stderr, "no window could be opened; running headless\n");
    }
    auto headless = std::make_unique<HeadlessHost>();
    headless->start();
    return headless;
}

}
