// A button that the OK (done) button of the title bar clicks; the skinned
// button itself is neither drawn nor focused.
#pragma once

#include "skin/ControlButtonImpl.h"
#include "skin/DoneButtonHook.h"

namespace skinner {

class ControlButtonImplOKPocket : public ControlButtonImpl, public DoneButtonHook {
public:
    explicit ControlButtonImplOKPocket(ControlButtonBase* button);
};

}
