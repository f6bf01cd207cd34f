// What the layer runs on: headless (tests, CI: the frame buffer stays in memory
// and input comes from the test kit) or a window of the desktop for people,
// which shows the frame buffer at a zoom and turns the mouse and keyboard into
// the device's stylus and keys.
#pragma once

#include <memory>
#include <string>

namespace host {

class Host {
public:
    virtual ~Host() = default;
    // False when the host cannot run here (no display for a window).
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual const char* name() const = 0;
};

struct HostOptions {
    enum class Kind { FromEnvironment, Headless, Window };
    Kind kind { Kind::FromEnvironment };
    // Screen pixels per device pixel in the window.
    int zoom { 2 };
    std::string title { "Handheld" };
};

// Applies the device profile of the environment, then makes the host:
// HANDHELD_HOST=window|headless (a window when a display is there),
// HANDHELD_ZOOM=1..8. A window that cannot open falls back to headless.
// However the program ends (return from main, exit, ExitProcess, the close
// box), the window's thread stops before anything it uses goes.
std::unique_ptr<Host> open_host(HostOptions options = {});

// Stops the thread of every running window host (any thread, more than once).
void stop_window_hosts();

}
