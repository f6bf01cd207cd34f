// The program: the application object and the entry the layer's main() calls.
#include "platform/entry/winmain.h"
#include "platform/mfc/CWinApp.h"
#include "weather/NubaroApp.h"

CNubaroApp theApp;

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show)
{
    return AfxWinMain(instance, previous, command_line, show);
}
