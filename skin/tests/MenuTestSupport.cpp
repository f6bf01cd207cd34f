/*
 * Turns menu templates into one line of text that tests can compare, and supplies a sub-menu that
 * adds its fixed entries whenever its init hook runs.
 */
#include "skin/tests/MenuTestSupport.h"

#include "platform/core/wtext.h"

namespace skintest {

std::string show_menu(const std::vector<platform::MenuTemplateItem>& items)
{
    std::string out;
    for (const auto& i : items) {
        if (!out.empty())
            out += " ";
        // A separator shows no text, id or marks, whatever else the item carries.
        if (i.flags & MF_SEPARATOR) {
            out += "-";
            continue;
        }
        // Marks follow the id in a fixed order: a greyed, checked A with id 5 and child B with id
        // 6 gives A#5!*{B#6}.
        out += platform::to_host_utf8(i.text) + "#" + std::to_string(i.id);
        if (i.flags & MF_GRAYED)
            out += "!";
        if (i.flags & MF_CHECKED)
            out += "*";
        if (!i.items.empty())
            out += "{" + show_menu(i.items) + "}";
    }
    return out;
}

FillingSubMenu::FillingSubMenu(skinner::Container* c, const std::u16string& id, const std::u16string& text, int z,
                               const std::u16string& tag, std::vector<std::u16string> entries)
    : MenuMainSubMenu(c, id, text, z, tag)
    , m_entries(std::move(entries))
{
}

void FillingSubMenu::on_menu_init(skinner::MenuItem& item)
{
    ++inits;
    for (const auto& e : m_entries)
        item.add(skinner::MenuItem(e, e));
}

}
