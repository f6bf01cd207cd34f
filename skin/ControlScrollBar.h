// A scroll bar: a panel of five template buttons (the two arrows, the two page
// areas and the thumb) over an integer range, page and position. The
// position stays within the range less the page; every change of it is
// reported with on_scroll before the buttons move.
#pragma once

#include "skin/ControlButton.h"
#include "skin/ControlPanel.h"

#include <string>

namespace skinner {

class ControlScrollBar : public ControlPanel {
public:
    // A button of the bar: it steps its owner when pressed and again while
    // held; the thumb drags the position instead. It clicks nothing.
    class Button : public ControlButton {
    public:
        Button(const std::u16string& template_name, ControlScrollBar& owner, double repeat_period);

        void on_mouse_move(Point p) override;
        void on_left_down(Point p, int double_click) override;
        void on_left_up(Point p, int double_click) override;
        void on_timer(int timer_id) override;
        bool perform_click(const MouseEvent&) override { return false; }

    private:
        ControlScrollBar& m_owner;
        Point m_grab_offset;
        double m_repeat_period { 0.1 };
        int m_repeat_countdown { 0 };
    };

    ControlScrollBar(Container* container, const std::u16string& id, int kind = NORMAL);
    ~ControlScrollBar() override;

    void set_rect(Point position, Point size) override;
    void load_properties() override;
    // Tells the listener that the position changed.
    virtual void scroll() { on_scroll(this); }

    void set_position(int position) { set_position(position, false); }
    void set_position(int position, bool force_layout);
    void set_range(int minimum, int maximum);
    void set_page(int page);

    int position() const { return m_position; }
    int page() const { return m_page; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int step() const { return m_step; }
    bool is_vertical() const { return m_vertical; }
    Point min_button_size() const { return m_min_button_size; }
    Point max_button_size() const { return m_max_button_size; }
    const Button& min_button() const { return m_min_button; }
    const Button& max_button() const { return m_max_button; }
    const Button& min_space() const { return m_min_space; }
    const Button& max_space() const { return m_max_space; }
    const Button& thumb() const { return m_thumb; }

    // The rectangle of the control's own place (Control::position is shadowed by the range's).
    Point bar_position() const { return Control::position(); }

private:
    void load_bar_properties();
    // The step a press of the button asks for.
    void step_for(const Button& button);
    void drag_thumb(Point thumb_top_left);
    int thumb_min_length() const;

    Point m_min_button_size;
    Point m_max_button_size;
    Point m_thumb_size;
    Button m_min_button;
    Button m_max_button;
    Button m_min_space;
    Button m_max_space;
    Button m_thumb;
    int m_minimum { 0 };
    int m_maximum { 0 };
    int m_page { 1 };
    int m_step { 1 };
    int m_position { 0 };
    bool m_vertical { false };
};

}
