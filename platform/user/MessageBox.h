// Message boxes: a modal pop-up window with its buttons, run by a nested
// message loop until a button is chosen (by the stylus, by Enter, Escape or a
// soft key). Tests answer boxes by script through the test kit's observer; a
// replaceable handler can stand in for the whole box (a death test, a log).
#pragma once

#include "platform/core/windef.h"

#include <functional>
#include <string>
#include <vector>

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFMASK 0x00000F00u
#define MB_APPLMODAL 0x00000000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Disables every other top-level window of the thread while the box runs (the
// owner's among them) and returns the chosen button; 0 when the program's quit message ended the box (the quit
// message is posted again for the loop outside).
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace platform {

using MessageBoxHandler = std::function<int(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type)>;
// Replaces the box entirely; returns the previous handler. An empty handler brings the box back.
MessageBoxHandler set_message_box_handler(MessageBoxHandler handler);

struct MessageBoxInfo {
    HWND box { nullptr };
    HWND owner { nullptr };
    std::u16string text;
    std::u16string caption;
    UINT type { 0 };
};
// Called once for every box, from inside its loop, when the box is up and the
// queue has nothing more to do. Returns the previous observer.
using MessageBoxObserver = std::function<void(const MessageBoxInfo& info)>;
MessageBoxObserver set_message_box_observer(MessageBoxObserver observer);

// What a message box does to the other windows of its thread while it waits:
// every enabled top-level window but the box (and what it owns) is disabled,
// so that no tap or key reaches them and no tap brings one in front of the
// box, and the stylus is taken from whoever held it. Returns the windows it
// disabled, for enable_windows to give back when the box goes.
std::vector<HWND> disable_thread_windows(HWND box);
void enable_windows(const std::vector<HWND>& windows);

// The buttons of a box type, left to right, and the default among them.
std::vector<int> message_box_buttons(UINT type);
int message_box_default_button(UINT type);
// Where a button of a running box is, in screen coordinates.
bool message_box_button_rect(HWND box, int button, RECT& screen_rect);

}
