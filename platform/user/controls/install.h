// Puts the standard controls, the edit control and the dialog class into the
// window layer (platform/user/ControlsSeam.h): their classes exist from then
// on. The program entry and the test main call it before any window is made.
#pragma once

namespace platform::controls {

void install();

}
