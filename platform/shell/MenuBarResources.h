// The menu-bar templates of the layer's tables (what SHCreateMenuBar builds from).
#pragma once

#include "platform/shell/menubar.h"

namespace platform {

std::optional<MenuBarTemplate> find_menu_bar_resource(HINSTANCE module, UINT id);

}
