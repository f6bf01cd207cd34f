/*
 * Marks a running copy by the mere existence of a named mutex, which is created unowned and never
 * waited on; the handle kept in g_runningName holds the name until it is released.
 */
#include "controls/RunningCopy.h"

#include "platform/core/handles.h"
#include "platform/core/mutex.h"

namespace {

HANDLE g_runningName;

}

bool HoldRunningName(const WCHAR* class_name, const WCHAR* title)
{
    platform::HandleGuard name(CreateMutexW(nullptr, FALSE, class_name));
    // CreateMutexW still returns a handle when the name exists, so only the last error tells the
    // two cases apart.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // With no window found, the start goes on and keeps its own handle to the same name.
        if (HWND running = FindWindowW(class_name, title)) {
            // The lowest bit asks for the copy's pop-ups too.
            SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(running) | 1));
            return false;
        }
    }
    ReleaseRunningName();
    g_runningName = name.release();
    return true;
}

void ReleaseRunningName()
{
    if (g_runningName)
        CloseHandle(g_runningName);
    g_runningName = nullptr;
}
