// A menu entry that opens a sub-menu, filled by its listeners through
// on_menu_init just before it is shown.
#pragma once

#include "skin/MenuMainButton.h"

namespace skinner {

class MenuMainSubMenu : public MenuMainButton {
public:
    using MenuMainButton::MenuMainButton;

    bool has_submenu() const override { return true; }
};

}
