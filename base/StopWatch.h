// Seconds since a start point, on the system tick count.
#pragma once

#include "platform/core/types.h"

namespace liba {

class StopWatch {
public:
    StopWatch();

    // Right across one wrap of the 32-bit tick count (about 49.7 days).
    double elapsed() const;

private:
    DWORD m_start { 0 };
};

// elapsed() of the program's stopwatch, started while static objects are made.
double seconds_since_start();

}
