// Installs the standard controls in the window layer.
#include "platform/user/controls/install.h"

#include "platform/user/ControlsSeam.h"
#include "platform/user/controls/controls.h"

namespace {

void register_all()
{
    using namespace platform::controls;
    register_edit_class();
    register_scroll_bar_class();
    register_dialog_class();
    register_button_class();
    register_static_class();
    register_list_box_class();
    register_combo_box_class();
}

}

void platform::controls::install()
{
    // Storing register_all does not run it: the classes are registered when the holder of the seam
    // calls register_classes. Both members are set before the hand-over, so registration and
    // non-client painting arrive together.
    platform::ControlsSeam seam;
    seam.register_classes = register_all;
    seam.paint_non_client = platform::controls::paint_non_client;
    platform::install_controls_seam(seam);
}
