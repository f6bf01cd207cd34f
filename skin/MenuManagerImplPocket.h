// The Pocket PC menu bar of a form window: one button per menu item (tool-bar
// mode, before version 5) or the two soft keys (version 5 and later), made
// from a template of the program's resources and filled from the form's menu.
#pragma once

#include "skin/MenuManagerImpl.h"

#include "platform/shell/menubar.h"

#include <string>
#include <vector>

namespace skinner {

class Listener;
class MenuItem;

class MenuManagerImplPocket : public MenuManagerImpl {
public:
    explicit MenuManagerImplPocket(bool soft_keys);
    ~MenuManagerImplPocket() override;

    void mark_dirty(Form&) override { m_dirty = true; }
    void set_visible(Form& form, bool visible) override;
    LRESULT on_command(Form& form, WPARAM wparam, LPARAM lparam, bool& pass_on) override;
    LRESULT on_init_menu_popup(Form& form, WPARAM wparam, LPARAM lparam, bool& pass_on) override;

    void update(Form& form) override;
    void build(Form& form);

    HWND bar() const { return m_info.hwndMB; }
    UINT template_id() const { return m_info.nToolBarId; }
    int base_count() const { return m_base_count; }
    const std::vector<std::u16string>& commands() const { return m_commands; }
    // Template ids a new bar of the mode can still take (tests).
    static int free_template_ids(bool soft_keys);
    // The module whose templates the bars are made from; none: the program's.
    static void set_resource_module(HINSTANCE module);

private:
    void reset();
    void add_button(const MenuItem& item, bool with_submenu, bool last, int& counter);

    SHMENUBARINFO m_info {};
    std::vector<std::u16string> m_commands;
    std::vector<Listener*> m_targets;
    int m_base_count { 0 };
    int m_first_image { -1 };
    int m_image_count { 0 };
    bool m_soft_keys { false };
    bool m_dirty { false };
    bool m_building { false };
    // The drop-down menus of the bar's buttons, which the bar does not own.
    std::vector<HMENU> m_popups;
};

}
