/*
 * Sends each message to the seam if one is set, otherwise to the library's info box.
 */
#include "desktop/Messages.h"

#include "controls/MyMessageBox.h"

namespace {

MessageSeam g_seam;

}

int ShowInstallerMessage(HWND owner, const WCHAR* text)
{
    if (g_seam)
        return g_seam(owner, text);
    return MyMessageBoxShow(owner, text, kMessageBoxInfo);
}

void SetMessageSeam(MessageSeam seam) { g_seam = seam; }
