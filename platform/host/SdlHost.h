// The host for people: an SDL2 window that shows the frame buffer at a whole
// zoom and turns the mouse and keyboard into the device's input. Its own
// thread runs the window; the program's threads never wait for it.
//
// Keys: the arrows are the direction pad, Enter the action key, F1 and F2 the
// left and right soft keys, Escape the Back key, Backspace deletes; letters,
// digits, space and punctuation type as on the device's keyboard; F3 and F4 are
// the talk and end keys. The left mouse button is the stylus (the mouse moves
// nothing while it is up). Closing the window asks the front window to close.
#pragma once

#include "platform/host/Host.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace host {

class SdlHost final : public Host {
public:
    explicit SdlHost(int zoom = 2, std::string title = "Handheld");
    ~SdlHost() override;

    bool start() override;
    void stop() override;
    const char* name() const override { return "window"; }

    int zoom() const { return m_zoom; }
    // The window system's id of the window (an X11 window), 0 when there is none.
    std::uint64_t native_window() const { return m_native.load(); }
    // Frames shown so far; wait_presented waits for one after the given count.
    std::uint64_t presented() const { return m_presented.load(); }
    bool wait_presented(std::uint64_t after, int timeout_ms);
    // How often the window's thread has woken to wait again (it sleeps while nothing happens).
    std::uint64_t wakes() const { return m_wakes.load(); }

    // For the exit: as stop, but leaves the window system's connections open.
    void stop_for_exit();

private:
    void run();
    void wake();

    int m_zoom { 2 };
    std::string m_title;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    // The process is ending: the window goes, the window system's connections stay for the exit to close.
    std::atomic<bool> m_process_ending { false };
    std::atomic<bool> m_dirty { true };
    std::atomic<std::uint64_t> m_native { 0 };
    std::atomic<std::uint64_t> m_presented { 0 };
    std::atomic<std::uint64_t> m_wakes { 0 };
    std::atomic<std::uint32_t> m_wake_event { 0 };
    std::mutex m_lock;
    std::condition_variable m_cv;
    int m_started { 0 }; // 0 starting, 1 running, -1 failed
};

// The device key for a key of the desktop keyboard (an SDL key code), 0 for none.
unsigned virtual_key_for(int sdl_keycode);

}
