// A button whose text is the form window's title, which the shell's title bar shows.
#pragma once

#include "skin/ControlButtonImpl.h"

namespace skinner {

class ControlButtonImplCaptionSmartphone : public ControlButtonImpl {
public:
    explicit ControlButtonImplCaptionSmartphone(ControlButtonBase* button);

    void set_text(const std::u16string& text) override;
};

}
