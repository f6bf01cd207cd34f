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

// What a window's non-client area takes from each side of its rectangle: the
// border, the caption (WS_CAPTION), the window scroll bars (WS_VSCROLL on the
// right, WS_HSCROLL at the bottom).
struct Insets {
    int left { 0 };
    int top { 0 };
    int right { 0 };
    int bottom { 0 };
    bool any() const { return left || top || right || bottom; }
};
Insets non_client_insets(DWORD style);

// One scroll bar's range, page and position (SCROLLINFO's fields); track is
// where the thumb is while the user drags it.
struct ScrollState {
    int min { 0 };
    int max { 100 };
    UINT page { 0 };
    int pos { 0 };
    int track { 0 };
    bool tracking { false };
    bool disabled { false };
};

class Window {
public:
    // Border width of the non-client frame on each side.
    int frame() const { return (style & (WS_BORDER | WS_DLGFRAME)) ? 1 : 0; }
    Insets insets() const { return non_client_insets(style); }
    bool has_non_client() const { return insets().any(); }
    bool is_child() const { return (style & WS_CHILD) != 0; }
    int width() const { return rect.right - rect.left; }
    int height() const { return rect.bottom - rect.top; }
    int client_width() const
    {
        Insets i = insets();
        return std::max(0, width() - i.left - i.right);
    }
    int client_height() const
    {
        Insets i = insets();
        return std::max(0, height() - i.top - i.bottom);
    }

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

    // The window scroll bars (WS_HSCROLL, WS_VSCROLL).
    ScrollState hscroll;
    ScrollState vscroll;
    // SetWindowRgn's region as rectangles in window coordinates; none: the whole rectangle.
    bool has_region { false };
    std::vector<RECT> region;
    HRGN region_handle { nullptr };
    // WM_SETREDRAW FALSE: nothing is invalidated until redrawing is on again.
    bool no_redraw { false };
    // The stylus passes through to what lies under it (a static that does not notify).
    bool hit_through { false };
    // Siblings beneath show through as well (a group box's frame).
    bool see_through { false };

    bool destroying { false };
};

}
