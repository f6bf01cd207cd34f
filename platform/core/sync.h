// Critical sections, events, waits and interlocked operations.
#pragma once

#include "platform/core/Waitable.h"
#include "platform/core/types.h"

#include <cstdint>

struct SECURITY_ATTRIBUTES;

namespace platform {
class RecursiveLock;
}

// Re-entrant lock local to the process. Holds our own lock object, made by
// InitializeCriticalSection and freed by DeleteCriticalSection.
struct CRITICAL_SECTION {
    platform::RecursiveLock* lock { nullptr };
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// A name opens the living event of that name (ERROR_ALREADY_EXISTS is then
// set and the flags are ignored); a name held by another kind of object fails
// with ERROR_INVALID_HANDLE.
HANDLE CreateEventW(SECURITY_ATTRIBUTES* attributes, BOOL manual_reset, BOOL initial_state, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the threads waiting at this moment (one of them for an auto-reset
// event) and leaves the event non-signalled.
BOOL PulseEvent(HANDLE event);

// Time-outs are milliseconds on the one clock (INFINITE waits for ever).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds);

LONG InterlockedIncrement(LONG volatile* target);
LONG InterlockedDecrement(LONG volatile* target);
LONG InterlockedExchange(LONG volatile* target, LONG value);
LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand);

namespace platform {

// Collects the waitable objects behind the handles; false (last error set)
// when a handle is not a waitable object.
bool lookup_waitables(DWORD count, const HANDLE* handles, std::vector<std::shared_ptr<Waitable>>& out);

}
