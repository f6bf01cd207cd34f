// The trainer's diagnostics: the debug output only (standard error on the host).
#pragma once

#include "platform/core/types.h"

void DebugOutput(const WCHAR* text);
