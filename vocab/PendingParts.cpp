// Weak stand-ins for the windows built beside the shell: each says that it
// is not there yet and does not open.
#include "vocab/PendingParts.h"

#include "controls/Host.h"
#include "controls/MyMessageBox.h"

namespace {

int NotThere()
{
    MyMessageBoxShow(GetMainWindow(), u"This window is not part of this build.", kMessageBoxInfo, -1);
    return 0;
}

}

__attribute__((weak)) void ReviewStart(HWND, int) { NotThere(); }
__attribute__((weak)) void ReviewOptionsOpen(HWND) { NotThere(); }
__attribute__((weak)) int GridSearchOpen() { return NotThere(); }
