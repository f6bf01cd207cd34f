// The buttons that close the dialogs skin's forms are the skin's own (auto
// controls). Where the skin does not make one, a test makes it on the skin's
// record, so that the forms' handling is tested and drawn all the same.
#pragma once

#include "skin/ControlButton.h"
#include "skin/Form.h"

#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rtest {

// Null when the form has the button already; the made one goes before the form.
inline std::unique_ptr<skinner::ControlButton> provide_button(skinner::Form& form, const std::u16string& id)
{
    if (form.find_control(id))
        return nullptr;
    return std::make_unique<skinner::ControlButton>(&form, id);
}

// A stylus tap in the middle of the form's control.
inline void tap_control(skinner::Form& form, const std::u16string& id)
{
    skinner::Control* c = form.find_control(id);
    ASSERT_NE(c, nullptr);
    skinner::Point at = c->position() + skinner::Point(c->size().x / 2, c->size().y / 2);
    testkit::tap_window(form.hwnd(), at.x, at.y);
}

}
