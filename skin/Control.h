// The base of every visible element of a skinned form: its identity in the
// skin, its rectangle and anchors, visibility, enabled state, focus wish,
// tab and z-order, cursor and timer, and the events its container hands it.
#pragma once

#include "base/Nocopy.h"
#include "skin/Anchor.h"
#include "skin/Canvas.h"
#include "skin/Colour.h"
#include "skin/Cursor.h"
#include "skin/Font.h"
#include "skin/KeyCode.h"
#include "skin/Listener.h"
#include "skin/Picture.h"
#include "skin/Point.h"

#include <string>

namespace skinner {

class Container;
class Form;
class Properties;

class Control : public ForwardingListener, public liba::Nocopy {
public:
    enum Kind : int {
        NORMAL = 0,   // properties by id in the container's form variant
        TEMPLATE = 1, // properties by template name among the skin's templates
        NO_SKIN = 2,  // no properties of its own
    };

    Control(Container* container, const std::u16string& name, int kind);
    ~Control() override;

    // Does nothing: only containers pass this one on.
    void on_child_focused() override { }

    virtual void set_z_order(int z_order);
    virtual void set_want_focus(bool want);
    virtual bool wants_focus() const { return m_want_focus; }
    // A control that owns a native window gives it the keyboard focus and answers true.
    virtual bool take_native_focus() { return false; }
    virtual void on_focus_gained() { invalidate(); }
    virtual void on_focus_lost() { invalidate(); }
    virtual void on_show_changed(bool /*shown*/) { }
    virtual bool gestures(Point /*p*/) const { return m_gestures; }
    virtual void on_enable_changed(bool /*enabled*/) { }
    virtual void paint(Canvas canvas, Point clip_position, Point clip_size);
    virtual Cursor cursor() const { return m_cursor; }
    virtual bool hit_test(Point p) const;
    virtual void on_mouse_enter() { }
    virtual void on_mouse_move(Point) { }
    virtual void on_mouse_leave() { }
    virtual void on_left_down(Point, int /*double_click*/) { }
    virtual void on_left_up(Point, int /*double_click*/) { }
    virtual void on_right_down(Point, int /*double_click*/) { }
    virtual void on_right_up(Point, int /*double_click*/) { }
    virtual void on_middle_down(Point, int /*double_click*/) { }
    virtual void on_middle_up(Point, int /*double_click*/) { }
    virtual void on_mouse_wheel(Point, int /*delta*/) { }
    virtual bool on_char(const std::u16string& /*text*/) { return false; }
    virtual bool on_key_down(KeyCode) { return false; }
    virtual bool on_key_up(KeyCode) { return false; }
    virtual void on_timer(int /*timer_id*/) { }
    virtual void dispatch_timer(int timer_id);
    virtual void set_rect(Point position, Point size);
    virtual Point preferred_size() const { return m_skin_size; }
    virtual void load_properties();
    virtual Container* inner_container() { return nullptr; }

    int kind() const { return m_kind; }
    Container* container() const { return m_container; }
    const std::u16string& id() const { return m_id; }
    const std::u16string& template_name() const { return m_template_name; }
    Form& form() const;
    Properties& properties() const;

    int z_order() const { return m_z_order; }
    int tab_order() const { return m_tab_order; }
    Anchor anchor_x() const { return m_anchor_x; }
    Anchor anchor_y() const { return m_anchor_y; }
    Point position() const { return m_position; }
    Point size() const { return m_size; }
    Point skin_position() const { return m_skin_position; }
    Point skin_size() const { return m_skin_size; }
    const Picture& focus_picture() const { return m_focus; }
    int timer_id() const { return m_timer_id; }

    void set_focus();
    bool has_focus() const;
    bool is_hovered() const;
    bool is_visible() const { return m_visible; }
    bool is_shown() const;
    bool is_enabled() const;
    bool is_enabled_flag() const { return m_enabled; }
    void set_visible(bool visible);
    void set_enabled(bool enabled);
    void invalidate();
    void relayout() { set_rect(m_position, m_size); }
    void start_timer(double seconds);
    void stop_timer();
    std::u16string translate(const std::u16string& key, const std::u16string& default_text) const;
    static bool is_key_down(KeyCode key);

    Colour get_colour(const std::u16string& name, Colour default_value) const;
    std::u16string get_string(const std::u16string& name, const std::u16string& default_value) const;
    int get_scaled_int(const std::u16string& name, int default_value) const;
    int get_int(const std::u16string& name, int default_value) const;
    Point get_point(const std::u16string& name, Point default_value) const;
    Cursor get_cursor(const std::u16string& name, const Cursor& default_value) const;
    Picture get_picture(const std::u16string& name, const Picture& default_value) const;
    Font get_font(const std::u16string& name, const Font& default_value) const;

protected:
    Listener* next_listener() const override;
    void set_gestures(bool gestures) { m_gestures = gestures; }

private:
    friend class Container;
    // The (form kind, id) pair by which properties are looked up.
    std::u16string lookup_kind() const;
    const std::u16string& lookup_name() const;
    void load_base_properties();
    void dirty_own_rect();

    int m_kind { NORMAL };
    Container* m_container { nullptr };
    std::u16string m_id;
    std::u16string m_template_name;
    Cursor m_cursor;
    int m_z_order { 0 };
    bool m_visible { true };
    bool m_enabled { true };
    bool m_want_focus { true };
    Anchor m_anchor_x { Anchor::MIN_SIDE };
    Anchor m_anchor_y { Anchor::MIN_SIDE };
    Point m_position;
    Point m_size;
    Point m_skin_position;
    Point m_skin_size;
    Picture m_focus;
    int m_timer_id { 0 };
    int m_tab_order { 0 };
    bool m_gestures { false };
};

}
