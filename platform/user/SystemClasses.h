// The window classes the layer itself provides (the edit control "EDIT").
// The window layer registers them before it first looks a class up, so
// programs never register them.
#pragma once

namespace platform {

void register_system_classes();
void register_edit_class();

}
