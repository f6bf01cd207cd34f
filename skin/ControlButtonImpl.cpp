#include "skin/ControlButtonImpl.h"

#include "skin/ButtonTables.h"
#include "skin/ControlButtonBase.h"
#include "skin/PlatformQueries.h"

namespace skinner {

namespace {

ButtonImplFactory installed_factory = nullptr;

std::unique_ptr<ControlButtonImpl> impl(ControlButtonBase& button, bool draws_skin, bool focusable)
{
    return std::make_unique<ControlButtonImpl>(&button, draws_skin, focusable);
}

}

std::unique_ptr<ControlButtonImpl> plain_button_impl(ControlButtonBase& button, bool check_box)
{
    bool smartphone = static_capability_is_smartphone();
    int action = button.action();
    if (check_box) {
        // The soft-key menu entry that a Smartphone check box becomes is not drawn on the form.
        bool on_form = !smartphone || action == ACTION_BUTTON_NO_MENU;
        return impl(button, true, on_form);
    }
    switch (action) {
    case ACTION_BORDER_LEFT:
    case ACTION_BORDER_RIGHT:
    case ACTION_BORDER_BOTTOM:
    case ACTION_BORDER_TOP:
    case ACTION_CORNER_BOTTOM_LEFT:
    case ACTION_CORNER_BOTTOM_RIGHT:
    case ACTION_CORNER_TOP_LEFT:
    case ACTION_CORNER_TOP_RIGHT: return impl(button, false, false);
    case ACTION_BUTTON_MINIMIZE:
    case ACTION_BUTTON_MAXIMIZE:
        if (smartphone)
            return impl(button, false, false);
        return impl(button, true, true);
    case ACTION_BUTTON_SYSMENU: return nullptr;
    case ACTION_NOTHING:
        // On a Smartphone a focusable normal button goes into the soft-key menu; the others take no focus.
        return impl(button, true, !smartphone);
    default: return impl(button, true, true);
    }
}

std::unique_ptr<ControlButtonImpl> make_button_impl(ControlButtonBase& button, bool check_box)
{
    std::unique_ptr<ControlButtonImpl> made
        = installed_factory ? installed_factory(button, check_box) : plain_button_impl(button, check_box);
    // No implementation (the system menu button, or none could be made): an inert
    // one, so the button is neither painted, hit nor focused.
    if (!made)
        made = impl(button, false, false);
    return made;
}

ButtonImplFactory set_button_impl_factory(ButtonImplFactory factory)
{
    ButtonImplFactory old = installed_factory;
    installed_factory = factory;
    return old;
}

}
