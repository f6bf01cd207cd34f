// The desktop's application manager: "CEAPPMGR <description>" copies the
// programs it names to the connected device and tells the user what went
// wrong, if anything; "--install" records it in the desktop's registry first,
// as installing the connection software does.
#include "platform/core/wtext.h"
#include "platform/desktop/ApplicationManager.h"
#include "platform/entry/winmain.h"

int WinMain(HINSTANCE, HINSTANCE, LPWSTR command_line, int)
{
    std::u16string line = command_line ? std::u16string(command_line, platform::wlen(command_line)) : std::u16string();
    if (line == u"--install")
        return platform::desktop::install_application_manager() ? 0 : 1;
    return platform::desktop::application_manager_main(line);
}
