// What the skin engine asks of the platform: the kind of device, the screen
// size and the part of the screen a form may use.
#pragma once

#include "skin/Point.h"

namespace skinner {

// True on a Smartphone (no touch screen), false on a Pocket PC; asked once.
bool static_capability_is_smartphone();
// Asks the platform again (the test host switches device profiles at run time).
void forget_static_capabilities();

// The screen's width and height in pixels.
Point get_screen_size();

struct WorkArea {
    Point origin;
    Point size;
};

// The area forms may use on a screen of that size, without an input panel:
// below the title or task bar, above the soft-key or menu bar of the same height.
WorkArea work_area_for(Point screen, bool smartphone);

}
