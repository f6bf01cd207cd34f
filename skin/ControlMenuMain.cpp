/*
 * Ties the form's main menu registration to this control's lifetime: the constructor registers it,
 * the destructor withdraws it.
 */
#include "skin/ControlMenuMain.h"
#include "skin/Form.h"

namespace skinner {

ControlMenuMain::ControlMenuMain(Container* container, const std::u16string& id, int kind)
    : Control(container, id, kind)
{
    set_want_focus(false);
    form().register_menu_main(this);
}

ControlMenuMain::~ControlMenuMain() { form().unregister_menu_main(this); }

}
