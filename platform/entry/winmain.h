// The entry function a device program defines; the layer's main() calls it.
#pragma once

#include "platform/core/types.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show);
