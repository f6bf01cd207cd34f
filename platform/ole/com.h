// COM start-up. There are no COM servers here; the calls keep the per-thread
// count the programs rely on (every CoInitializeEx is matched by a CoUninitialize).
#pragma once

#include "platform/core/types.h"

#define COINIT_MULTITHREADED 0x0u
#define COINIT_APARTMENTTHREADED 0x2u
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106)

// S_OK for the first call on a thread, S_FALSE for further calls in the same
// model, RPC_E_CHANGED_MODE (nothing counted) for a call in the other model.
HRESULT CoInitializeEx(LPVOID reserved, DWORD flags);
void CoUninitialize();

namespace platform {

// How many CoInitializeEx calls of the calling thread are not yet undone.
int com_init_count();

}
