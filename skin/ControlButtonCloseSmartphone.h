// The right soft key's entry that closes the form.
#pragma once

#include "skin/ControlButtonImplMenuSmartphone.h"

namespace skinner {

class ControlButtonCloseSmartphone : public ControlButtonImplMenuSmartphone {
public:
    explicit ControlButtonCloseSmartphone(ControlButtonBase* button)
        : ControlButtonImplMenuSmartphone(button, u"")
    {
    }

    void on_click(const MouseEvent& event) override;
};

}
