// The common base of the pressable controls: a text, four state looks, a
// press state fed by the pointer and the action key, and the implementation
// that lets the button stand for a native caption button, menu item or soft key.
#pragma once

#include "skin/ButtonTables.h"
#include "skin/Control.h"
#include "skin/ControlButtonImpl.h"
#include "skin/LookSet.h"

#include <memory>
#include <string>

namespace skinner {

class ControlButtonBase : public Control {
public:
    ~ControlButtonBase() override;

    bool handle_command(const std::u16string& command);
    bool wants_focus() const override;
    void on_focus_lost() override;
    void on_show_changed(bool shown) override;
    void on_enable_changed(bool enabled) override;
    void paint(Canvas canvas, Point clip_position, Point clip_size) override;
    bool hit_test(Point p) const override;
    void on_mouse_move(Point p) override;
    void on_left_down(Point p, int double_click) override;
    void on_left_up(Point p, int double_click) override;
    bool on_key_down(KeyCode key) override;
    bool on_key_up(KeyCode key) override;
    Point preferred_size() const override;
    void load_properties() override;

    virtual void set_text(const std::u16string& text);
    virtual bool perform_click(const MouseEvent& event);
    virtual const LookSet& looks() const { return m_looks; }

    // Presses the button by program: false when it is disabled.
    bool click();
    // The listener's command of the button's id clicks it; other commands stop here.
    void on_command(const std::u16string& command) override { handle_command(command); }

    const std::u16string& text() const { return m_text; }
    int action() const { return m_action; }
    int h_alignment() const { return m_h_alignment; }
    int v_alignment() const { return m_v_alignment; }
    Point border_min() const { return m_border_min; }
    Point border_max() const { return m_border_max; }
    bool is_pressed() const { return m_pressed_by_pointer || m_pressed_by_key; }
    const ControlButtonImpl& impl() const { return *m_impl; }
    // The look that paint and hit test use now.
    const Look& current_look() const;

protected:
    ControlButtonBase(Container* container, const std::u16string& id, int kind);
    // Replaces the implementation with the factory's choice for the current action.
    void remake_impl(bool check_box);
    ControlButtonImpl& impl_mut() { return *m_impl; }
    void paint_text(Canvas canvas, const Look& look) const;

private:
    void load_button_properties();

    Point m_border_min;
    Point m_border_max;
    std::unique_ptr<ControlButtonImpl> m_impl;
    int m_action { ACTION_NOTHING };
    LookSet m_looks;
    int m_h_alignment { H_CENTER };
    int m_v_alignment { V_VCENTER };
    bool m_pressed_by_pointer { false };
    bool m_pressed_by_key { false };
    std::u16string m_text;
};

}
