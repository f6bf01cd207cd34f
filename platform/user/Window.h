// The window layer's record of one window and of one window class. Every field
// is read and changed under WindowTree's lock only.
#pragma once

#include "platform/user/windows.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class WindowClass {
public:
    std::u16string name;
    ATOM atom { 0 };
    UINT style { 0 };
    WNDPROC proc { nullptr };
    int class_extra { 0 };
    int window_extra { 0 };
    HINSTANCE instance { nullptr };
    HICON icon { nullptr };
    HCURSOR cursor { nullptr };
    HBRUSH background { nullptr };
    std::u16string menu_name;
    bool menu_is_id { false };
};

class Window {
public:
    // Border width of the non-client frame on each side (there is no caption:
    // the shell shows top-level titles in its own bar).
    int frame() const { return (style & (WS_BORDER | WS_DLGFRAME)) ? 1 : 0; }
    bool is_child() const { return (style & WS_CHILD) != 0; }
    int width() const { return rect.right - rect.left; }
    int height() const { return rect.bottom - rect.top; }
    int client_width() const { return std::max(0, width() - 2 * frame()); }
    int client_height() const { return std::max(0, height() - 2 * frame()); }

    HWND handle { nullptr };
    std::shared_ptr<const WindowClass> cls;
    WNDPROC proc { nullptr };
    DWORD style { 0 };
    DWORD ex_style { 0 };
    HWND parent { nullptr };
    HWND owner { nullptr };
    // Children in z-order, the topmost first.
    std::vector<HWND> children;
    // In the parent's client coordinates; screen coordinates for top-level windows.
    RECT rect { 0, 0, 0, 0 };
    std::u16string text;
    LONG_PTR id { 0 };
    LONG_PTR user_data { 0 };
    HINSTANCE instance { nullptr };
    std::map<int, LONG_PTR> extra;
    DWORD thread_id { 0 };

    // Paint bookkeeping: the update region as its bounding rectangle (client coordinates).
    RECT update { 0, 0, 0, 0 };
    bool update_erase { false };
    bool internal_paint { false };
    bool frame_dirty { false };

    bool destroying { false };
};

}
