// The one place where the window layer reaches the standard controls: they
// live in a library of their own above the drawing layer
// (platform/user/controls), installed by the program entry or the test main
// (platform/user/controls/install.h). The window layer registers their
// classes with its own system classes and asks them to draw the non-client area.
#pragma once

#include "platform/core/windef.h"

namespace platform {

struct NonClientLayout;

struct ControlsSeam {
    // Registers the classes of the standard controls and the dialog class.
    void (*register_classes)() { nullptr };
    // Draws the caption, close box, border and scroll bars into the window's whole-window context.
    void (*paint_non_client)(HDC dc, const NonClientLayout& layout) { nullptr };
};

void install_controls_seam(const ControlsSeam& seam);
const ControlsSeam& controls_seam();

}
