/*
 * Holds what controls have in common: values read from the skin, a rectangle, visible and enabled
 * flags, focus and one timer. Whether a control is shown, enabled or focused is answered together
 * with its container, so its own flag alone does not decide. State changes do not paint; they
 * report the rectangle to the form as dirty. A control that can no longer take the focus passes it
 * on through its container.
 */
#include "skin/Control.h"

#include "skin/Container.h"
#include "skin/Form.h"
#include "skin/FormImpl.h"
#include "skin/Properties.h"

namespace skinner {

Control::Control(Container* container, const std::u16string& name, int kind)
    : m_kind(kind)
    , m_container(container)
{
    // A template's name is not an id, so several controls can share one template in the same
    // container.
    if (kind == TEMPLATE)
        m_template_name = name;
    else
        m_id = name;
    // This class's own reading, whatever the derived class: it reads its own afterwards.
    Control::load_properties();
    // Has to follow the reading, because registration uses the id, z-order, anchors, skin position
    // and skin size.
    m_container->register_control(this);
}

Control::~Control()
{
    m_container->unregister_control(this);
}

Listener* Control::next_listener() const { return m_container; }

Form& Control::form() const { return *m_container->root_form(); }

Properties& Control::properties() const { return *m_container->properties(); }

// Templates are looked up under an empty form kind, which makes their entries independent of the
// form they are used in.
std::u16string Control::lookup_kind() const { return m_kind == TEMPLATE ? std::u16string() : m_container->form_kind(); }

const std::u16string& Control::lookup_name() const { return m_kind == TEMPLATE ? m_template_name : m_id; }

void Control::load_properties()
{
    // Such a control keeps the values its code gives it, also across a reload.
    if (m_kind == NO_SKIN)
        return;
    m_cursor = get_cursor(u"Cursor", Cursor());
    m_anchor_x = anchor_from_name(get_string(u"AnchorX", u""));
    m_anchor_y = anchor_from_name(get_string(u"AnchorY", u""));
    m_focus = get_picture(u"Focus", Picture());
    m_tab_order = get_int(u"TabOrder", 0);
    m_skin_position = get_point(u"Position", Point());
    m_skin_size = get_point(u"Size", Point());
    // The present value is the default here and for the entries below, so a reload without the
    // entry keeps what the program has set. The anchors, position and size above fall back to
    // fixed defaults instead.
    set_visible(get_int(u"Visible", m_visible) != 0);
    set_enabled(get_int(u"Enabled", m_enabled) != 0);
    m_gestures = get_int(u"Gestures", m_gestures) != 0;
    // Stored without sorting: register_control inserts at the right place, and reload_properties
    // sorts once after all children have read theirs.
    m_z_order = get_int(u"ZOrder", m_z_order);
    set_want_focus(get_int(u"WantFocus", m_want_focus) != 0);
}

void Control::set_z_order(int z_order)
{
    m_z_order = z_order;
    m_container->sort_children();
}

void Control::set_want_focus(bool want)
{
    m_want_focus = want;
    // Asks wants_focus() again rather than testing the argument; focus_next then leaves this
    // control out and clears the focus if no other qualifies.
    if (!wants_focus() && m_container->focused_child() == this)
        m_container->focus_next(true);
}

void Control::paint(Canvas canvas, Point, Point)
{
    if (has_focus())
        m_focus.paint(canvas, m_position, m_size);
}

bool Control::hit_test(Point p) const
{
    // The right and bottom edges are outside: at x 5 with width 10, points 5 to 14 hit. An empty
    // rectangle is never hit.
    return p.x >= m_position.x && p.y >= m_position.y && p.x < m_position.x + m_size.x && p.y < m_position.y + m_size.y;
}

void Control::dispatch_timer(int timer_id)
{
    if (timer_id == m_timer_id)
        on_timer(timer_id);
}

void Control::set_rect(Point position, Point size)
{
    if (position == m_position && size == m_size)
        return;
    // Called before and after the change, so that the old place is repainted as well as the new
    // one.
    invalidate();
    m_position = position;
    m_size = size;
    invalidate();
}

void Control::set_focus()
{
    m_container->set_focused_child(this);
    m_container->on_child_focused();
}

bool Control::has_focus() const { return m_container->is_focused(this); }

bool Control::is_hovered() const { return m_container->hovered_child() == this; }

bool Control::is_shown() const { return m_visible && m_container->is_shown(); }

bool Control::is_enabled() const { return m_enabled && m_container->is_enabled(); }

void Control::dirty_own_rect() { form().add_dirty_rect(m_position, m_size); }

void Control::set_visible(bool visible)
{
    bool old = is_shown();
    m_visible = visible;
    if (old != visible) {
        on_show_changed(visible && m_container->is_shown());
        // invalidate() would do nothing for a control that has just been hidden, and its image
        // would stay on the form.
        dirty_own_rect();
    }
    if (!m_visible && m_container->focused_child() == this)
        m_container->focus_next(true);
    // A control that becomes able to take the focus gets it if no child has it yet.
    if (m_visible && m_enabled && wants_focus() && !m_container->focused_child())
        m_container->set_focused_child(this);
}

void Control::set_enabled(bool enabled)
{
    // Compares the combined state, so a change of the flag inside a disabled container sends no
    // event and redraws nothing.
    bool old = is_enabled();
    m_enabled = enabled;
    bool now = is_enabled();
    if (old != now) {
        on_enable_changed(now);
        invalidate();
    }
    if (!now && m_container->focused_child() == this)
        m_container->focus_next(true);
}

void Control::invalidate()
{
    if (is_shown())
        dirty_own_rect();
}

void Control::start_timer(double seconds)
{
    // A control has one timer at a time; starting again replaces the running one.
    stop_timer();
    m_timer_id = form().start_timer(seconds);
    form().register_control_timer(m_timer_id, this);
}

void Control::stop_timer()
{
    // An id of 0 means no timer, so stopping twice is harmless; unregister_control relies on this
    // when it stops the timer of any control that leaves.
    if (m_timer_id) {
        form().stop_timer(m_timer_id);
        form().unregister_control_timer(m_timer_id);
    }
    m_timer_id = 0;
}

std::u16string Control::translate(const std::u16string& key, const std::u16string& default_text) const
{
    return properties().translate(key, default_text);
}

bool Control::is_key_down(KeyCode key) { return FormImpl::is_key_down(key); }

Colour Control::get_colour(const std::u16string& name, Colour default_value) const
{
    // This getter and those below look up by form kind and id, or for a template by its name
    // alone.
    return properties().get_colour(lookup_kind(), lookup_name(), name, default_value);
}

std::u16string Control::get_string(const std::u16string& name, const std::u16string& default_value) const
{
    return properties().get_string(lookup_kind(), lookup_name(), name, default_value);
}

int Control::get_scaled_int(const std::u16string& name, int default_value) const
{
    return properties().get_scaled_int(lookup_kind(), lookup_name(), name, default_value);
}

int Control::get_int(const std::u16string& name, int default_value) const
{
    return properties().get_int(lookup_kind(), lookup_name(), name, default_value);
}

Point Control::get_point(const std::u16string& name, Point default_value) const
{
    return properties().get_point(lookup_kind(), lookup_name(), name, default_value);
}

Cursor Control::get_cursor(const std::u16string& name, const Cursor& default_value) const
{
    return properties().get_cursor(lookup_kind(), lookup_name(), name, default_value);
}

Picture Control::get_picture(const std::u16string& name, const Picture& default_value) const
{
    return properties().get_picture(lookup_kind(), lookup_name(), name, default_value);
}

Font Control::get_font(const std::u16string& name, const Font& default_value) const
{
    return properties().get_font(lookup_kind(), lookup_name(), name, default_value);
}

}
