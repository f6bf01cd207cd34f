// The desktop's own system folder.
#pragma once

#include "platform/core/types.h"

// "\Windows\System32" of the desktop's file system; the size without the NUL,
// or the size needed when the buffer is too small.
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
