// Every control family of the build registered at once, in the library's order.
#include "controls/Library.h"

#include "controls/Bfc.h"
#include "controls/Button.h"
#include "controls/CaptionBar.h"
#include "controls/CheckBox.h"
#include "controls/DropDownBox.h"
#include "controls/ExerciseCounter.h"
#include "controls/ListView.h"
#include "controls/ListView2.h"
#include "controls/MyEdit.h"
#include "controls/RadioButton.h"
#include "controls/SpeakerButton.h"
#include "controls/UnicodeDisplay.h"

// Must run before a control is created, since CreateWindowExW fails for a class name that is not
// yet registered.
void RegisterLibraryControls(HWND host, HMODULE library)
{
    MyEditRegister(GetAppInstance());
    ButtonRegister(host, library);
#if CONTROLS_DESKTOP
    BfcRegister(host, library);
    CaptionBarInit(host, library);
#else
    ListViewRegister(host, library);
    ListView2Register(host, library);
    // Has to stay in this branch: the radio button and the Unicode display are not compiled for
    // the desktop build.
    RadioButtonRegister(host, library);
    CheckBoxRegister(host, library);
    BfcRegister(GetAppInstance(), host, library);
    LoadBevelCornerBitmaps(host, library);
    CaptionBarInit(host, library);
    DropDownBoxRegister(host, library);
    UnicodeDisplayRegister();
    ExerciseCounterRegister();
#if CONTROLS_VOCAB
    // Also loads the four speaker pictures and stores the instance that SpeakerButtonCreate passes
    // on.
    SpeakerButtonRegister(host, library);
#endif
#endif
}
