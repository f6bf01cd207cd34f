// The platform side of a form: its native window, the translation of window
// messages into calls on the form, the pointer capture, painting through a
// back buffer from one dirty rectangle, and the platform queries of the engine.
#pragma once

#include "skin/ControlSubclass.h"
#include "skin/KeyCode.h"
#include "skin/MenuManagerImpl.h"
#include "skin/Point.h"

#include "platform/gdi/gdi.h"

#include <cstdint>
#include <memory>
#include <string>

namespace skinner {

class Form;

// Own messages of the form windows.
inline constexpr UINT WM_SKINNER_KEY = 0x402;   // (virtual key, character or 0), re-sent by the modal loop on a Pocket PC
inline constexpr UINT WM_SKINNER_CLOSED = 0x421; // posted by a form's window to itself when it closes

// A window handle as the log writes it: a number.
inline unsigned long handle_number(HWND hwnd) { return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(hwnd)); }

class FormImpl : public ControlSubclass {
public:
    // Creates the window, owned by the parent's window when there is a parent.
    explicit FormImpl(Form* parent);
    ~FormImpl() override;

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on) override;

    void set_owner(Form* form) { m_owner = form; }
    Form* owner() const { return m_owner; }
    MenuManagerImpl& menu_bar() { return *m_menu_bar; }

    void press(Point p, int index, int double_click);
    void release(Point p, int index);
    void add_dirty_rect(Point position, Point size);
    void invalidate_all();
    void move_window(Point position, Point size);
    void bring_to_front();

    bool flicker() const { return m_flicker; }
    Point dirty_position() const { return m_dirty_position; }
    Point dirty_size() const { return m_dirty_size; }

    // The window class of every form window: the application's class name.
    static void set_class_name(const std::u16string& name);
    static const std::u16string& class_name();

    // Platform queries.
    static bool is_wm5_or_smartphone();
    static Point get_screen_size();
    static void work_area(bool consider_input_panel, Point& origin, Point& size);
    static bool is_key_down(KeyCode key);
    static KeyCode translate_key(UINT virtual_key);
    static KeyCode action_key() { return ACTION_KEY; }
    static void set_input_panel(Form& form, bool up);

    // The tap-and-hold recognition for a press at a client point of the window;
    // 1000 is the context gesture. Without one installed every press is ordinary.
    using GestureRecognizer = int (*)(HWND hwnd, POINT client_point);
    static void set_gesture_recognizer(GestureRecognizer recognizer);

private:
    void paint();
    void paint_content(HDC dc, Point position, Point size);
    void on_capture_changed();
    LRESULT on_copy_data(LPARAM lparam, bool& pass_on);

    std::unique_ptr<MenuManagerImpl> m_menu_bar;
    bool m_pressed[3] { false, false, false };
    int m_double_click[3] { 0, 0, 0 };
    Point m_last_release { -1, -1 };
    bool m_flicker { false };
    Point m_dirty_position;
    Point m_dirty_size;
    HBITMAP m_back_buffer { nullptr };
    Point m_back_buffer_size;
    Form* m_owner { nullptr };
    bool m_input_panel_up { false };
};

}
