// The engine's key codes: every key operation of every control receives one
// of these, translated from the platform's virtual keys (FormImpl).
#pragma once

namespace skinner {

enum KeyCode : int {
    KEY_NONE = 0,
    KEY_SHIFT = 1,
    KEY_CONTROL = 2,
    KEY_ALT = 3,
    KEY_LEFT = 4,
    KEY_RIGHT = 5,
    KEY_UP = 6,
    KEY_DOWN = 7,
    KEY_ESCAPE = 8,
    KEY_ENTER = 9,
    KEY_SPACE = 10,
    KEY_BACKSPACE = 11,
    KEY_DELETE = 12,
    KEY_INSERT = 13,
    KEY_HOME = 14,
    KEY_END = 15,
    KEY_PAGE_DOWN = 16,
    KEY_PAGE_UP = 17,
    KEY_TAB = 18,
    KEY_APPS = 19,
    KEY_A = 20, // to KEY_A + 25 for Z
    KEY_0 = 46, // to KEY_0 + 9 for 9
};

// The key that activates a focused button or opens a grid item.
inline constexpr KeyCode ACTION_KEY = KEY_ENTER;

}
