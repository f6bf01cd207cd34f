// A point in time as the file system gives it, in three views kept side by
// side: calendar fields, the file time and the same as one 64-bit number.
#pragma once

#include "platform/core/types.h"

#include <cstdint>

namespace os {

class Time {
public:
    // File time 0.
    Time();
    // False when the system refuses the value (the calendar view is then kept).
    bool set(const FILETIME& file_time);

    SYSTEMTIME system_time {};
    FILETIME file_time {};
    std::uint64_t value { 0 };
};

}
