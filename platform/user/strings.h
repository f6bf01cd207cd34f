// String resources: the layer's own tables (platform::register_string_resource),
// as menus are. A null module stands for the running program.
#pragma once

#include "platform/core/types.h"

#include <string>

// Copies the string into the buffer (cut to max - 1 units and terminated) and
// returns its length; 0 for a string the table lacks. With max 0 the buffer
// receives a pointer to the read-only text itself.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int max);

namespace platform {

void register_string_resource(HINSTANCE module, UINT id, std::u16string text);
// The whole text, or nothing for an id the table lacks.
const std::u16string* find_string_resource(HINSTANCE module, UINT id);

}
