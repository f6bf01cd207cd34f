// A program as people run it, for tests under a virtual X display: the real
// executable started with its own environment in its SDL2 window, found by its
// process, looked at through ImageMagick's import and driven by xdotool (taps
// on device points, keys, drags). Ended at the latest with the object. Every
// wait is for a condition, with a bound that a loaded machine stays within.
#pragma once

#include "platform/testkit/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testkit {

struct Colour {
    unsigned char r, g, b;
};

// A rectangle: of device points for watch(), of window pixels for count().
struct Area {
    int x, y, width, height;
};

// The window's pixels, as raw RGB rows.
struct WindowPicture {
    int width { 0 };
    int height { 0 };
    std::string rgb;

    bool empty() const { return rgb.empty(); }
    bool drawn() const { return rgb.find_first_not_of('\0') != std::string::npos; }
    // Pixels of the colour (each channel within tolerance) in the window's rectangle, or in all of it.
    int count(Colour colour, const Area* pixels = nullptr, int tolerance = 0) const;
};

// An X window's pixels by its id (ImageMagick's import); empty when they cannot be taken.
WindowPicture window_shot(const std::string& window);
// xdotool with these arguments; its exit status.
int xdotool(const std::string& arguments);

class WindowedProgram {
public:
    // The variables "NAME=value" replace the inherited ones of the same names;
    // the window shows the device screen zoom times over.
    WindowedProgram(const std::string& path, const std::vector<std::string>& environment, int zoom);
    ~WindowedProgram();
    WindowedProgram(const WindowedProgram&) = delete;
    WindowedProgram& operator=(const WindowedProgram&) = delete;

    // Finds the window and waits for its first frame and for it to settle.
    bool show(std::chrono::milliseconds timeout = std::chrono::seconds(150));
    bool running() const;
    // Why show() failed.
    const std::string& failure() const { return m_failure; }
    // The exit code once it has ended by itself within the time, else -1.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // What the program wrote to its standard output and error.
    std::string output() const;
    const std::string& window() const { return m_window; }
    int zoom() const { return m_zoom; }

    // Only this part of the screen counts for settled() and the waits of
    // tap() and press() (one where something moves while it plays is left out).
    void watch(const Area& device_area) { m_watched = device_area; }
    // The window's pixels as raw RGB bytes (of the watched part); empty when they cannot be taken.
    std::string picture() const;
    WindowPicture shot() const;
    // Until the window's picture satisfies the condition.
    bool shows(const std::function<bool(const WindowPicture&)>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Nothing new for a second (at most two pictures alternate, for a blinking caret).
    bool settled(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // A tap on a device point, or a key (xdotool's name), then until the window changes and settles.
    bool tap(int x, int y);
    bool press(const std::string& key);
    bool type(const std::string& text);
    // Only the input, for one that ends the program or whose effect the test waits for itself.
    void click(int x, int y);
    void key(const std::string& key);
    void move_to(int x, int y);
    void mouse_down(int x, int y);
    void mouse_up();
    // xdotool with these arguments (a program's own input script); its exit status.
    int xdotool(const std::string& arguments);
    // The window as a PNG file.
    void save_picture(const std::string& path) const;
    // SV_XVFB_SHOTS=<folder> keeps a picture after every step.
    void keep_shot(const std::string& step);

private:
    bool changed_and_settled(const std::string& before, const std::string& step);
    std::string at(int x, int y) const;

    pid_t m_pid { -1 };
    mutable bool m_done { false };
    mutable int m_status { -1 };
    int m_zoom { 1 };
    int m_shots { 0 };
    std::string m_output;
    std::string m_window;
    std::string m_last;
    std::string m_failure;
    Area m_watched { 0, 0, 0, 0 };
};

// A test of windowed programs: the display is there, and a failure keeps a
// picture of the window and shows what the program wrote.
class WindowedTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The program started (with HANDHELD_AUDIO=virtual and HANDHELD_LAUNCH=record unless given) and shown.
    ::testing::AssertionResult start(const std::string& path, std::vector<std::string> environment, int zoom = 1);

    std::unique_ptr<WindowedProgram> program;
};

}
