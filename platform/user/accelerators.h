// Keyboard accelerators: tables of the layer's own (as menus are), loaded by
// id and applied to key-down messages by TranslateAcceleratorW.
#pragma once

#include "platform/core/windef.h"
#include "platform/user/messages.h"

#include <vector>

#define FVIRTKEY 0x01u
#define FNOINVERT 0x02u
#define FSHIFT 0x04u
#define FCONTROL 0x08u
#define FALT 0x10u

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
using LPACCEL = ACCEL*;

// Null (last error set) for a table that was never registered.
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);
// A key-down whose key and Ctrl, Shift and Alt state match an entry sends
// WM_COMMAND (MAKEWPARAM(cmd, 1), 0) to the window and answers 1; else 0.
int TranslateAcceleratorW(HWND window, HACCEL table, LPMSG message);

namespace platform {

// A null module stands for the running program. Registering an id again replaces it.
void register_accelerator_resource(HINSTANCE module, UINT id, std::vector<ACCEL> entries);

}
