// A button that a soft-key menu entry stands for, placed by its tag; the
// skinned button is neither drawn nor focused.
#pragma once

#include "skin/ControlButtonImplMenu5Pocket.h"

namespace skinner {

class ControlButtonImplMenuSmartphone : public ControlButtonImplMenu5Pocket {
public:
    ControlButtonImplMenuSmartphone(ControlButtonBase* button, const std::u16string& tag)
        : ControlButtonImplMenu5Pocket(button, tag, false, false)
    {
    }
};

}
