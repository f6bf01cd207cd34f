// The controls a container makes itself for the "Auto." entries of its skin.
#pragma once

namespace skinner {

// Makes buttons, frames, pictures and panels the makers of "Auto.Button",
// "Auto.Frame", "Auto.Picture" and "Auto.Panel", and installs the platform's
// menu bars, native buttons and tap-and-hold recognition; the program calls it
// once before its first form.
void register_standard_auto_controls();

}
