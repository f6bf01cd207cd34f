/*
 * Keeps an integer position within a range and divides the bar's length among five buttons to show
 * it. Presses and timer ticks go through step_for, thumb moves through drag_thumb, and both end in
 * set_position, the one place that changes m_position: it clamps, tells the listener and lays out
 * again. set_rect turns the range into pixels and drag_thumb turns pixels back into the range, so
 * the two have to use the same free length.
 */
#include "skin/ControlScrollBar.h"

#include <algorithm>
#include <cstdint>

namespace skinner {

namespace {

// Presses repeat after this many ticks of the repeat period, then every tick.
constexpr int REPEAT_DELAY_TICKS = 5;

// Saturates instead of wrapping when a 64-bit step or drag result leaves the range of an int.
int clamp_to_int(int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}

// The button lives in the owner's inner container. The owner holds it as a member, so m_owner is
// valid for the button's whole life. A repeat period of 0 means no repeating.
ControlScrollBar::Button::Button(const std::u16string& template_name, ControlScrollBar& owner, double repeat_period)
    : ControlButton(owner.inner_container(), template_name, TEMPLATE)
    , m_owner(owner)
    , m_repeat_period(repeat_period)
{
    set_want_focus(false);
}

void ControlScrollBar::Button::on_mouse_move(Point p)
{
    ControlButton::on_mouse_move(p);
    // Taking off the grab offset gives the corner the thumb should have, so it does not jump to
    // the pointer when a drag starts.
    if (this == &m_owner.m_thumb && is_pressed())
        m_owner.drag_thumb(p - m_grab_offset);
}

void ControlScrollBar::Button::on_left_down(Point p, int double_click)
{
    if (m_repeat_period != 0) {
        m_repeat_countdown = REPEAT_DELAY_TICKS;
        start_timer(m_repeat_period);
    }
    // Taken before the step, which may move the buttons. The step comes at once on the press; for
    // the thumb step_for does nothing.
    m_grab_offset = p - Control::position();
    m_owner.step_for(*this);
    ControlButton::on_left_down(p, double_click);
}

void ControlScrollBar::Button::on_left_up(Point p, int double_click)
{
    stop_timer();
    ControlButton::on_left_up(p, double_click);
}

void ControlScrollBar::Button::on_timer(int)
{
    // From 5, five ticks bring the countdown to 0 without a step; the sixth makes it -1 and steps,
    // as does every later tick while the button is enabled.
    --m_repeat_countdown;
    if (m_repeat_countdown < 0 && is_enabled())
        m_owner.step_for(*this);
}

ControlScrollBar::ControlScrollBar(Container* container, const std::u16string& id, int kind)
    : ControlPanel(container, id, kind)
    , m_min_button(get_string(u"KindMin", u""), *this, 0.1)
    , m_max_button(get_string(u"KindMax", u""), *this, 0.1)
    , m_min_space(get_string(u"KindSpace", u""), *this, 0.1)
    , m_max_space(get_string(u"KindSpace", u""), *this, 0.1)
    , m_thumb(get_string(u"KindTrack", u""), *this, 0.1)
{
    load_bar_properties();
    set_rect(bar_position(), size());
}

// The members go in the reverse of their order: thumb, page areas, arrows.
ControlScrollBar::~ControlScrollBar() = default;

void ControlScrollBar::load_properties()
{
    ControlPanel::load_properties();
    load_bar_properties();
    // Forced, because the new properties can change the button sizes or the range while the
    // position stays the same.
    set_position(m_position, true);
}

void ControlScrollBar::load_bar_properties()
{
    // Read first, since it decides which axis the arrow sizes below belong to. Only the length
    // along the bar is read; set_rect fills in the other one. The current values are the defaults,
    // so a skin without "Min", "Max" or "Page" keeps what was set in code.
    m_vertical = get_int(u"Vertical", m_vertical) != 0;
    m_min_button_size = m_vertical ? Point(m_min_button_size.x, get_scaled_int(u"MinButtonSize", 0))
                                   : Point(get_scaled_int(u"MinButtonSize", 0), m_min_button_size.y);
    m_max_button_size = m_vertical ? Point(m_max_button_size.x, get_scaled_int(u"MaxButtonSize", 0))
                                   : Point(get_scaled_int(u"MaxButtonSize", 0), m_max_button_size.y);
    m_minimum = get_int(u"Min", m_minimum);
    m_maximum = get_int(u"Max", m_maximum);
    m_page = get_int(u"Page", m_page);
}

void ControlScrollBar::set_position(int pos, bool force_layout)
{
    if (m_maximum < m_minimum)
        m_maximum = m_minimum;
    // 64 bits: a range wider than an int must not wrap.
    const int64_t span = int64_t(m_maximum) - m_minimum;
    // Must come before the position is clamped: with the page no larger than the span, maximum
    // less page cannot fall below the minimum. The reduced page is stored, so a wider range later
    // does not bring the old one back.
    if (m_page > span)
        m_page = clamp_to_int(span);
    if (m_page < 0)
        m_page = 0;
    int64_t p = std::max<int64_t>(pos, m_minimum);
    // In a range of 0 to 100 with page 10, a request for 95 gives 90.
    p = std::min<int64_t>(p, int64_t(m_maximum) - m_page);
    const int next = int(p);
    if (next != m_position) {
        // Stored before scroll(), so that the listener reads the new position.
        m_position = next;
        scroll();
        relayout();
    } else if (force_layout) {
        relayout();
    }
}

void ControlScrollBar::set_range(int minimum, int maximum)
{
    if (minimum == m_minimum && maximum == m_maximum)
        return;
    m_minimum = minimum;
    m_maximum = maximum;
    // Forced, because the thumb's share of the bar changes even when the position does not.
    set_position(m_position, true);
    invalidate();
}

void ControlScrollBar::set_page(int page)
{
    if (page == m_page)
        return;
    m_page = page;
    set_position(m_position, true);
}

// The thumb is never planned shorter than the borders of its normal picture; without picture data
// the minimum is 0.
int ControlScrollBar::thumb_min_length() const
{
    const Picture& picture = m_thumb.looks().normal.picture;
    if (!picture.data())
        return 0;
    Point borders = picture.border_size();
    return m_vertical ? borders.y : borders.x;
}

void ControlScrollBar::set_rect(Point position, Point size)
{
    ControlPanel::set_rect(position, size);
    // f is the share of the range before the position, g the share of the page. An empty range
    // gives 0 and 1, so the thumb fills all the space between the arrows.
    const double span = double(int64_t(m_maximum) - m_minimum);
    const double f = span == 0 ? 0 : (double(m_position) - m_minimum) / span;
    const double g = span == 0 ? 1 : double(m_page) / span;
    const int m = thumb_min_length();
    const int along = m_vertical ? size.y : size.x;
    const int across = m_vertical ? size.x : size.y;
    const int start = m_vertical ? position.y : position.x;
    const int min_len = m_vertical ? m_min_button_size.y : m_min_button_size.x;
    const int max_len = m_vertical ? m_max_button_size.y : m_max_button_size.x;
    // Places a button given its span along the bar; across it fills the bar.
    auto place = [&](Button& b, int at, int length) {
        if (m_vertical)
            b.set_rect(Point(position.x, at), Point(across, std::max(0, length)));
        else
            b.set_rect(Point(at, position.y), Point(std::max(0, length), across));
    };
    // With no length to divide, the buttons are parked at the origin. Returning here leaves the
    // arrow lengths as they were for the next layout.
    if (along <= 0) {
        m_min_button.set_rect(Point(), m_min_button_size);
        m_max_button.set_rect(Point(), m_max_button_size);
        m_min_space.set_rect(Point(), Point());
        m_thumb.set_rect(Point(), Point());
        m_max_space.set_rect(Point(), Point());
        return;
    }
    m_min_button_size = m_vertical ? Point(across, min_len) : Point(min_len, across);
    m_max_button_size = m_vertical ? Point(across, max_len) : Point(max_len, across);
    // Example: a vertical bar at 0, 210 long, arrows 20, thumb minimum 10, range 0 to 100, page
    // 25, position 50. F is 160, T is 20 + 80 = 100, E is 40 and max_space_at is 150, so the thumb
    // is 50 long: 40 for the page plus its minimum.
    const int F = std::max(0, along - min_len - max_len - m);
    // Offsets from the bar's start, so that bars at negative places truncate alike.
    const int T = start + min_len + int(F * f);
    const int E = std::max(0, int(F * (1 - f - g)));
    // Measured from the far end, so the thumb takes up the pixels lost to truncation and no gap
    // opens.
    const int max_space_at = start + along - max_len - E;
    place(m_min_button, start, min_len);
    place(m_max_button, start + along - max_len, max_len);
    place(m_min_space, start + min_len, T - min_len - start);
    m_thumb_size = m_vertical ? Point(across, std::max(0, max_space_at - T)) : Point(std::max(0, max_space_at - T), across);
    place(m_thumb, T, max_space_at - T);
    place(m_max_space, max_space_at, E);
}

void ControlScrollBar::step_for(const Button& button)
{
    // In 64 bits, so that a step near the limits of an int does not wrap before it is clamped.
    const int64_t p = m_position;
    int64_t next = p;
    if (&button == &m_min_button)
        next = p - m_step;
    else if (&button == &m_max_button)
        next = p + m_step;
    else if (&button == &m_min_space)
        next = p - m_page;
    else if (&button == &m_max_space)
        next = p + m_page;
    else
        return;
    set_position(clamp_to_int(next));
}

// Reverses set_rect: in its example L is 160, and a thumb top at 100 gives a lead of 80, v 0.5 and
// position 50. With no free length the position goes to the minimum. set_position then holds the
// result to the maximum less the page.
void ControlScrollBar::drag_thumb(Point q)
{
    const Point at = bar_position();
    const int along = m_vertical ? size().y : size().x;
    const int min_len = m_vertical ? m_min_button_size.y : m_min_button_size.x;
    const int max_len = m_vertical ? m_max_button_size.y : m_max_button_size.x;
    const int L = along - min_len - max_len - thumb_min_length();
    const int lead = (m_vertical ? q.y - at.y : q.x - at.x) - min_len;
    double v = L > 0 ? double(lead) / L : 0;
    v = std::clamp(v, 0.0, 1.0);
    set_position(clamp_to_int(m_minimum + int64_t((double(int64_t(m_maximum) - m_minimum)) * v)));
}

}
