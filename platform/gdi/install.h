// Puts the drawing layer into the window layer (platform/user/DrawingSeam.h):
// from then on windows have device contexts that draw into the screen. The
// program entry and the test main call it before any window is made.
#pragma once

namespace gdi {

void install();

}
