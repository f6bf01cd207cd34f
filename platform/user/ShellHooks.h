// What the shell (platform/shell) adds to the window layer: it sees each key
// before the layer routes it (the soft keys and the keys that menu bars take
// over), and hears of each change of the active window (its title bar follows).
#pragma once

#include "platform/core/windef.h"

namespace platform {

struct ShellHooks {
    // True when the shell took the key; the layer then does not deliver it.
    bool (*key)(UINT virtual_key, bool down, bool repeat) { nullptr };
    void (*activated)(HWND active) { nullptr };
};

void install_shell_hooks(const ShellHooks& hooks);
const ShellHooks& shell_hooks();

}
