// The setup launcher: no window of its own, only the message when the
// application manager is missing.
#include "desktop/SetupLauncher.h"

#include "platform/core/wtext.h"
#include "platform/entry/winmain.h"

int WinMain(HINSTANCE, HINSTANCE, LPWSTR command_line, int)
{
    return RunSetupLauncher(command_line ? std::u16string(command_line, platform::wlen(command_line)) : std::u16string());
}
