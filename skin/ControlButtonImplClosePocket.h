// A skinned button whose click closes its form.
#pragma once

#include "skin/ControlButtonImpl.h"

namespace skinner {

class ControlButtonImplClosePocket : public ControlButtonImpl {
public:
    explicit ControlButtonImplClosePocket(ControlButtonBase* button)
        : ControlButtonImpl(button, true, true)
    {
    }

    void on_click(const MouseEvent& event) override;
};

}
