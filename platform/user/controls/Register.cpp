// Installs the standard controls in the window layer when this library is linked.
#include "platform/user/ControlsSeam.h"
#include "platform/user/controls/controls.h"

// Named by the library's link options, so that the linker always keeps this file.
extern "C" {
int sv_user_controls_linked = 1;
}

namespace {

void register_all()
{
    using namespace platform::controls;
    register_scroll_bar_class();
    register_dialog_class();
    register_button_class();
    register_static_class();
    register_list_box_class();
    register_combo_box_class();
}

const bool installed = [] {
    platform::ControlsSeam seam;
    seam.register_classes = register_all;
    seam.paint_non_client = platform::controls::paint_non_client;
    platform::install_controls_seam(seam);
    return true;
}();

}
