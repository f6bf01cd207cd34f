// Puts the one clock under the test's hand for its lifetime: time moves only
// through testkit::advance (or host::advance_clock).
#pragma once

#include "platform/host/Clock.h"

namespace testkit {

class TestClock {
public:
    TestClock()
        : m_was_manual(host::clock_is_manual())
    {
        host::set_manual_clock(true);
    }
    ~TestClock() { host::set_manual_clock(m_was_manual); }

    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

private:
    bool m_was_manual { false };
};

}
