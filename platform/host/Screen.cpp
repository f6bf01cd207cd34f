/*
 * Keeps the device's frame buffer in one process-wide object: drawing code writes pixels under the
 * lock, then calls changed, which passes the area to the presenting host's listener.
 */
#include "platform/host/Screen.h"

#include "platform/host/DeviceProfile.h"

namespace host {

Screen& Screen::instance()
{
    static Screen s;
    return s;
}

Screen::Screen()
{
    resize(profile().screen_width, profile().screen_height);
}

std::uint32_t Screen::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_pixels[static_cast<size_t>(y) * m_width + x];
}

void Screen::resize(int width, int height)
{
    std::lock_guard guard(m_lock);
    m_width = width > 0 ? width : 0;
    m_height = height > 0 ? height : 0;
    m_pixels.assign(static_cast<size_t>(m_width) * m_height, kDesktopColour);
}

void Screen::changed(const ScreenRect& area)
{
    std::function<void(const ScreenRect&)> listener;
    {
        // The listener is copied under the lock and called after this guard is gone, so changed
        // itself does not hold the frame buffer while the listener runs.
        std::lock_guard guard(m_lock);
        listener = m_listener;
    }
    if (listener)
        listener(area);
}

void Screen::set_change_listener(std::function<void(const ScreenRect&)> listener)
{
    std::lock_guard guard(m_lock);
    m_listener = std::move(listener);
}

}
