// The panel that marks the end of the piece: the start panel's layout with the
// soft key "Finish" and the button "btnFinish".
#pragma once

#include "ringtone/PanelStart.h"

class PanelFinish : public PanelStart {
public:
    explicit PanelFinish(skinner::Container* container);
};
