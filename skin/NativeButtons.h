// The native-button factory: what a skinned button becomes, by its "Action"
// and the platform (caption, close, title-bar OK, menu or soft-key entry).
#pragma once

#include "skin/ControlButtonImpl.h"

namespace skinner {

std::unique_ptr<ControlButtonImpl> create_button_impl(ControlButtonBase& button, bool check_box);

}
