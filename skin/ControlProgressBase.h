// A position between 0 and 1 that presses and drags ask to move. The control
// never moves it itself: it reports the wish (on_track) and whoever listens
// decides, then calls set_value. A progress bar is the same control that
// nobody presses.
#pragma once

#include "skin/Control.h"
#include "skin/Picture.h"

namespace skinner {

class ControlProgressBase : public Control {
public:
    ControlProgressBase(Container* container, const std::u16string& name, int kind);
    ~ControlProgressBase() override;

    void on_mouse_move(Point p) override;
    void on_left_down(Point p, int double_click) override;
    void on_left_up(Point p, int double_click) override;
    void load_properties() override;
    // Asks the listener for the position (0..1).
    virtual void track(double value);
    virtual void value_changed();
    virtual double value_from_point(Point p) const = 0;

    // Clamped to 0..1; not a number counts as 0. Only a change fires and repaints.
    void set_value(double value);
    // Where value lies between min and max; an empty range gives 0.
    void set_value_in_range(double min, double max, double value);
    double value() const { return m_value; }
    bool is_dragging() const { return m_dragging; }

    const Picture& background() const { return m_background; }
    const Picture& track_picture() const { return m_track; }
    const Picture& track_disabled_picture() const { return m_track_disabled; }

private:
    void load_own_properties();

    Picture m_background;
    Picture m_track;
    Picture m_track_disabled;
    double m_value { 0 };
    bool m_dragging { false };
};

}
