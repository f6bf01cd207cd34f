// A device program as people run it, for tests under a virtual X display: the
// real executable started with its own environment in its SDL2 window, found
// by its process, looked at through ImageMagick's import and driven by
// xdotool (taps on device points, keys). Ended at the latest with the object.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testkit {

// Waits for a condition in real time: the program runs on its own clock.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

class WindowedProgram {
public:
    // The variables "NAME=value" replace the inherited ones of the same names;
    // the window shows the device screen zoom times over.
    WindowedProgram(const std::string& path, const std::vector<std::string>& environment, int zoom);
    ~WindowedProgram();
    WindowedProgram(const WindowedProgram&) = delete;
    WindowedProgram& operator=(const WindowedProgram&) = delete;

    // Finds the window and waits for its first frame and for it to settle.
    bool show(std::chrono::milliseconds timeout);
    bool running() const;
    // The exit code once it has ended by itself within the time, else -1.
    int wait(std::chrono::milliseconds timeout);

    // The window's pixels as raw RGB bytes; empty when it cannot be taken.
    std::string picture() const;
    // Nothing new for a second (at most two pictures alternate, for a blinking caret).
    bool settled(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // A tap on a device point, or a key (xdotool's name), then until the window changes and settles.
    bool tap(int x, int y);
    // Only the tap, for one that ends the program.
    void click(int x, int y);
    bool press(const std::string& key);
    bool type(const std::string& text);
    // The window as a PNG file.
    void save_picture(const std::string& path) const;
    // SV_XVFB_SHOTS=<folder> keeps a picture after every step.
    void keep_shot(const std::string& step);

private:
    bool changed_and_settled(const std::string& before, const std::string& step);

    pid_t m_pid { -1 };
    mutable bool m_done { false };
    mutable int m_status { -1 };
    int m_zoom { 1 };
    int m_shots { 0 };
    std::string m_window;
    std::string m_last;
};

}
