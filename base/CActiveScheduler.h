// The one dispatcher of later work on the UI thread: active objects and the
// one-shot timers built on them complete through message 0x405 to a hidden
// window, whichever loop (main or modal) is running.
#pragma once

#include "base/Nocopy.h"
#include "base/Timer.h"
#include "platform/core/windef.h"

#include <memory>

class CActive;

class CActiveScheduler : liba::Nocopy {
public:
    // The completion message, wParam the object.
    static constexpr UINT kCompletionMessage = 0x405;
    // The longest wait that arms the system timer; a later due time re-arms from here.
    static constexpr int kNothingToWaitFor = 10000000;
    // How long cancel waits for a completion that its object promised before giving up on it.
    static constexpr DWORD kCancelBoundMs = 10000;

    explicit CActiveScheduler(HINSTANCE instance);
    // Fatal while an object is still active.
    ~CActiveScheduler();

    void set_active(CActive* object);
    // Any thread.
    void notify(CActive* object);
    void process_actives(CActive* object);
    void cancel(CActive* object);
    void service_timers();

    // The timer list, for liba::Timer: started timers wait in it until signalled.
    void add_timer(liba::Timer::Impl* timer);
    // True when the timer was still in the list (not yet signalled).
    bool remove_timer(liba::Timer::Impl* timer);

    HWND window() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
