#include "skin/ControlButton.h"

namespace skinner {

ControlButton::ControlButton(Container* container, const std::u16string& id, int kind)
    : ControlButtonBase(container, id, kind)
{
    remake_impl(false);
    // A button whose implementation is not focusable gives the focus away.
    set_want_focus(Control::wants_focus());
}

ControlButton::~ControlButton() = default;

void ControlButton::load_properties()
{
    ControlButtonBase::load_properties();
    remake_impl(false);
    set_want_focus(Control::wants_focus());
}

}
