/*
 * Turns alignment and action names from the skin into numbers by searching one of three fixed
 * lists. The position of a name in its list is the result, so the lists depend on the enum values
 * in the header.
 */
#include "skin/ButtonTables.h"

#include <array>

namespace skinner {

namespace {

constexpr std::array<std::u16string_view, 3> h_names { u"LEFT", u"CENTER", u"RIGHT" };
constexpr std::array<std::u16string_view, 3> v_names { u"TOP", u"VCENTER", u"BOTTOM" };
// Keep the order in step with ButtonAction: u"BUTTON_CLOSE" stands at index 10, which is
// ACTION_BUTTON_CLOSE.
constexpr std::array<std::u16string_view, 18> action_names {
    u"NOTHING", u"CAPTION", u"BORDER_LEFT", u"BORDER_RIGHT", u"BORDER_BOTTOM", u"BORDER_TOP",
    u"CORNER_BOTTOM_LEFT", u"CORNER_BOTTOM_RIGHT", u"CORNER_TOP_LEFT", u"CORNER_TOP_RIGHT", u"BUTTON_CLOSE",
    u"BUTTON_MINIMIZE", u"BUTTON_MAXIMIZE", u"BUTTON_SYSMENU", u"BUTTON_OK", u"BUTTON_CANCEL", u"BUTTON_YES",
    u"BUTTON_NO_MENU",
};

template <std::size_t N>
bool find(const std::array<std::u16string_view, N>& names, std::u16string_view name, int& value)
{
    for (std::size_t i = 0; i < N; ++i) {
        // The comparison is case-sensitive, and value is written on a match alone, so a caller can
        // put its default there beforehand.
        if (names[i] == name) {
            value = int(i);
            return true;
        }
    }
    return false;
}

}

bool select_by_name(NameTable table, std::u16string_view name, int& value)
{
    switch (table) {
    case NameTable::H_ALIGNMENT: return find(h_names, name, value);
    case NameTable::V_ALIGNMENT: return find(v_names, name, value);
    case NameTable::ACTION: return find(action_names, name, value);
    }
    return false;
}

}
