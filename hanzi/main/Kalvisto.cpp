// The program: its start-up, the message loop with the About key, and what a
// run holds open closed at its end.
#include "hanzi/CharDatabase.h"
#include "hanzi/MainWindow.h"

#include "platform/entry/winmain.h"
#include "platform/user/messages.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show)
{
    if (!InitInstance(instance, show))
        return 0;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (TranslateMainAccelerator(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    MainWindowHandle() = nullptr;
    // Nothing of this run is held open for the next start.
    CloseCharDatabase();
    return static_cast<int>(msg.wParam);
}
