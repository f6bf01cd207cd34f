// The named values the skin gives buttons and frames: alignments and the
// action a button stands for. A name selects its entry exactly; an unknown
// or missing name leaves the value as it was.
#pragma once

#include <string_view>

namespace skinner {

enum HAlignment : int { H_LEFT = 0, H_CENTER = 1, H_RIGHT = 2 };
enum VAlignment : int { V_TOP = 0, V_VCENTER = 1, V_BOTTOM = 2 };

enum ButtonAction : int {
    ACTION_NOTHING = 0,
    ACTION_CAPTION = 1,
    ACTION_BORDER_LEFT = 2,
    ACTION_BORDER_RIGHT = 3,
    ACTION_BORDER_BOTTOM = 4,
    ACTION_BORDER_TOP = 5,
    ACTION_CORNER_BOTTOM_LEFT = 6,
    ACTION_CORNER_BOTTOM_RIGHT = 7,
    ACTION_CORNER_TOP_LEFT = 8,
    ACTION_CORNER_TOP_RIGHT = 9,
    ACTION_BUTTON_CLOSE = 10,
    ACTION_BUTTON_MINIMIZE = 11,
    ACTION_BUTTON_MAXIMIZE = 12,
    ACTION_BUTTON_SYSMENU = 13,
    ACTION_BUTTON_OK = 14,
    ACTION_BUTTON_CANCEL = 15,
    ACTION_BUTTON_YES = 16,
    ACTION_BUTTON_NO_MENU = 17,
};

enum class NameTable { H_ALIGNMENT, V_ALIGNMENT, ACTION };

// Sets value to the entry named name and returns true; false (value unchanged) for no entry.
bool select_by_name(NameTable table, std::u16string_view name, int& value);

}
