// Puts the desktop's side of the layer in place: the remote API "rapi.dll"
// (unless HANDHELD_REMOTE_API=missing) and the application manager's program
// for the launcher. The desktop programs' entry and the test main call it.
#pragma once

namespace platform::desktop {

void install();

}
