// A button whose text is the title of its form's window.
#pragma once

#include "skin/ControlButtonImpl.h"

namespace skinner {

class ControlButtonImplCaptionPocket : public ControlButtonImpl {
public:
    explicit ControlButtonImplCaptionPocket(ControlButtonBase* button);

    void set_text(const std::u16string& text) override;
};

}
