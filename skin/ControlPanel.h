// A control that owns a container of child controls, so that a group of
// controls (often a form of the skin named by "FormTemplate") is placed,
// shown, hidden and laid out as one control inside another form. Events of
// the children reach the panel and go on to the panel's own container.
#pragma once

#include "skin/Container.h"
#include "skin/Control.h"
#include "skin/Picture.h"

#include <string>

namespace skinner {

class ControlPanel : public Control {
public:
    // properties: those of the children; null takes the panel container's.
    ControlPanel(Container* container, const std::u16string& id, int kind = NORMAL, Properties* properties = nullptr);
    ~ControlPanel() override;

    // A child took the focus: the panel takes it in its own container, up to the form.
    void on_child_focused() override;
    bool take_native_focus() override;
    void on_focus_gained() override;
    void on_focus_lost() override;
    void on_show_changed(bool shown) override;
    void on_enable_changed(bool enabled) override;
    bool gestures(Point p) const override;
    void paint(Canvas canvas, Point clip_position, Point clip_size) override;
    bool hit_test(Point p) const override;
    void on_mouse_move(Point p) override;
    void on_mouse_leave() override;
    void on_left_down(Point p, int double_click) override;
    void on_left_up(Point p, int double_click) override;
    void on_right_down(Point p, int double_click) override;
    void on_right_up(Point p, int double_click) override;
    void on_middle_down(Point p, int double_click) override;
    void on_middle_up(Point p, int double_click) override;
    void on_mouse_wheel(Point p, int delta) override;
    bool on_char(const std::u16string& text) override;
    bool on_key_down(KeyCode key) override;
    bool on_key_up(KeyCode key) override;
    void dispatch_timer(int timer_id) override;
    void set_rect(Point position, Point size) override;
    Point preferred_size() const override;
    void load_properties() override;
    Container* inner_container() override { return &m_inner; }

    const Picture& background() const { return m_background; }

private:
    void load_background();

    Container m_inner;
    Picture m_background;
};

}
