// Hooks the messages of a native window: every attached handler sees each
// message (the last attached first); one that deals with it clears the
// pass-on flag, and the window's previous procedure runs only when none did.
#pragma once

#include "platform/core/windef.h"
#include "platform/user/messages.h"

namespace skinner {

class ControlSubclass {
public:
    ControlSubclass() = default;
    virtual ~ControlSubclass();
    ControlSubclass(const ControlSubclass&) = delete;
    ControlSubclass& operator=(const ControlSubclass&) = delete;

    virtual LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on);

    void attach(HWND hwnd);
    void detach();
    HWND hwnd() const { return m_hwnd; }

    // The window procedure of every hooked window.
    static LRESULT dispatch(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    // Handlers attached to the window (tests).
    static int handler_count(HWND hwnd);

private:
    HWND m_hwnd { nullptr };
};

}
