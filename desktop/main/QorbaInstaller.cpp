// The dictionary installer: the host services of the control library, then
// the window.
#include "desktop/Installer.h"

#include "platform/entry/winmain.h"

namespace {

HINSTANCE g_instance;

}

HINSTANCE GetAppInstance() { return g_instance; }
HWND GetMainWindow() { return InstallerWindow(); }
int GetOption(int slot) { return slot == -1 ? -1 : 0; }
void SetOption(int, int) { }

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    g_instance = instance;
    InitProgramFolder();
    return InstallerMain(instance);
}
