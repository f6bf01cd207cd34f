// Driving the window layer from a test: run the loop until idle, move the test
// clock, inject stylus and key input, find windows and capture the screen.
#pragma once

#include "platform/core/windef.h"
#include "platform/host/Input.h"

#include <cstdint>
#include <string>
#include <string_view>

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
void inject_tap(int x, int y);
void tap(int x, int y);
void tap_window(HWND hwnd, int client_x, int client_y);
void drag(POINT from, POINT to, int steps = 4);
// One pointer event, handled before the next comes (a press held, a move in the air).
void stylus(host::InputEvent::Kind kind, int x, int y);
void inject_key(unsigned virtual_key, bool down);
void press_key(unsigned virtual_key);
void type_text(std::u16string_view text);

POINT client_to_screen(HWND hwnd, int x, int y);
// Depth first over every window; a null class or text matches any (class case-blind, text exact).
HWND find_window(LPCWSTR class_name, LPCWSTR text);

// The frame buffer as an 8-bit RGB PNG file.
bool capture_screen_png(const std::string& path);

}
