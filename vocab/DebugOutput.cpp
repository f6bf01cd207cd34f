#include "vocab/DebugOutput.h"

#include "platform/core/wtext.h"

#include <cstdio>
#include <cstdlib>

void DebugOutput(const WCHAR* text)
{
    // Quiet unless asked for, so the tests' output stays readable.
    if (!std::getenv("SV_DEBUG_OUTPUT"))
        return;
    std::fputs(platform::to_host_utf8(text).c_str(), stderr);
}
