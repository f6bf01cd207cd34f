/*
 * Keeps a form's menu entries sorted and unowned, asks for a new menu after each change, and lets
 * listeners fill a menu that is about to open.
 */
#include "skin/MenuManager.h"
#include "skin/Form.h"
#include "skin/Listener.h"

#include <algorithm>

namespace skinner {

void MenuManager::add(Item* item)
{
    m_items.push_back(item);
    // The sort is stable, so entries of equal order stay as they were added. Duplicates are not
    // filtered here; callers ask contains first.
    std::stable_sort(m_items.begin(), m_items.end(), [](const Item* a, const Item* b) { return a->order() < b->order(); });
    refresh();
}

void MenuManager::remove(Item* item)
{
    m_items.erase(std::remove(m_items.begin(), m_items.end(), item), m_items.end());
    refresh();
}

bool MenuManager::contains(const Item* item) const { return std::find(m_items.begin(), m_items.end(), item) != m_items.end(); }

void MenuManager::refresh() { m_form.refresh_menu(); }

void MenuManager::init_menu(MenuItem& menu)
{
    for_each_item([&](Item& item) {
        MenuItem d = item.describe();
        if (d.command != menu.command || !d.target)
            return;
        d.target->on_menu_init(menu);
        menu.set_target_recursive(d.target);
    });
}

}
