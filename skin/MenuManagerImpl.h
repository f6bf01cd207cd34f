// The platform menu bar of a form window: the Pocket PC menu bar or the
// Smartphone soft-key bar. The menus register their maker; until then a form
// window gets this one, which has nothing to show and handles nothing.
#pragma once

#include "platform/core/windef.h"

#include <memory>

namespace skinner {

class Form;

class MenuManagerImpl {
public:
    virtual ~MenuManagerImpl() = default;

    // A change of the menus: rebuilt by the update after the current window message.
    virtual void mark_dirty(Form&) { }
    virtual void update(Form&) { }
    // The form was activated; visible tells whether its window shows.
    virtual void set_visible(Form&, bool /*visible*/) { }
    // WM_COMMAND, WM_INITMENUPOPUP and WM_HOTKEY of the form window; clearing
    // pass_on keeps the window's previous procedure from running.
    virtual LRESULT on_command(Form&, WPARAM, LPARAM, bool& /*pass_on*/) { return 0; }
    virtual LRESULT on_init_menu_popup(Form&, WPARAM, LPARAM, bool& /*pass_on*/) { return 0; }
    virtual LRESULT on_hot_key(Form&, WPARAM, LPARAM, bool& /*pass_on*/) { return 0; }

    // form_window is the window the bar belongs to; wm5 tells a platform of major version 5 or more.
    using Maker = std::unique_ptr<MenuManagerImpl> (*)(HWND form_window, bool smartphone, bool wm5);
    static void set_maker(Maker maker);
    static std::unique_ptr<MenuManagerImpl> make(HWND form_window, bool smartphone, bool wm5);
};

}
