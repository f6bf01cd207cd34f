// An object that waits for something to finish and is told so on the UI thread:
// whoever ends the wait posts the object's completion to the scheduler, whose
// hidden window runs on_complete from whatever message loop is running.
#pragma once

#include <atomic>

class CActiveScheduler;

class CActive {
public:
    // The priority is not kept: completions run in the order of their messages.
    explicit CActive(int priority);
    // Destroying an active object is fatal.
    virtual ~CActive();

    // Runs on the UI thread when the object's completion message is dispatched.
    virtual void on_complete() = 0;
    // Called by cancel: must make sure a completion message is posted or will be.
    virtual void DoCancel() = 0;

    void set_active();
    // Any thread.
    void notify();
    void cancel();
    bool is_active() const { return m_active.load(); }

private:
    friend class CActiveScheduler;

    // Read by workers in notify, so it is atomic.
    std::atomic<bool> m_active { false };
};
