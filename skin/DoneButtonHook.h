// The title bar's OK (done) button of a form, shown while a button stands for
// it: the OK command of the form's window clicks that button.
#pragma once

#include "skin/ControlSubclass.h"

namespace skinner {

class ControlButtonBase;

class DoneButtonHook : public ControlSubclass {
public:
    explicit DoneButtonHook(ControlButtonBase* button);
    ~DoneButtonHook() override;

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on) override;

private:
    ControlButtonBase* m_button { nullptr };
};

}
