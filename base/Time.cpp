/*
 * Fills the views of a time from one FILETIME, the calendar fields through a system call.
 */
#include "base/Time.h"

#include "platform/core/systime.h"

namespace os {

Time::Time() { set(FILETIME {}); }

bool Time::set(const FILETIME& ft)
{
    file_time = ft;
    if (!FileTimeToSystemTime(&ft, &system_time))
        return false;
    // The high half counts 4294967296 each: high 1 and low 5 give 4294967301.
    value = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return true;
}

}
