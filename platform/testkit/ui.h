// Driving the window layer from a test: run the loop until idle, move the test
// clock, inject stylus and key input, find windows and capture the screen.
#pragma once

#include "platform/core/windef.h"
#include "platform/host/Input.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

// Runs every message of the calling thread (sent, posted, paints, due timers)
// until none is left; returns how many were dispatched. A loop that never
// settles fails the test. A quit message ends the run and stays pending.
int pump();
// Moves the manual clock on by ms, stopping at every timer due on the way, so
// that timers fire in order and as often as they would have.
void advance(std::uint64_t ms);

// Stylus and keys in screen coordinates, as the host delivers them. The
// inject_ forms only queue the input; the others run the loop afterwards.
void inject_pointer(host::InputEvent::Kind kind, int x, int y);
void inject_pointer(host::InputEvent::Kind kind, POINT p);
void inject_tap(int x, int y);
void tap(int x, int y);
void tap_window(HWND hwnd, int client_x, int client_y);
// A tap in the middle of the window.
void tap_middle(HWND hwnd);
void drag(POINT from, POINT to, int steps = 4);
// A drag as a hand makes it: the press is taken up before the stylus moves on.
void held_drag(POINT from, POINT to, int steps = 4);
// One pointer event, handled before the next comes (a press held, a move in the air).
void stylus(host::InputEvent::Kind kind, int x, int y);
void stylus(host::InputEvent::Kind kind, POINT p);
void inject_key(unsigned virtual_key, bool down);
// Down and up.
void inject_key_press(unsigned virtual_key);
void press_key(unsigned virtual_key);
// Each unit a character of its own, as an input panel gives them.
void inject_text(std::u16string_view text);
void type_text(std::u16string_view text);

// Stylus messages sent straight to a window at a client point, past the input
// path (no hit test, no capture, no double tap): for a control tested alone.
void send_down(HWND hwnd, int x, int y);
void send_move(HWND hwnd, int x, int y);
void send_up(HWND hwnd, int x, int y);
void send_click(HWND hwnd, int x, int y);
// A click in the middle of the window's client area.
void send_click_middle(HWND hwnd);
void send_key_down(HWND hwnd, unsigned virtual_key);
void send_key_up(HWND hwnd, unsigned virtual_key);

POINT client_to_screen(HWND hwnd, int x, int y);
// Depth first over every window; a null class or text matches any (class case-blind, text exact).
HWND find_window(LPCWSTR class_name, LPCWSTR text);
// The first window below the parent (at any depth, depth first) that the test accepts, or null.
HWND find_child(HWND parent, const std::function<bool(HWND)>& accept);
// Every window below the parent (at any depth) of the class (case-blind),
// left to right as the user sees them.
std::vector<HWND> find_children(HWND parent, LPCWSTR class_name);
bool has_class(HWND hwnd, LPCWSTR class_name);

// The frame buffer as an 8-bit RGB PNG file.
bool capture_screen_png(const std::string& path);

}
