#include "base/StopWatch.h"

#include "platform/core/threads.h"

namespace liba {

namespace {
const StopWatch g_program_watch;
}

StopWatch::StopWatch()
    : m_start(GetTickCount())
{
}

double StopWatch::elapsed() const
{
    // Unsigned difference, so a wrap between start and now still counts forward.
    DWORD ticks = GetTickCount() - m_start;
    return ticks * 0.001;
}

double seconds_since_start() { return g_program_watch.elapsed(); }

}
