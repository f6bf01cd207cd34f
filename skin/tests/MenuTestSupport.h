// Shared by the menu tests: popups as text, and a sub-menu that fills its
// entries on each opening.
#pragma once

#include "skin/MenuItem.h"
#include "skin/MenuMainSubMenu.h"

#include "platform/user/menus.h"

#include <string>
#include <vector>

namespace skintest {

// "text#id" per entry, "!" for greyed, "*" for checked, "-" for a separator,
// a popup's entries in braces.
std::string show_menu(const std::vector<platform::MenuTemplateItem>& items);

// A sub-menu whose entries are given up front; it fills them on each opening.
class FillingSubMenu : public skinner::MenuMainSubMenu {
public:
    FillingSubMenu(skinner::Container* c, const std::u16string& id, const std::u16string& text, int z,
                   const std::u16string& tag, std::vector<std::u16string> entries);
    void on_menu_init(skinner::MenuItem& item) override;

    int inits { 0 };

private:
    std::vector<std::u16string> m_entries;
};

}
