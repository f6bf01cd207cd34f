// The libraries of the layer a program uses, put into the window layer before
// its WinMain runs: one definition for device programs (DeviceLayer.cpp), one
// for desktop programs (DesktopLayer.cpp), as the program's entry library says.
#pragma once

namespace platform {

void install_layer();

}
