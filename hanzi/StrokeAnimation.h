// A stroke animation on a worker thread of its own. The worker draws into a
// window's memory bitmap and waits between steps; stopping clears the running
// flag, wakes the wait and joins the thread, so nothing draws once
// StrokeAnimationStop returns and no worker outlives its window. The worker
// never touches controls: at its end it posts the done message (wParam the
// animation's generation) for the user-interface thread to release its button.
#pragma once

#include "platform/core/windef.h"

#include <atomic>

struct StrokeAnimation;
using StrokeAnimationBody = void (*)(StrokeAnimation* animation);

struct StrokeAnimation {
    HANDLE thread;
    HANDLE wake;
    std::atomic<int> running;
    std::atomic<WPARAM> generation;
    // Waits begun by the worker, so that a test can meet it at a step.
    std::atomic<int> steps;
    StrokeAnimationBody body;
    void* context;
    HWND notify;
    UINT doneMessage;
};

// False when an animation still runs or the thread cannot start.
bool StrokeAnimationStart(StrokeAnimation* animation, StrokeAnimationBody body, void* context, HWND notify,
    UINT done_message);
// In the worker: waits ms on the one clock; false when asked to stop.
bool StrokeAnimationWait(StrokeAnimation* animation, DWORD ms);
bool StrokeAnimationRunning(const StrokeAnimation* animation);
// On the user-interface thread: stops a running animation and joins its worker.
void StrokeAnimationStop(StrokeAnimation* animation);
// On the user-interface thread, for the done message: true when it is the
// current animation's (its finished worker is joined), false for a stale one.
bool StrokeAnimationOnDone(StrokeAnimation* animation, WPARAM generation);
