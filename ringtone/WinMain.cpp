#include "platform/entry/winmain.h"

int WinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    return 0;
}
