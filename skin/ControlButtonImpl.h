// What a skinned button stands for: itself (the default), or a native caption
// button, menu-bar item or soft key that shows it instead. The default draws
// the skin, may take the focus and ignores every notification.
#pragma once

#include "base/Nocopy.h"
#include "skin/MouseEvent.h"
#include "skin/Point.h"

#include <memory>
#include <string>

namespace skinner {

class ControlButtonBase;

class ControlButtonImpl : public liba::Nocopy {
public:
    ControlButtonImpl(ControlButtonBase* button, bool draws_skin, bool focusable)
        : m_button(button)
        , m_draws_skin(draws_skin)
        , m_focusable(focusable)
    {
    }
    virtual ~ControlButtonImpl() = default;

    virtual void set_text(const std::u16string& /*text*/) { }
    virtual void on_show_changed(bool /*visible*/) { }
    virtual void on_enable_changed(bool /*enabled*/) { }
    virtual void set_checked(bool /*checked*/) { }
    // The native action of a click, run before the listener hears of it.
    virtual void on_click(const MouseEvent& /*event*/) { }
    virtual void on_left_down(Point /*p*/, int /*double_click*/) { }
    virtual void on_mouse_move(Point /*p*/) { }
    virtual void on_left_up(Point /*p*/, int /*double_click*/) { }

    ControlButtonBase* button() const { return m_button; }
    // Clear: a native item shows the button, so it is neither painted nor hit.
    bool draws_skin() const { return m_draws_skin; }
    bool focusable() const { return m_focusable; }

private:
    ControlButtonBase* m_button { nullptr };
    bool m_draws_skin { true };
    bool m_focusable { true };
};

// Chooses the implementation of a button (check_box: of a check box) from its
// action and the platform. The native kinds come with the menu bar and the
// soft keys, which install their own factory; until then this one stands.
using ButtonImplFactory = std::unique_ptr<ControlButtonImpl> (*)(ControlButtonBase& button, bool check_box);

// The installed factory (none: the plain one); a button never ends up without an implementation.
std::unique_ptr<ControlButtonImpl> make_button_impl(ControlButtonBase& button, bool check_box);
// Returns the factory that was installed before (none: the plain one).
ButtonImplFactory set_button_impl_factory(ButtonImplFactory factory);
// The plain choice: skinned buttons, borders and corners hidden, no implementation for the system menu.
std::unique_ptr<ControlButtonImpl> plain_button_impl(ControlButtonBase& button, bool check_box);

}
