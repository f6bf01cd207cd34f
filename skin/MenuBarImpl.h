// The platform menu bar of a form window: the Pocket PC menu bar or the
// Smartphone soft-key bar. The menus register their maker; until then a form
// window gets this one, which has nothing to show and handles nothing.
#pragma once

#include "platform/core/windef.h"

#include <memory>

namespace skinner {

class Form;

class MenuBarImpl {
public:
    virtual ~MenuBarImpl() = default;

    // A change of the menus: rebuilt once the current window message is done.
    virtual void mark_rebuild() { }
    virtual void apply_pending_rebuild(Form&) { }
    virtual void show(bool /*visible*/) { }
    // WM_COMMAND, WM_INITMENUPOPUP and WM_HOTKEY of the form window; clearing
    // pass_on keeps the window's previous procedure from running.
    virtual LRESULT on_command(Form&, WPARAM, LPARAM, bool& /*pass_on*/) { return 0; }
    virtual LRESULT on_init_menu_popup(Form&, WPARAM, LPARAM, bool& /*pass_on*/) { return 0; }
    virtual LRESULT on_hot_key(Form&, WPARAM, LPARAM, bool& /*pass_on*/) { return 0; }

    // form_window is the window the bar belongs to; wm5 tells a platform of major version 5 or more.
    using Maker = std::unique_ptr<MenuBarImpl> (*)(HWND form_window, bool smartphone, bool wm5);
    static void set_maker(Maker maker);
    static std::unique_ptr<MenuBarImpl> make(HWND form_window, bool smartphone, bool wm5);
};

}
