/*
 * Turns a tree of menu items into a native popup menu and reports which command the user chose.
 * Native ids are indices into the commands and targets lists that are filled along with the menu,
 * so the id returned by tracking leads straight back to the item.
 */
#include "skin/PopupMenu.h"
#include "skin/Control.h"
#include "skin/Form.h"

#include "platform/user/menus.h"
#include "platform/user/windows.h"

namespace skinner {

void fill_popup_menu(const MenuItem& item, HMENU menu, std::vector<std::u16string>& commands,
                     std::vector<Listener*>* targets)
{
    int count = item.sub_items.count();
    for (int i = 0; i < count; ++i) {
        const MenuItem& s = item.sub_items[i];
        UINT flags = (s.checked ? MF_CHECKED : 0u) | (s.enabled ? 0u : MF_GRAYED);
        std::u16string label = s.text;
        if (!s.shortcut.empty())
            label += u"\t" + s.shortcut;
        // Only items without sub-items get an id. If commands starts with one element, a plain
        // item, a submenu of two and another plain item get the ids 1, 2 and 3, and 4. The
        // submenu's own command is not recorded.
        if (s.sub_items.count() == 0) {
            AppendMenuW(menu, MF_STRING | flags, commands.size(), label.c_str());
            commands.push_back(s.command);
            // Kept in step with commands, so both lists must have the same length on entry.
            if (targets)
                targets->push_back(s.target);
        } else {
            HMENU sub = CreatePopupMenu();
            fill_popup_menu(s, sub, commands, targets);
            AppendMenuW(menu, MF_POPUP | flags, reinterpret_cast<UINT_PTR>(sub), label.c_str());
        }
        // A separator closing a menu is never shown.
        if (s.separator_after && i + 1 < count)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    }
}

PopupChoice track_popup_menu(Control& control, const MenuItem& item, Point point, int h, int v)
{
    return track_popup_menu(control.form(), item, point, h, v);
}

PopupChoice track_popup_menu(Form& form, const MenuItem& item, Point point, int h, int v)
{
    // Id 0 is the dismissal.
    std::vector<std::u16string> commands(1);
    std::vector<Listener*> targets(1, nullptr);
    HMENU menu = CreatePopupMenu();
    fill_popup_menu(item, menu, commands, &targets);

    static const UINT h_flags[] = { TPM_LEFTALIGN, TPM_CENTERALIGN, TPM_RIGHTALIGN };
    static const UINT v_flags[] = { TPM_TOPALIGN, TPM_VCENTERALIGN, TPM_BOTTOMALIGN };
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message. An
    // alignment outside 0 to 2 falls back to left or top.
    UINT flags = TPM_RETURNCMD | TPM_LEFTBUTTON | h_flags[(h >= 0 && h <= 2) ? h : 0] | v_flags[(v >= 0 && v <= 2) ? v : 0];
    HWND window = form.hwnd();
    POINT p { point.x, point.y };
    ClientToScreen(window, &p);
    UINT chosen = static_cast<UINT>(TrackPopupMenuEx(menu, flags, p.x, p.y, window, nullptr));
    // Destroying a menu also destroys the submenus attached to it.
    DestroyMenu(menu);

    PopupChoice choice;
    if (chosen > 0 && chosen < commands.size()) {
        choice.command = commands[chosen];
        choice.target = targets[chosen];
    }
    return choice;
}

}
