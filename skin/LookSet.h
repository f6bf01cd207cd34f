// The four state looks of a pressable control: Normal, Pressed, Highlighted,
// Disabled; the last three take what the skin leaves out from Normal.
#pragma once

#include "skin/Look.h"

#include <string>

namespace skinner {

class Control;

struct LookSet {
    // Reads prefix + "Normal", "Pressed", "Highlighted", "Disabled" of the control.
    void load(const Control& control, const std::u16string& prefix);

    Look normal;
    Look pressed;
    Look highlighted;
    Look disabled;
};

// One look: the picture, font and colour properties of that name, each with its own default.
Look load_look(const Control& control, const std::u16string& name, const Look& defaults);

}
