// Internal calls between the files of the window layer.
#pragma once

#include "platform/host/Input.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/Window.h"

#include <vector>

namespace platform {

// Runs the window's procedure on the calling thread (0 for a window that is gone).
LRESULT call_window(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// SendMessageW with an optional bound; timed_out tells a withdrawn send.
LRESULT send_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, DWORD timeout_ms, bool* timed_out);
// Posts to the window's thread; input marks pointer and key messages, keys
// holds a key message's modifiers as the key came.
bool post_to_window(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool input, std::uint8_t keys = 0);
// The modifiers a key message is translated with: those of the key message
// the thread took last while later key input still waits in its queue (the
// live state has moved on past it); false when the live state is theirs.
bool modifiers_of_taken_key(std::uint8_t& keys);

// The layer's own answers when a window procedure passes a message on.
LRESULT default_paint_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
void activate_on_click(HWND hwnd);
// Hides a window without WM_SHOWWINDOW (as destruction does): repaints what it
// covered and moves activation and focus away from it.
void hide_for_destroy(HWND hwnd);
// Timers and hot keys of a destroyed window.
void forget_window_timers(HWND hwnd, DWORD thread_id);
void forget_window_hot_keys(HWND hwnd);
// Windows of a thread that ended disappear without messages.
void forget_thread_windows(DWORD thread_id);

// The host's input becomes pointer and key messages (installed as the host's input sink).
void route_input(const host::InputEvent& event);
// Activation with the platform's messages; returns the previously active window.
HWND activate(HWND hwnd, int how);
// The active window goes away: its owner, or the next top-level window, becomes active.
void activate_other_than(HWND hwnd);
// The focus leaves a window that hides or goes: to its parent when that is visible, else nowhere.
void move_focus_out_of(HWND hwnd);
DWORD tick_count();
// The stylus position on the screen, as the last input left it.
POINT pointer_position();

// Keyboard: the character a key makes with the present modifier state, 0 for none.
WCHAR character_for_key(UINT virtual_key);
bool is_timer_proc_of(HWND hwnd, UINT_PTR id, TIMERPROC proc);

// Cross-process windows (RemoteWindows.cpp).
bool is_remote_window(HWND hwnd);
LRESULT send_to_remote_window(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
void append_remote_top_level_windows(std::vector<HWND>& out);
bool remote_window_info(HWND hwnd, std::u16string* class_name, std::u16string* title, HWND* owner);
void ensure_remote_endpoint();

}
