// The device screen: one frame buffer of the profile's size, 32 bits a pixel
// (0x00RRGGBB, rows top-down). Window drawing lands here; the headless host
// keeps it in memory, the windowed host presents it.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace host {

struct ScreenRect {
    int left { 0 };
    int top { 0 };
    int right { 0 };
    int bottom { 0 };
};

class Screen {
public:
    static Screen& instance();

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::uint32_t* pixels() { return m_pixels.data(); }
    const std::uint32_t* pixels() const { return m_pixels.data(); }
    std::uint32_t pixel(int x, int y) const;

    // The desktop's colour, where no window covers the screen: the whole
    // screen before any window is drawn, and what a window leaves uncovered.
    static constexpr std::uint32_t kDesktopColour = 0x00FFFFFF;

    // Clears to the desktop at the new size.
    void resize(int width, int height);

    // Drawing code reports what it changed so a presenting host can update.
    void changed(const ScreenRect& area);
    // The presenting host's hook; empty for the headless host.
    void set_change_listener(std::function<void(const ScreenRect&)> listener);

    // Held while drawing into or copying out of the frame buffer across threads.
    std::recursive_mutex& lock() { return m_lock; }

private:
    Screen();

    int m_width { 0 };
    int m_height { 0 };
    std::vector<std::uint32_t> m_pixels;
    std::function<void(const ScreenRect&)> m_listener;
    std::recursive_mutex m_lock;
};

}
