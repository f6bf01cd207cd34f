/*
 * Changes process-wide state for tests: the registry, and the file size limit with its signal.
 */
#include "platform/testkit/DeviceState.h"

#include "platform/core/files.h"
#include "platform/core/registry.h"

#include <csignal>
#include <filesystem>

#include <sys/resource.h>

namespace testkit {

void reset_registry()
{
    std::error_code ec;
    // The file goes first, or the reload would bring the old entries back.
    std::filesystem::remove(platform::host_path(u"\\Windows\\registry.dat"), ec);
    platform::reload_registry();
}

void with_file_size_limit(std::uint64_t max_bytes, const std::function<void()>& body)
{
    // By default this signal ends the process; ignored, the oversized write fails instead.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit {};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit limit = old_limit;
    // The hard limit stays put, so the old soft limit can be restored without privileges.
    limit.rlim_cur = max_bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    body();
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
}

}
