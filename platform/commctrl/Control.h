// What every common control is made of: its state, kept in the window's
// first extra slot from WM_NCCREATE to WM_NCDESTROY, and its notifications
// to the parent. A parent may destroy the control while it answers one of
// them, so the state outlives the window until the message that was running
// returns, and the control looks at gone() after every notification.
#pragma once

#include "platform/commctrl/common.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/windows.h"

#include <memory>

namespace commctrl {

class Control {
public:
    explicit Control(HWND hwnd)
        : m_hwnd(hwnd)
    {
    }
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) = 0;

    HWND hwnd() const { return m_hwnd; }
    bool gone() const { return m_gone; }
    void set_gone() { m_gone = true; }
    DWORD style() const { return static_cast<DWORD>(GetWindowLongW(m_hwnd, GWL_STYLE)); }

protected:
    // Fills the head and sends WM_NOTIFY to the parent; 0 without one.
    LRESULT notify(NMHDR& head, UINT code) const;
    LRESULT notify(UINT code) const;

private:
    HWND m_hwnd { nullptr };
    bool m_gone { false };
};

// The window procedure of a control class T (made from (hwnd, create struct)).
template <class T>
LRESULT control_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        auto* slot = new std::shared_ptr<Control>(std::make_shared<T>(hwnd, *cs));
        SetWindowLongW(hwnd, 0, reinterpret_cast<LONG_PTR>(slot));
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    auto* slot = reinterpret_cast<std::shared_ptr<Control>*>(GetWindowLongW(hwnd, 0));
    if (!slot)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    std::shared_ptr<Control> self = *slot;
    if (message == WM_NCDESTROY) {
        SetWindowLongW(hwnd, 0, 0);
        delete slot;
        self->set_gone();
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    return self->handle(message, wparam, lparam);
}

// The state of a control window of class T, null for any other window.
template <class T>
std::shared_ptr<T> control_of(HWND hwnd)
{
    if (!platform::is_window_of_class(hwnd, T::kClassName))
        return nullptr;
    auto* slot = reinterpret_cast<std::shared_ptr<Control>*>(GetWindowLongW(hwnd, 0));
    if (!slot)
        return nullptr;
    return std::static_pointer_cast<T>(*slot);
}

// Registered under T::kClassName, the name control_of checks.
template <class T>
void register_control_class(UINT style = 0)
{
    platform::register_layer_class(T::kClassName.data(), control_procedure<T>, style | CS_GLOBALCLASS, sizeof(LONG_PTR));
}

void register_progress_class();
void register_list_view_class();
void register_tree_view_class();
void register_tool_tip_class();

}
