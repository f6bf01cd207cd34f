// A button that is both the left soft key's entry and the title bar's OK button.
#pragma once

#include "skin/ControlButtonImplMenu5Pocket.h"
#include "skin/DoneButtonHook.h"

namespace skinner {

class ControlButtonImplMenu5PocketOK : public ControlButtonImplMenu5Pocket, public DoneButtonHook {
public:
    explicit ControlButtonImplMenu5PocketOK(ControlButtonBase* button);
};

}
