// The push button; its implementation follows its "Action" and the platform.
#pragma once

#include "skin/ControlButtonBase.h"

namespace skinner {

class ControlButton : public ControlButtonBase {
public:
    ControlButton(Container* container, const std::u16string& id, int kind = NORMAL);
    ~ControlButton() override;

    void load_properties() override;
};

}
