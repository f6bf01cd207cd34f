/*
 * Shows the done button on the form's window for as long as the object lives and turns its IDOK
 * command into a click on the given button. The hook leaves the pass-on flag as it came.
 */
#include "skin/DoneButtonHook.h"

#include "skin/ControlButtonBase.h"
#include "skin/Form.h"

#include "platform/shell/taskbar.h"
#include "platform/user/MessageBox.h"
#include "platform/user/messages.h"

namespace skinner {

DoneButtonHook::DoneButtonHook(ControlButtonBase* button)
    : m_button(button)
{
    HWND window = button->form().hwnd();
    SHDoneButton(window, SHDB_SHOW);
    attach(window);
}

DoneButtonHook::~DoneButtonHook()
{
    if (HWND window = hwnd()) {
        SHDoneButton(window, SHDB_HIDE);
        detach();
    }
}

LRESULT DoneButtonHook::handle(UINT message, WPARAM wparam, LPARAM, bool&)
{
    if (message == WM_COMMAND && LOWORD(wparam) == IDOK)
        m_button->click();
    return 0;
}

}
