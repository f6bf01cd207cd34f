// What the parts of the shell share among themselves.
#pragma once

#include "platform/core/windef.h"

#include <string_view>

namespace platform {

// The shell's entries into the window layer's input (installed once, when a bar or the top bar is made).
void install_shell_input();
// The top bar shows the active window again.
void refresh_task_bar();
// The menu bars' part of the key routing: true when a bar took the key.
bool menu_bar_key(UINT virtual_key, bool down, bool repeat);

// Text in the shell's face, centred in rect or from its left edge, in the colour.
void draw_shell_text(HDC dc, std::u16string_view text, const RECT& rect, COLORREF colour, bool centred, bool bold);
int shell_text_width(std::u16string_view text, bool bold);
void shell_fill(HDC dc, const RECT& rect, COLORREF colour);

}
