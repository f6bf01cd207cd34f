// A button that the OK (done) button of the title bar clicks; the skinned
// button itself is neither drawn nor focused.
#pragma once

#include "skin/ControlButtonImpl.h"
#include "skin/ControlSubclass.h"

namespace skinner {

class ControlButtonImplOKPocket : public ControlButtonImpl, public ControlSubclass {
public:
    explicit ControlButtonImplOKPocket(ControlButtonBase* button);
    ~ControlButtonImplOKPocket() override;

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on) override;
};

}
