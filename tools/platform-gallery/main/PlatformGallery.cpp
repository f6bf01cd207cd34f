// The platform gallery program: its window run by a loop that gives the
// keyboard of the page shown its dialog meaning.
#include "tools/platform-gallery/Gallery.h"

#include "platform/entry/winmain.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/messages.h"

int WinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    HWND gallery = make_gallery();
    if (!gallery)
        return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        HWND page = gallery_page(gallery);
        if (page && IsDialogMessageW(page, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
