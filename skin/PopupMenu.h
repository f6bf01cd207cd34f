// A menu item shown as a native popup menu: filled entry by entry, then
// tracked until the user chooses or dismisses it.
#pragma once

#include "skin/MenuItem.h"
#include "skin/Point.h"

#include "platform/core/windef.h"

#include <string>
#include <vector>

namespace skinner {

class Control;
class Form;

// Appends the sub-items of item to menu. Each command entry's native id is the
// length of commands before its command is appended (and its target to targets, when given).
void fill_popup_menu(const MenuItem& item, HMENU menu, std::vector<std::u16string>& commands,
                     std::vector<Listener*>* targets);

struct PopupChoice {
    std::u16string command;
    Listener* target { nullptr };
};

// point is in the control's form window; h and v: 0 left/top, 1 centre, 2 right/bottom edge at the point.
// Dismissed: an empty command and no target.
PopupChoice track_popup_menu(Control& control, const MenuItem& item, Point point, int h, int v);
// The same with the point in the form's window.
PopupChoice track_popup_menu(Form& form, const MenuItem& item, Point point, int h, int v);

}
