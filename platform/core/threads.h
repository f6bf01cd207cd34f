// Threads, their priorities, sleeping and the tick count.
#pragma once

#include "platform/core/types.h"

// Priority levels of the device: 0 is the most urgent, 7 the idle level.
#define THREAD_PRIORITY_TIME_CRITICAL 0
#define THREAD_PRIORITY_HIGHEST 1
#define THREAD_PRIORITY_ABOVE_NORMAL 2
#define THREAD_PRIORITY_NORMAL 3
#define THREAD_PRIORITY_BELOW_NORMAL 4
#define THREAD_PRIORITY_LOWEST 5
#define THREAD_PRIORITY_ABOVE_IDLE 6
#define THREAD_PRIORITY_IDLE 7
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

#define STILL_ACTIVE 259u
#define CREATE_SUSPENDED 0x00000004u

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

// The returned handle is a waitable object, signalled when the thread has ended.
// The thread runs at once; CREATE_SUSPENDED is not offered.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, size_t stack_size, LPTHREAD_START_ROUTINE start, LPVOID parameter,
    DWORD flags, LPDWORD thread_id);
// Ids are small numbers given in order of first use; 0 is never an id.
DWORD GetCurrentThreadId();
// A pseudo-handle that stands for the calling thread in the calls below; it needs no closing.
HANDLE GetCurrentThread();
// The level is recorded (the host scheduler is not changed); 0..7 are accepted.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// STILL_ACTIVE while the thread runs, then the start routine's result.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code);

// Ends the program with the code, as std::exit does (the layer's host stops first).
[[noreturn]] void ExitProcess(UINT exit_code);

// Waits on the one clock; Sleep(0) gives up the rest of the time slice.
void Sleep(DWORD milliseconds);
// Milliseconds of the one clock, the low 32 bits (wraps after about 49.7 days).
DWORD GetTickCount();
