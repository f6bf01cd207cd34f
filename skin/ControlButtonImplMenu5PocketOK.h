// A button that is both the left soft key's entry and the title bar's OK button.
#pragma once

#include "skin/ControlButtonImplMenu5Pocket.h"
#include "skin/ControlSubclass.h"

namespace skinner {

class ControlButtonImplMenu5PocketOK : public ControlButtonImplMenu5Pocket, public ControlSubclass {
public:
    explicit ControlButtonImplMenu5PocketOK(ControlButtonBase* button);
    ~ControlButtonImplMenu5PocketOK() override;

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on) override;
};

}
