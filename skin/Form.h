// A top-level skinned window: a container whose form variant comes from the
// skin, with its native window, background, start-position rules, form
// timers, an optional main menu and a modal run. The program's screens derive
// from it and answer the user by overriding the listener operations.
#pragma once

#include "base/Nocopy.h"
#include "skin/Container.h"
#include "skin/MenuManager.h"
#include "skin/Picture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace skinner {

class Control;
class ControlButtonBase;
class FormImpl;

// Owns the native window object of a form.
class FormImplHolder {
public:
    FormImpl* impl() const { return m_impl.get(); }

protected:
    FormImplHolder();
    ~FormImplHolder();

    std::unique_ptr<FormImpl> m_impl;
};

class Form : public Container, public FormImplHolder, public liba::Nocopy {
public:
    Form(Form* parent, Properties* properties, const std::u16string& form_kind, Listener* listener);
    ~Form() override;

    void reload_properties() override;
    // After the focused control: Enter presses the default button (Action
    // "BUTTON_OK" or "BUTTON_YES") and Escape the cancel button ("BUTTON_CANCEL");
    // the release clicks it.
    bool on_key_down(KeyCode key) override;
    bool on_key_up(KeyCode key) override;

    virtual void layout();
    virtual bool can_close() { return true; }
    // Gets the command line a second start of the program hands over; not used here.
    virtual void bring_to_front(const std::u16string& text);
    virtual void on_picture_failed_to_load(const Picture& picture);

    void load_properties();
    void do_modal();
    void close();
    int start_timer(double seconds);
    void stop_timer(int timer_id);
    // A tick of a timer that a control started goes straight to that control,
    // without a walk over every control of the form.
    void on_timer(int timer_id) override;
    // Control::start_timer and Control::stop_timer keep this list.
    void register_control_timer(int timer_id, Control* control);
    void unregister_control_timer(int timer_id);
    static int message_box(Form* owner, const std::u16string& caption, const std::u16string& text);
    // Called by the main-menu control's constructor and destructor.
    void register_menu_main(Control* control);
    void unregister_menu_main(Control* control);
    void refresh_menu();
    Point size() const { return Container::size(); }
    Point window_position() const;

    HWND hwnd() const;
    Form* parent() const { return m_parent; }
    Control* menu_main() const { return m_menu_main; }
    MenuManager& menu_manager() { return m_menu_manager; }
    const Picture& background() const { return m_background; }
    int start_position_x() const { return m_start_x; }
    int start_position_y() const { return m_start_y; }
    bool in_modal_run() const { return m_in_modal; }
    // The dirty area of the native window; nothing while the window is not there.
    void add_dirty_rect(Point position, Point size);
    void invalidate_all();
    // The native window's close notice arrived (ends this form's modal run).
    void on_close_notice() { m_close_notice = true; }

    // One axis of the start-position rules: the window's (position, size) on it.
    struct Placement {
        int position { 0 };
        int size { 0 };
        bool operator==(const Placement&) const = default;
    };
    static Placement place_on_axis(int rule, int present_position, int present_size, int required, int skin_position,
                                   int work_origin, int work_size, int reference_origin, int reference_size);

    static const std::vector<Form*>& live_forms();
    static Form* current_modal_form();

    // The shown, enabled button of that action key (Enter or Escape), none when the form has none.
    virtual ControlButtonBase* key_button(KeyCode key) const;

private:
    void run_modal_loop();

    Form* m_parent { nullptr };
    Control* m_menu_main { nullptr };
    MenuManager m_menu_manager { *this };
    Picture m_background;
    int m_start_x { 0 };
    int m_start_y { 0 };
    int m_start { 0 };
    bool m_in_modal { false };
    bool m_close_notice { false };
    // The button the held Enter or Escape pressed.
    ControlButtonBase* m_key_pressed { nullptr };
    KeyCode m_key_pressed_by { KEY_NONE };
    // The running timers of controls, by id: a few at most.
    std::vector<std::pair<int, Control*>> m_control_timers;
};

}
