#include "skin/ControlProgressBase.h"

#include <algorithm>
#include <cmath>

namespace skinner {

ControlProgressBase::ControlProgressBase(Container* container, const std::u16string& name, int kind)
    : Control(container, name, kind)
{
    load_own_properties();
}

ControlProgressBase::~ControlProgressBase() = default;

void ControlProgressBase::load_properties()
{
    Control::load_properties();
    load_own_properties();
}

void ControlProgressBase::load_own_properties()
{
    // Every load starts from the defaults, not from what an earlier load left.
    m_background = Picture();
    m_track = Picture();
    m_track_disabled = Picture();
    if (kind() == NO_SKIN)
        return;
    m_background = get_picture(u"Background", Picture());
    m_track = get_picture(u"Track", Picture());
    m_track_disabled = get_picture(u"TrackDisabled", Picture());
}

void ControlProgressBase::on_mouse_move(Point p)
{
    if (m_dragging)
        track(value_from_point(p));
}

void ControlProgressBase::on_left_down(Point p, int double_click)
{
    // The second press of a double tap would only repeat the first request.
    if (double_click)
        return;
    m_dragging = true;
    track(value_from_point(p));
}

void ControlProgressBase::on_left_up(Point, int) { m_dragging = false; }

void ControlProgressBase::track(double value) { on_track(this, value); }

void ControlProgressBase::value_changed() { on_value_changed(this); }

void ControlProgressBase::set_value(double value)
{
    // NaN would slip through the comparisons of the clamp.
    if (std::isnan(value))
        value = 0;
    value = std::clamp(value, 0.0, 1.0);
    if (value == m_value)
        return;
    m_value = value;
    value_changed();
    invalidate();
}

void ControlProgressBase::set_value_in_range(double min, double max, double value)
{
    if (max <= min)
        set_value(0);
    else
        set_value((value - min) / (max - min));
}

}
