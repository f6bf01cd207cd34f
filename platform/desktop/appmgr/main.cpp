// The desktop's application manager: "CEAPPMGR <description>" copies the
// programs it names to the connected device; "--install" records it in the
// desktop's registry first, as installing the connection software does.
#include "platform/core/wtext.h"
#include "platform/desktop/ApplicationManager.h"
#include "platform/desktop/install.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    platform::desktop::install();
    if (argc == 2 && std::strcmp(argv[1], "--install") == 0)
        return platform::desktop::install_application_manager() ? 0 : 1;
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(platform::from_host_utf8(argv[i]));
    std::vector<std::string> report;
    int code = platform::desktop::run_application_manager(arguments, report);
    for (const auto& line : report)
        std::fprintf(code ? stderr : stdout, "CEAPPMGR: %s\n", line.c_str());
    return code;
}
