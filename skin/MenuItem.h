// One entry of a form's menu, or a whole menu (its sub-items are the
// entries). A plain value, made anew for each rebuild and each popup.
#pragma once

#include "skin/VBCollection.h"

#include <string>

namespace skinner {

class Listener;

class MenuItem {
public:
    MenuItem(const std::u16string& command, const std::u16string& text);

    void add(const MenuItem& item) { sub_items.add(item); }
    // Marks the current last entry as followed by a separator.
    void add_separator();
    void set_target(Listener* listener) { target = listener; }
    // Fills in the listener wherever a target is missing, at every depth.
    void set_target_recursive(Listener* listener);

    VBCollection<MenuItem> sub_items;
    std::u16string command;
    Listener* target { nullptr };
    std::u16string text;
    std::u16string shortcut;
    bool enabled { true };
    bool separator_after { false };
    bool checked { false };
    int image { -1 };
};

}
