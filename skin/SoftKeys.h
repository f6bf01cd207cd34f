// The two soft keys composed from a form's menu items: the left ("OK") key
// from the items tagged "#smartphone_ok#", the right ("Menu") key from the rest.
#pragma once

#include "skin/MenuItem.h"
#include "skin/MenuManager.h"

namespace skinner {

class Properties;

// The tags that place a menu item: the left key, merged into the right key's
// menu, merged between separators; any other tag is one entry of the right key's menu.
inline constexpr char16_t SoftKeyOkTag[] = u"#smartphone_ok#";
inline constexpr char16_t SoftKeyMenuTag[] = u"#smartphone_menu#";
inline constexpr char16_t SoftKeyTabTag[] = u"#smartphone_tab#";

// key is a placeholder (empty text, no target) that these fill. Labels that
// the composition supplies come from the language table of properties.
void build_ok_key(const MenuManager& manager, MenuItem& key, const Properties& properties);
void build_menu_key(const MenuManager& manager, MenuItem& key, const Properties& properties);
// One item into the key: a sub-menu as one entry (nested) or merged into it.
void collect_item(const MenuManager::Item& item, MenuItem& key, bool nested);

}
