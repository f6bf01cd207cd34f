// A control's record in the first slot of its window, from WM_NCCREATE to
// WM_NCDESTROY. A parent may destroy a control while it answers one of the
// control's notifications, so the record outlives the window until the
// message that was running returns: the window procedure holds the record for
// the whole message, and the control looks at gone after every notification.
#pragma once

#include "platform/user/messages.h"
#include "platform/user/windows.h"

#include <memory>

namespace platform {

struct ControlRecord {
    bool gone { false };
};

// The record of a window whose slot holds a State (derived from ControlRecord); null before and after.
template<class State>
std::shared_ptr<State> held_record(HWND hwnd)
{
    auto* slot = reinterpret_cast<std::shared_ptr<State>*>(GetWindowLongW(hwnd, 0));
    return slot ? *slot : nullptr;
}

template<class State>
std::shared_ptr<State> make_held_record(HWND hwnd)
{
    auto* slot = new std::shared_ptr<State>(std::make_shared<State>());
    SetWindowLongW(hwnd, 0, reinterpret_cast<LONG_PTR>(slot));
    return *slot;
}

// At WM_NCDESTROY: the slot is emptied and the record marked gone; it goes
// when the last message that holds it returns.
template<class State>
void release_held_record(HWND hwnd)
{
    auto* slot = reinterpret_cast<std::shared_ptr<State>*>(GetWindowLongW(hwnd, 0));
    if (!slot)
        return;
    (*slot)->gone = true;
    SetWindowLongW(hwnd, 0, 0);
    delete slot;
}

// WM_COMMAND for a notification, to the window the control reports to; false
// when the control was destroyed meanwhile.
inline bool notify(HWND to, HWND control, const ControlRecord& record, UINT code)
{
    if (to)
        SendMessageW(to, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), static_cast<WORD>(code)),
            reinterpret_cast<LPARAM>(control));
    return !record.gone;
}

inline bool notify_parent(HWND control, const ControlRecord& record, UINT code)
{
    return notify(GetParent(control), control, record, code);
}

}
