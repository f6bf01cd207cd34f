// One-shot timers that call their listener on the UI thread. All of them share
// one system timer of the scheduler's hidden window, set to the nearest due time.
#pragma once

#include "base/Nocopy.h"

#include <memory>

namespace liba {

class Timer : Nocopy {
public:
    class Listener {
    public:
        virtual void on_timer(Timer& timer) = 0;
        virtual ~Listener() = default;
    };

    class Impl;

    explicit Timer(Listener* listener);
    virtual ~Timer();

    // Restarting a running timer drops the old expiry. 0 or fewer seconds calls the
    // listener at the next dispatch of messages, never inside start.
    void start(double seconds);
    // After stop the listener is not called for the stopped run.
    void stop();
    bool is_active() const;

private:
    friend class Impl;

    std::unique_ptr<Impl> m_impl;
    Listener* m_listener { nullptr };
};

}
