// The menu entries of one form, in order, as the native menu bar or soft
// keys show them; any change asks the form to rebuild its menu.
#pragma once

#include "skin/MenuItem.h"

#include <string>
#include <vector>

namespace skinner {

class Form;

class MenuManager {
public:
    class Item {
    public:
        virtual ~Item() = default;
        virtual MenuItem describe() const = 0;
        virtual bool has_submenu() const = 0;
        // Which soft key shows the item ("#smartphone_ok#", "#smartphone_menu#", "#smartphone_tab#" or other).
        virtual std::u16string tag() const = 0;
        virtual int order() const = 0;
    };

    explicit MenuManager(Form& form)
        : m_form(form)
    {
    }

    void add(Item* item);
    void remove(Item* item);
    bool contains(const Item* item) const;
    void refresh();
    // Lets every item whose command is the menu's fill it, then gives the
    // filler's target to the entries that have none.
    void init_menu(MenuItem& menu);
    const std::vector<Item*>& items() const { return m_items; }
    // Calls f for each item in list order. Listener code run by f may add or
    // remove items (a button shown, hidden or destroyed): the walk goes over a
    // copy and passes over the items removed meanwhile.
    template<class F>
    void for_each_item(F f) const
    {
        std::vector<Item*> items = m_items;
        for (Item* item : items)
            if (contains(item))
                f(*item);
    }

private:
    Form& m_form;
    std::vector<Item*> m_items;
};

}
