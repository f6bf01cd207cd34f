/*
 * Edits menu trees in place: a separator is a flag on the entry before it, and targets spread
 * downwards.
 */
#include "skin/MenuItem.h"

namespace skinner {

MenuItem::MenuItem(const std::u16string& command_, const std::u16string& text_)
    : command(command_)
    , text(text_)
{
}

void MenuItem::add_separator()
{
    // Without entries there is nothing to mark, so a leading separator is dropped.
    if (sub_items.count() > 0)
        sub_items[sub_items.count() - 1].separator_after = true;
}

void MenuItem::set_target_recursive(Listener* listener)
{
    if (!target)
        target = listener;
    for (int i = 0; i < sub_items.count(); ++i)
        sub_items[i].set_target_recursive(listener);
}

}
