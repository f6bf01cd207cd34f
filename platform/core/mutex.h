// Mutexes. A named mutex is one object for the whole device: processes of the
// same device root share it through lock files in the per-user runtime folder,
// so a second program start sees ERROR_ALREADY_EXISTS and waits for the owner.
// A process that ends (or crashes) gives up what it held.
#pragma once

#include "platform/core/types.h"

#ifndef ERROR_NOT_OWNER
#define ERROR_NOT_OWNER 288L
#endif

struct SECURITY_ATTRIBUTES;

// Waited for with WaitForSingleObject and the other waits; re-entrant for the
// owning thread. A name that exists (here or in another process of the device)
// gives a handle to it with ERROR_ALREADY_EXISTS, and initial_owner is ignored.
HANDLE CreateMutexW(SECURITY_ATTRIBUTES* attributes, BOOL initial_owner, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);
