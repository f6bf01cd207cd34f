/*
 * Puts a whole container inside a single control. Pointer, key, timer, focus and state calls are
 * handed on to m_inner, which shares the panel's rectangle, while the panel itself adds a
 * background picture and takes part in its outer container's focus.
 */
#include "skin/ControlPanel.h"

#include <algorithm>

namespace skinner {

ControlPanel::ControlPanel(Container* container, const std::u16string& id, int kind, Properties* properties)
    : Control(container, id, kind)
    , m_inner(container->root_form(), properties ? properties : container->properties(),
              get_string(u"FormTemplate", u""), this)
{
    load_background();
    // During construction this runs ControlPanel's own version, not a derived one; it gives the
    // inner container its rectangle before its controls are created.
    set_rect(position(), size());
    m_inner.create_auto_controls();
}

// The members go background first, then the inner container with its own controls.
ControlPanel::~ControlPanel() = default;

// A focused child makes the panel the focused control of its own container as well.
void ControlPanel::on_child_focused() { set_focus(); }

bool ControlPanel::take_native_focus() { return m_inner.focus_native_child(); }

void ControlPanel::on_focus_gained()
{
    invalidate();
    m_inner.set_active(true);
}

void ControlPanel::on_focus_lost()
{
    m_inner.set_active(false);
    invalidate();
}

void ControlPanel::on_show_changed(bool shown) { m_inner.set_shown(shown); }

void ControlPanel::on_enable_changed(bool enabled) { m_inner.set_enabled(enabled); }

bool ControlPanel::gestures(Point p) const { return m_inner.gestures_at(p); }

void ControlPanel::paint(Canvas canvas, Point clip_position, Point clip_size)
{
    m_background.paint(canvas, position(), size());
    m_inner.paint(canvas, clip_position, clip_size);
    Control::paint(canvas, clip_position, clip_size);
}

// Without a background picture the panel is hit just where its inner container is, and the pointer
// passes through the gaps.
bool ControlPanel::hit_test(Point p) const
{
    if (m_inner.hit_test(p))
        return true;
    return m_background.data() && Control::hit_test(p) && !m_background.is_transparent(p, position(), size());
}

void ControlPanel::on_mouse_move(Point p) { m_inner.mouse_move(p); }

void ControlPanel::on_mouse_leave() { m_inner.on_pointer_left(); }

// The inner container numbers the buttons 0 left, 1 middle, 2 right.
void ControlPanel::on_left_down(Point p, int double_click) { m_inner.mouse_down(0, p, double_click); }

void ControlPanel::on_left_up(Point p, int double_click) { m_inner.mouse_up(0, p, double_click); }

void ControlPanel::on_right_down(Point p, int double_click) { m_inner.mouse_down(2, p, double_click); }

void ControlPanel::on_right_up(Point p, int double_click) { m_inner.mouse_up(2, p, double_click); }

void ControlPanel::on_middle_down(Point p, int double_click) { m_inner.mouse_down(1, p, double_click); }

void ControlPanel::on_middle_up(Point p, int double_click) { m_inner.mouse_up(1, p, double_click); }

void ControlPanel::on_mouse_wheel(Point p, int delta) { m_inner.mouse_wheel(p, delta); }

bool ControlPanel::on_char(const std::u16string& text) { return m_inner.on_char(text); }

bool ControlPanel::on_key_down(KeyCode key) { return m_inner.on_key_down(key); }

bool ControlPanel::on_key_up(KeyCode key) { return m_inner.on_key_up(key); }

void ControlPanel::dispatch_timer(int timer_id)
{
    Control::dispatch_timer(timer_id);
    m_inner.on_timer(timer_id);
}

void ControlPanel::set_rect(Point position, Point size)
{
    Control::set_rect(position, size);
    m_inner.set_rect(position, size);
}

// Takes the larger value per axis: a skin size of 200 by 50 and inner needs of 120 by 80 give 200
// by 80.
Point ControlPanel::preferred_size() const
{
    Point own = skin_size(), inner = m_inner.required_size();
    return Point(std::max(own.x, inner.x), std::max(own.y, inner.y));
}

void ControlPanel::load_properties()
{
    Control::load_properties();
    // The form kind comes first and the background last, because load_background reads both the
    // kind and the inner container's properties.
    m_inner.set_form_kind(get_string(u"FormTemplate", u""));
    m_inner.reload_properties();
    load_background();
}

void ControlPanel::load_background()
{
    m_background = get_picture(u"Background", Picture());
    // The template's picture wins, with the panel's own as its default.
    if (!m_inner.form_kind().empty())
        m_background = m_inner.get_picture(u"Background", m_background);
}

}
