// The viewer places its controls in pixels of a 1x screen (240 across); on a
// screen of twice that the layer's faces and controls are twice as big, and so
// are the places and gaps between them.
#pragma once

#include "platform/user/system.h"

inline int Scaled(int pixels) { return pixels * platform::screen_scale(); }
