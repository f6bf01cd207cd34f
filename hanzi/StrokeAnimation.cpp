/*
 * Runs one animation body at a time on its own thread and gives it waits that can be cut short.
 * Start, Stop and OnDone belong on one thread, since they change the thread handle without a lock;
 * running and generation are atomic because the worker uses them as well.
 */
#include "hanzi/StrokeAnimation.h"

#include "platform/core/handles.h"
#include "platform/core/sync.h"
#include "platform/core/threads.h"
#include "platform/user/user.h"

namespace {

// The exit code the animation threads end with.
constexpr DWORD kAnimationExitCode = 18;

DWORD AnimationThread(LPVOID parameter)
{
    auto* animation = static_cast<StrokeAnimation*>(parameter);
    animation->body(animation);
    animation->running = 0;
    // The generation is still this run's: Stop raises it only after the join, and Start joins
    // before raising it.
    PostMessageW(animation->notify, animation->doneMessage, animation->generation.load(), 0);
    return kAnimationExitCode;
}

void Join(StrokeAnimation* animation)
{
    if (!animation->thread)
        return;
    WaitForSingleObject(animation->thread, INFINITE);
    CloseHandle(animation->thread);
    animation->thread = nullptr;
}

}

bool StrokeAnimationStart(StrokeAnimation* animation, StrokeAnimationBody body, void* context, HWND notify,
    UINT done_message)
{
    if (animation->running)
        return false;
    Join(animation);
    // A manual-reset event stays set, so a stop that falls between two waits is not lost.
    if (!animation->wake)
        animation->wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(animation->wake);
    animation->body = body;
    animation->context = context;
    animation->notify = notify;
    animation->doneMessage = done_message;
    animation->generation = animation->generation + 1;
    animation->steps = 0;
    animation->running = 1;
    animation->thread = CreateThread(nullptr, 0, AnimationThread, animation, 0, nullptr);
    if (!animation->thread) {
        animation->running = 0;
        return false;
    }
    return true;
}

bool StrokeAnimationWait(StrokeAnimation* animation, DWORD ms)
{
    if (!animation->running)
        return false;
    ++animation->steps;
    WaitForSingleObject(animation->wake, ms);
    return animation->running != 0;
}

bool StrokeAnimationRunning(const StrokeAnimation* animation) { return animation->running != 0; }

void StrokeAnimationStop(StrokeAnimation* animation)
{
    // Cleared before the event is set, so that the woken worker finds it zero; the other way round
    // it could draw on.
    animation->running = 0;
    if (animation->wake)
        SetEvent(animation->wake);
    Join(animation);
    // A done message still queued belongs to the animation that just ended.
    animation->generation = animation->generation + 1;
    if (animation->wake) {
        CloseHandle(animation->wake);
        animation->wake = nullptr;
    }
}

bool StrokeAnimationOnDone(StrokeAnimation* animation, WPARAM generation)
{
    // If Start made the generation 5, a stop makes it 6, and a message still queued with 5 is
    // turned away without joining a newer worker.
    if (generation != animation->generation)
        return false;
    Join(animation);
    return true;
}
