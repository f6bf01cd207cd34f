// The program: its start-up, then the message loop with the main window's accelerators.
#include "vocab/MainWindow.h"
#include "vocab/Resources.h"

#include "platform/entry/winmain.h"
#include "platform/user/accelerators.h"
#include "platform/user/messages.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show)
{
    if (!InitInstance(instance, show))
        return 0;
    HACCEL table = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(kAccelerators));
    MSG msg {};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!TranslateAcceleratorW(msg.hwnd, table, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return static_cast<int>(msg.wParam);
}
