// Weak stand-ins for the parts built beside the shell: each window says that
// it is not there yet and does not open; the sound mixer stays silent.
#include "vocab/PendingParts.h"

#include "controls/Host.h"
#include "controls/MyMessageBox.h"
#include "vocab/WordSound.h"

namespace {

int NotThere()
{
    MyMessageBoxShow(GetMainWindow(), u"This window is not part of this build.", kMessageBoxInfo, -1);
    return 0;
}

}

__attribute__((weak)) void ReviewStart(HWND, int) { NotThere(); }
__attribute__((weak)) void ReviewOptionsOpen(HWND) { NotThere(); }
__attribute__((weak)) int WordMCStart() { return NotThere(); }
__attribute__((weak)) int MeaningMCStart() { return NotThere(); }
__attribute__((weak)) int ListeningMCStart() { return NotThere(); }
__attribute__((weak)) int GridSearchOpen() { return NotThere(); }
__attribute__((weak)) int FSOUND_Init(int, int, unsigned) { return 0; }
__attribute__((weak)) void FSOUND_Close() { }
__attribute__((weak)) uint32_t MeasureWordSound(const uint8_t*, uint32_t) { return 0; }
__attribute__((weak)) uint32_t PlayWordSoundData(const uint8_t*, uint32_t) { return 0; }
