/*
 * Turns pointer and action-key events into clicks and paints the look that fits the button's
 * state. Pointer and key each set a press flag of their own; the release that ends the last of
 * them leads to perform_click, which runs the native action and then tells the listener. Whether
 * the button is painted, hit or focused depends on m_impl, which derived classes make with
 * remake_impl once the properties are loaded, since the factory reads the action from them.
 */
#include "skin/ControlButtonBase.h"

#include "skin/Container.h"

namespace skinner {

ControlButtonBase::ControlButtonBase(Container* container, const std::u16string& id, int kind)
    : Control(container, id, kind)
    // Inert until the derived class chooses: never painted, hit or focused without one.
    , m_impl(std::make_unique<ControlButtonImpl>(this, false, false))
{
    load_button_properties();
}

ControlButtonBase::~ControlButtonBase() = default;

void ControlButtonBase::load_button_properties()
{
    m_border_min = get_point(u"BorderMin", Point());
    m_border_max = get_point(u"BorderMax", m_border_min);
    m_looks.load(*this, u"");
    std::u16string text = get_string(u"Text", std::u16string());
    if (!text.empty())
        m_text = text;
    // Both alignments return to centre before the lookup, so a value from an earlier load is not
    // carried over.
    m_h_alignment = H_CENTER;
    m_v_alignment = V_VCENTER;
    select_by_name(NameTable::H_ALIGNMENT, get_string(u"HAlignment", u""), m_h_alignment);
    select_by_name(NameTable::V_ALIGNMENT, get_string(u"VAlignment", u""), m_v_alignment);
    select_by_name(NameTable::ACTION, get_string(u"Action", u""), m_action);
}

void ControlButtonBase::load_properties()
{
    Control::load_properties();
    load_button_properties();
}

void ControlButtonBase::remake_impl(bool check_box)
{
    // The old implementation is destroyed before the new one is made, so the two never coexist.
    // Until the factory returns, m_impl is null, so a factory must not call methods that use it,
    // such as wants_focus or hit_test.
    m_impl.reset();
    m_impl = make_button_impl(*this, check_box);
}

bool ControlButtonBase::click()
{
    if (!is_enabled())
        return false;
    MouseEvent event;
    event.x = position().x + int(size().x * 0.5);
    event.y = position().y + int(size().y * 0.5);
    return perform_click(event);
}

void ControlButtonBase::set_text(const std::u16string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_impl->set_text(text);
    invalidate();
}

bool ControlButtonBase::perform_click(const MouseEvent& event)
{
    m_impl->on_click(event);
    ForwardingListener::on_click(this, event);
    return true;
}

bool ControlButtonBase::handle_command(const std::u16string& command)
{
    if (command != id())
        return false;
    return click();
}

bool ControlButtonBase::wants_focus() const { return Control::wants_focus() && m_impl->focusable(); }

void ControlButtonBase::on_focus_lost()
{
    // Forgets the key press, so a key release that arrives later does not click.
    m_pressed_by_key = false;
    invalidate();
}

void ControlButtonBase::on_show_changed(bool shown) { m_impl->on_show_changed(shown); }

void ControlButtonBase::on_enable_changed(bool enabled) { m_impl->on_enable_changed(enabled); }

const Look& ControlButtonBase::current_look() const
{
    const LookSet& set = looks();
    // The first match wins: a disabled button looks disabled even while pressed, and a pressed one
    // does not show the hover look.
    if (!is_enabled())
        return set.disabled;
    if (is_pressed())
        return set.pressed;
    if (is_hovered())
        return set.highlighted;
    return set.normal;
}

void ControlButtonBase::paint(Canvas canvas, Point clip_position, Point clip_size)
{
    if (!m_impl->draws_skin())
        return;
    const Look& look = current_look();
    look.picture.paint(canvas, position(), size());
    Control::paint(canvas, clip_position, clip_size);
    paint_text(canvas, look);
}

void ControlButtonBase::paint_text(Canvas canvas, const Look& look) const
{
    if (m_text.empty())
        return;
    look.font.draw_text(canvas, look.colour, m_text, position() + m_border_min, size() - m_border_min - m_border_max,
        m_h_alignment, m_v_alignment);
}

bool ControlButtonBase::hit_test(Point p) const
{
    if (!m_impl->draws_skin() || !Control::hit_test(p))
        return false;
    const Picture& picture = current_look().picture;
    // Transparent pixels of the current picture are not hit; with no picture data the whole area
    // counts.
    if (picture.data())
        return !picture.is_transparent(p, position(), size());
    return true;
}

void ControlButtonBase::on_mouse_move(Point p) { m_impl->on_mouse_move(p); }

void ControlButtonBase::on_left_down(Point p, int double_click)
{
    m_pressed_by_pointer = true;
    invalidate();
    m_impl->on_left_down(p, double_click);
}

void ControlButtonBase::on_left_up(Point p, int double_click)
{
    // Read before the flag is cleared. If the action key is still down, no click comes from here
    // but from its release in on_key_up, so overlapping presses give one click. Releasing the
    // pointer outside the button cancels the press.
    bool was_pressed = is_pressed();
    m_pressed_by_pointer = false;
    m_impl->on_left_up(p, double_click);
    invalidate();
    if (was_pressed && !m_pressed_by_key && hit_test(p) && is_enabled()) {
        MouseEvent event;
        event.double_click = std::uint8_t(double_click);
        event.x = p.x;
        event.y = p.y;
        perform_click(event);
    }
}

bool ControlButtonBase::on_key_down(KeyCode key)
{
    if (key != ACTION_KEY)
        return false;
    m_pressed_by_key = true;
    invalidate();
    return true;
}

bool ControlButtonBase::on_key_up(KeyCode key)
{
    if (key != ACTION_KEY)
        return false;
    bool was_pressed = is_pressed();
    m_pressed_by_key = false;
    invalidate();
    if (was_pressed && !m_pressed_by_pointer)
        click();
    return true;
}

Point ControlButtonBase::preferred_size() const { return skin_size(); }

}
