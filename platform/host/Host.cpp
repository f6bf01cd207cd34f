#include "platform/host/Host.h"

#include "platform/host/DeviceProfile.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/SdlHost.h"

#include "platform/host/Screen.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace host {

namespace {

// Ends the host's thread when the thread that opened the host ends: as it
// returns from main or calls exit (ExitProcess is exit), that thread's own
// objects go first of all, before any of the program's static objects.
struct StopsAtThreadEnd {
    ~StopsAtThreadEnd() { stop_window_hosts(); }
};

void stop_at_end()
{
    thread_local StopsAtThreadEnd stopper;
    (void)stopper;
    // Whatever thread calls exit: before the static objects made so far (the screen among them) go.
    static const bool registered = std::atexit(stop_window_hosts) == 0;
    (void)registered;
}

}

std::unique_ptr<Host> open_host(HostOptions options)
{
    apply_profile_from_environment();
    // Made before the host's thread uses them, so that they outlive it at exit.
    Screen::instance();
    profile();
    stop_at_end();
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
