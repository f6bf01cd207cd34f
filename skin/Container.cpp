/*
 * Keeps controls in z-order, places them by their anchors and hands input, focus, timer and paint
 * calls on to them. Pointer events go to the captured child if there is one, otherwise to the
 * topmost shown child under the point; keys go to the focused child. Controls enter and leave the
 * list through their own constructor and destructor, and those made from skin entries are also
 * owned and deleted here. The skin size has to be loaded before children are laid out, since the
 * anchors compare it with the actual size.
 */
#include "skin/Container.h"

#include "base/FatalError.h"
#include "skin/Control.h"
#include "skin/Form.h"
#include "skin/FormImpl.h"
#include "skin/PlatformQueries.h"
#include "skin/Properties.h"
#include "skin/SkinFormat.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace skinner {

namespace {

std::map<std::u16string, Container::AutoControlMaker, std::less<>>& makers()
{
    // Built on first use, so a maker can be registered during static initialization of another
    // source file.
    static std::map<std::u16string, Container::AutoControlMaker, std::less<>> table;
    return table;
}

}

// 64-bit products, so that large skins cannot overflow.
Container::Span Container::layout_axis(Anchor anchor, int32_t origin, int32_t actual, int32_t skin, int32_t p, int32_t s)
{
    int64_t o = origin, a = actual, S = skin;
    switch (anchor) {
    // The size takes up the whole difference and both margins stay. With origin 0, skin 200,
    // actual 260, p 10 and s 50, the size is 50 + 60 = 110 and the far margin is still 140.
    case Anchor::BOTH_SIDE: return { int32_t(o + p), int32_t(s + (a - S)) };
    // The control moves with the far edge: the same numbers give position 70 and size 50, again
    // 140 from the end.
    case Anchor::MAX_SIDE: return { int32_t(o + p + (a - S)), s };
    case Anchor::RATIO:
    case Anchor::CENTER:
        // No skin size to scale by: the control keeps its skin place.
        if (S == 0)
            return { int32_t(o + p), s };
        if (anchor == Anchor::RATIO) {
            int64_t near = (a * p) / S;
            // Both edges are scaled and the size is their difference, so controls that touch in
            // the skin still touch after rounding. With the same numbers the edges are 260 * 10 /
            // 200 = 13 and 260 * 60 / 200 = 78, giving size 65.
            return { int32_t(o + near), int32_t((a * (int64_t(p) + s)) / S - near) };
        }
        // Only the middle is scaled: 10 + 25 = 35 becomes 260 * 35 / 200 = 45, and minus 25 gives
        // position 20 with the size unchanged.
        return { int32_t(o + (a * (int64_t(p) + s / 2)) / S - s / 2), s };
    case Anchor::MIN_SIDE:
    default: return { int32_t(o + p), s };
    }
}

bool Container::register_auto_control(std::u16string_view class_name, AutoControlMaker maker)
{
    auto& names = format::AutoControlClasses;
    if (std::find(names.begin(), names.end(), class_name) == names.end())
        return false;
    // A second registration for the same class replaces the first.
    makers()[std::u16string(class_name)] = maker;
    return true;
}

Control* Container::make_auto_control(std::u16string_view class_name, Container& container, const std::u16string& id,
                                      int kind)
{
    auto it = makers().find(class_name);
    if (it == makers().end() || !it->second)
        return nullptr;
    return it->second(container, id, kind);
}

Container::Container(Form* root_form, Properties* properties, const std::u16string& form_kind, Listener* listener)
    : m_properties(properties)
    , m_form_kind(form_kind)
    , m_listener(listener)
    , m_root_form(root_form)
{
    load_properties();
    // Starting at the skin size puts children registered before the first set_rect exactly at
    // their skin places.
    m_size = m_skin_size;
}

// Controls that are not owned must be destroyed before the container, because their destructor
// calls unregister_control on it.
Container::~Container() { delete_owned_controls(); }

void Container::delete_owned_controls()
{
    while (!m_owned.empty()) {
        Control* c = m_owned.back();
        // The pointer leaves the list before the delete, since the control's destructor comes back
        // through unregister_control and erases from this same vector.
        m_owned.pop_back();
        delete c;
    }
}

void Container::register_control(Control* control)
{
    // Controls without an id, such as those made from a template, may be registered any number of
    // times.
    if (!control->id().empty() && find_control(control->id()))
        os::fatal_error(u"Container::register_control",
                        u"control with id {" + control->id() + u"} already exists in container");
    // Finds the first child whose z-order is not lower, so a newcomer goes beneath its equals: a
    // new 5 among 0, 5, 5 lands at index 1 and is painted before the other two.
    auto at = std::find_if(m_children.begin(), m_children.end(),
                           [&](Control* c) { return !(c->z_order() < control->z_order()); });
    m_children.insert(at, control);
    layout_control(control, m_origin, m_size);
}

void Container::unregister_control(Control* control)
{
    // Called from the control's destructor, so the pointers are cleared without sending focus or
    // mouse events to an object that is already half gone.
    if (m_focused == control)
        m_focused = nullptr;
    if (m_captured == control) {
        m_captured = nullptr;
        std::fill(std::begin(m_pressed), std::end(m_pressed), false);
    }
    if (m_hovered == control)
        m_hovered = nullptr;
    control->stop_timer();
    m_children.erase(std::remove(m_children.begin(), m_children.end(), control), m_children.end());
    m_owned.erase(std::remove(m_owned.begin(), m_owned.end(), control), m_owned.end());
}

Control* Container::find_control(const std::u16string& id) const
{
    for (Control* c : m_children)
        if (c->id() == id)
            return c;
    return nullptr;
}

void Container::load_properties()
{
    if (m_form_kind.empty()) {
        m_skin_size = Point();
        return;
    }
    m_skin_size = m_properties->get_form_point(m_form_kind, u"Size", Point());
    // The size read above is the fallback when the skin has no separate entry for smartphones.
    if (static_capability_is_smartphone())
        m_skin_size = m_properties->get_form_point(m_form_kind, u"SizeNoButtons", m_skin_size);
}

int Container::get_int(const std::u16string& name, int default_value) const
{
    return m_properties->get_form_int(m_form_kind, name, default_value);
}

Point Container::get_point(const std::u16string& name, Point default_value) const
{
    return m_properties->get_form_point(m_form_kind, name, default_value);
}

Picture Container::get_picture(const std::u16string& name, const Picture& default_value) const
{
    return m_properties->get_form_picture(m_form_kind, name, default_value);
}

void Container::create_auto_controls()
{
    if (m_form_kind.empty())
        return;
    int count = m_properties->auto_control_count(m_form_kind);
    for (int i = 0; i < count; ++i) {
        auto [class_name, id] = m_properties->auto_control(m_form_kind, i);
        // The control's base constructor has already registered it as a child; this list adds the
        // ownership. Classes without a maker are skipped.
        if (Control* c = make_auto_control(class_name, *this, id, 0))
            m_owned.push_back(c);
    }
}

void Container::reload_properties()
{
    // Owned controls go first, because their replacements may carry the same ids and
    // register_control treats a duplicate as fatal. The sort comes last since children reread
    // their z-order without sorting. Children that stayed take their new places at the next
    // set_rect or relayout.
    delete_owned_controls();
    load_properties();
    create_auto_controls();
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->load_properties();
    sort_children();
}

void Container::sort_children()
{
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const Control* a, const Control* b) { return a->z_order() < b->z_order(); });
}

void Container::layout_control(Control* control, Point origin, Point size)
{
    Point p = control->skin_position(), s = control->skin_size();
    Span x = layout_axis(control->anchor_x(), origin.x, size.x, m_skin_size.x, p.x, s.x);
    Span y = layout_axis(control->anchor_y(), origin.y, size.y, m_skin_size.y, p.y, s.y);
    control->set_rect(Point(x.position, y.position), Point(x.size, y.size));
}

void Container::set_rect(Point origin, Point size)
{
    m_origin = origin;
    m_size = size;
    for (size_t i = m_children.size(); i-- > 0;)
        layout_control(m_children[i], m_origin, m_size);
}

void Container::set_origin_and_size(Point origin, Point size)
{
    // Records the area without moving any child; relayout applies it later.
    m_origin = origin;
    m_size = size;
}

Point Container::required_size() const
{
    Point required = m_skin_size;
    for (size_t i = m_children.size(); i-- > 0;) {
        const Control* c = m_children[i];
        // Only children stretched between both edges can demand more room. In a skin 200 wide, a
        // child of 50 that prefers 80 asks for 200 - 50 + 80 = 230; the largest demand wins.
        if (c->anchor_x() == Anchor::BOTH_SIDE)
            required.x = std::max(required.x, m_skin_size.x - c->skin_size().x + c->preferred_size().x);
        if (c->anchor_y() == Anchor::BOTH_SIDE)
            required.y = std::max(required.y, m_skin_size.y - c->skin_size().y + c->preferred_size().y);
    }
    return required;
}

void Container::set_focused_child(Control* child)
{
    if (child == m_focused)
        return;
    // Focus events are sent only while the container is active; otherwise the choice is just
    // remembered for set_active. The new child is stored before its event, so it already finds
    // itself focused.
    if (m_active && m_focused)
        m_focused->on_focus_lost();
    m_focused = child;
    if (m_active && child)
        child->on_focus_gained();
}

bool Container::is_focused(const Control* child) const { return m_active && child == m_focused; }

void Container::set_active(bool active)
{
    if (active == m_active)
        return;
    // Set before the focus calls, because set_focused_child sends its event only when this flag is
    // on.
    m_active = active;
    if (active) {
        // A control focused now hears of it from set_focused_child already.
        if (!m_focused)
            focus_next(true);
        else
            m_focused->on_focus_gained();
    } else if (m_focused) {
        // The focused child is kept, so the next activation returns the focus to it.
        m_focused->on_focus_lost();
    }
}

bool Container::focus_next(bool forward)
{
    std::vector<Control*> candidates;
    for (Control* c : m_children)
        if (c->wants_focus() && c->is_shown() && c->is_enabled())
            candidates.push_back(c);
    if (candidates.empty()) {
        set_focused_child(nullptr);
        return false;
    }
    // Equal tab orders keep the z-order of the child list.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Control* a, const Control* b) { return a->tab_order() < b->tab_order(); });
    // The search wraps at both ends: with three candidates and the last one focused, forward gives
    // the first. A focused child that no longer qualifies is not found, so the search starts again
    // from the first or, going backward, the last.
    auto found = std::find(candidates.begin(), candidates.end(), m_focused);
    Control* next = nullptr;
    if (forward)
        next = (found == candidates.end() || found + 1 == candidates.end()) ? candidates.front() : *(found + 1);
    else
        next = (found == candidates.end() || found == candidates.begin()) ? candidates.back() : *(found - 1);
    set_focused_child(next);
    return true;
}

bool Container::on_key_down(KeyCode key)
{
    // The focused child is asked first, so a control that handles Tab or the arrows itself keeps
    // the focus.
    if (m_focused && m_focused->on_key_down(key))
        return true;
    switch (key) {
    case KEY_TAB:
        if (Control::is_key_down(KEY_CONTROL) || Control::is_key_down(KEY_ALT))
            return false;
        return focus_next(!Control::is_key_down(KEY_SHIFT));
    case KEY_DOWN: return focus_next(true);
    case KEY_UP: return focus_next(false);
    default: return false;
    }
}

bool Container::on_key_up(KeyCode key) { return m_focused && m_focused->on_key_up(key); }

bool Container::on_char(const std::u16string& text) { return m_focused && m_focused->on_char(text); }

bool Container::focus_native_child() { return m_focused && m_focused->take_native_focus(); }

// Returns true only if a new child was entered, not when the hover merely ends. The cursor is
// applied on each call, even with the hover unchanged.
bool Container::set_hover(Control* child)
{
    bool changed = false;
    if (child != m_hovered) {
        if (m_hovered) {
            m_hovered->on_mouse_leave();
            m_hovered->invalidate();
        }
        m_hovered = child;
        if (child) {
            child->on_mouse_enter();
            child->invalidate();
            changed = true;
        }
    }
    // No hovered child: the empty cursor, which shows the arrow.
    (m_hovered ? m_hovered->cursor() : Cursor()).apply();
    return changed;
}

Control* Container::top_child_at(Point p) const
{
    // Runs from the highest z-order down. A disabled child is returned too, so it shields whatever
    // lies beneath it and the callers decide what to do with it.
    for (size_t i = m_children.size(); i-- > 0;)
        if (m_children[i]->is_shown() && m_children[i]->hit_test(p))
            return m_children[i];
    return nullptr;
}

void Container::mouse_move(Point p)
{
    m_last_point = p;
    // While a button is held the captured child gets the moves even outside its rectangle, and the
    // hover stays as it is.
    if (m_captured) {
        m_captured->on_mouse_move(p);
        return;
    }
    Control* top = top_child_at(p);
    if (top && top->is_enabled()) {
        bool moved = set_hover(top);
        top->on_mouse_move(p);
        if (moved)
            top->invalidate();
    } else {
        set_hover(nullptr);
    }
}

void Container::mouse_down(int index, Point p, int double_click)
{
    if (index < 0 || index > 2)
        return;
    m_last_point = p;
    // The first press picks the child; further buttons go to that same child wherever the pointer
    // is. A press on a disabled child or on empty space captures nothing and is dropped.
    if (!m_captured) {
        Control* top = top_child_at(p);
        if (top && top->is_enabled()) {
            set_hover(top);
            m_captured = top;
            if (top->wants_focus())
                set_focused_child(top);
        } else if (top) {
            set_hover(nullptr);
        }
    }
    if (!m_captured)
        return;
    Control* c = m_captured;
    m_pressed[index] = true;
    switch (index) {
    case 0: c->on_left_down(p, double_click); break;
    case 1: c->on_middle_down(p, double_click); break;
    default: c->on_right_down(p, double_click); break;
    }
}

void Container::mouse_up(int index, Point p, int double_click)
{
    if (index < 0 || index > 2)
        return;
    m_last_point = p;
    if (!m_captured)
        return;
    // Kept in a local because the capture may end below. It lasts until the last button is up:
    // after left and right down, releasing left still leaves the right button holding it.
    Control* c = m_captured;
    m_pressed[index] = false;
    // The capture ends before the release is delivered: a click may open a
    // dialog whose own run must not find this container still captured.
    if (!m_pressed[0] && !m_pressed[1] && !m_pressed[2])
        m_captured = nullptr;
    switch (index) {
    case 0: c->on_left_up(p, double_click); break;
    case 1: c->on_middle_up(p, double_click); break;
    default: c->on_right_up(p, double_click); break;
    }
}

void Container::mouse_wheel(Point p, int delta)
{
    Control* c = m_captured ? m_captured : top_child_at(p);
    if (c)
        c->on_mouse_wheel(p, delta);
}

void Container::on_pointer_left()
{
    // A captured child keeps its hover while the pointer is outside.
    if (!m_captured)
        set_hover(nullptr);
}

bool Container::hit_test(Point p) const
{
    // Gaps between children count as outside the container.
    for (Control* c : m_children)
        if (c->is_shown() && c->hit_test(p))
            return true;
    return false;
}

bool Container::gestures_at(Point p) const
{
    Control* top = top_child_at(p);
    return top && top->gestures(p);
}

void Container::release_capture_all()
{
    // There must be a captured child; set_enabled checks that. The state is cleared before the
    // handlers run, and all three releases are sent whichever buttons were down.
    Control* c = m_captured;
    std::fill(std::begin(m_pressed), std::end(m_pressed), false);
    m_captured = nullptr;
    // Each release runs listener code, which may destroy the control.
    c->on_left_up(m_last_point, 0);
    if (Listener::exists(c))
        c->on_middle_up(m_last_point, 0);
    if (Listener::exists(c))
        c->on_right_up(m_last_point, 0);
}

void Container::set_enabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        // By now the children already report themselves disabled; hover and capture are ended
        // before they are told.
        set_hover(nullptr);
        if (m_captured)
            release_capture_all();
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        Control* c = m_children[i];
        // A child that is disabled by its own flag sees no change when the container's state
        // changes.
        if (c->is_enabled_flag()) {
            c->on_enable_changed(enabled);
            c->invalidate();
        }
    }
}

void Container::set_shown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->is_visible())
            m_children[i]->on_show_changed(shown);
}

void Container::paint(Canvas canvas, Point clip_position, Point clip_size)
{
    Point clip_end = clip_position + clip_size;
    for (size_t i = 0; i < m_children.size(); ++i) {
        Control* c = m_children[i];
        if (!c->is_shown())
            continue;
        Point tl = c->position(), br = c->position() + c->size();
        // Touching edges do not count as overlap: a child ending at x 50 is skipped for a clip
        // that starts at 50. Lower z-orders are painted first, so higher ones cover them.
        if (tl.x < clip_end.x && tl.y < clip_end.y && br.x > clip_position.x && br.y > clip_position.y)
            c->paint(canvas, clip_position, clip_size);
    }
}

void Container::on_timer(int timer_id)
{
    // Every child is offered the timer and dispatch_timer compares the id. Going by index avoids
    // iterators that a handler adding or removing controls would invalidate.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->dispatch_timer(timer_id);
}

}
