/*
 * Gathers a menu manager's items into two soft keys, sorted by tag. build_ok_key and
 * build_menu_key walk the items and hand the matching ones to collect_item, which adds them to the
 * key. finish_key must run last, since it counts what was collected to choose between a single
 * entry and a labelled menu.
 */
#include "skin/SoftKeys.h"
#include "skin/Listener.h"
#include "skin/Properties.h"

namespace skinner {

namespace {

// A key with one entry is that entry; with more it opens a menu under a label of its own.
void finish_key(MenuItem& key, const Properties& properties, const std::u16string& label_key,
                const std::u16string& label_default)
{
    if (key.sub_items.count() == 0)
        return;
    if (key.sub_items.count() == 1) {
        // The entry lies in key's own sub_items, so it is copied out before key is overwritten.
        MenuItem only = key.sub_items[0];
        key = only;
        return;
    }
    if (key.text.empty())
        key.text = properties.translate(label_key, label_default);
}

}

void collect_item(const MenuManager::Item& item, MenuItem& key, bool nested)
{
    MenuItem m = item.describe();
    if (!item.has_submenu()) {
        key.add(m);
        return;
    }
    // Comes before m is added or its sub_items are read, so that the key is built from m as it
    // stands after this call.
    if (m.target)
        m.target->on_menu_init(m);
    if (nested) {
        key.add(m);
    } else {
        for (int i = 0; i < m.sub_items.count(); ++i)
            key.add(m.sub_items[i]);
        // The first submenu with a text names the key; finish_key's default label applies only
        // when none did.
        if (key.text.empty())
            key.text = m.text;
    }
    if (m.target)
        key.set_target_recursive(m.target);
}

void build_ok_key(const MenuManager& manager, MenuItem& key, const Properties& properties)
{
    manager.for_each_item([&](const MenuManager::Item& item) {
        if (item.tag() == SoftKeyOkTag)
            collect_item(item, key, false);
    });
    finish_key(key, properties, u"menuSoftButtonOk", u"Action");
}

void build_menu_key(const MenuManager& manager, MenuItem& key, const Properties& properties)
{
    // Separate passes fix the order whatever the manager's own: other items first, submenus kept
    // whole, then the entries of SoftKeyMenuTag items, then those of SoftKeyTabTag between
    // separators.
    manager.for_each_item([&](const MenuManager::Item& item) {
        std::u16string tag = item.tag();
        if (tag != SoftKeyOkTag && tag != SoftKeyMenuTag && tag != SoftKeyTabTag)
            collect_item(item, key, true);
    });
    manager.for_each_item([&](const MenuManager::Item& item) {
        if (item.tag() == SoftKeyMenuTag)
            collect_item(item, key, false);
    });
    manager.for_each_item([&](const MenuManager::Item& item) {
        if (item.tag() == SoftKeyTabTag) {
            key.add_separator();
            collect_item(item, key, false);
            key.add_separator();
        }
    });
    finish_key(key, properties, u"menuSoftButtonMenu", u"Menu");
}

}
