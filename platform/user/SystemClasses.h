// The window classes the layer itself provides: the standard controls, the
// edit control and the dialog class, once they are installed
// (platform/user/controls/install.h). The window layer registers them before
// it first looks a class up, so programs never register them. The layer's own
// windows (boxes, menus, bars) register their classes when first needed.
#pragma once

#include "platform/user/messages.h"

namespace platform {

void register_system_classes();
// Registers a class of the layer's own windows unless it exists already.
void register_layer_class(LPCWSTR name, WNDPROC procedure, UINT style = 0, int window_extra = 0);

}
