// The controls of one form variant: registered by id, kept in z-order, placed
// by their anchors, with the focused, hovered and captured child, the routing
// of pointer, key, character and timer events, painting, and the events that
// reach it passed on to its listener. A form is one; a panel owns one.
#pragma once

#include "skin/Anchor.h"
#include "skin/Canvas.h"
#include "skin/KeyCode.h"
#include "skin/Listener.h"
#include "skin/Picture.h"
#include "skin/Point.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skinner {

class Control;
class Form;
class Properties;

class Container : public ForwardingListener {
public:
    Container(Form* root_form, Properties* properties, const std::u16string& form_kind, Listener* listener);
    ~Container() override;
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    virtual void set_focused_child(Control* child);
    virtual bool is_focused(const Control* child) const;
    virtual void set_active(bool active);
    virtual void set_rect(Point origin, Point size);
    virtual void reload_properties();
    virtual bool on_char(const std::u16string& text);
    virtual bool on_key_down(KeyCode key);
    virtual bool on_key_up(KeyCode key);
    virtual void on_timer(int timer_id);

    void register_control(Control* control);
    void unregister_control(Control* control);
    Control* find_control(const std::u16string& id) const;
    void load_properties();
    void set_form_kind(const std::u16string& kind) { m_form_kind = kind; }
    void create_auto_controls();
    void sort_children();
    void layout_control(Control* control, Point origin, Point size);
    void set_origin_and_size(Point origin, Point size);
    void relayout() { set_rect(m_origin, m_size); }
    Point required_size() const;
    // One axis of the anchor layout: (position, size) for a child at skin
    // position p and skin size s in a container at origin, of the actual and the skin size.
    struct Span {
        int32_t position { 0 };
        int32_t size { 0 };
        bool operator==(const Span&) const = default;
    };
    static Span layout_axis(Anchor anchor, int32_t origin, int32_t actual, int32_t skin, int32_t p, int32_t s);

    int get_int(const std::u16string& name, int default_value) const;
    Point get_point(const std::u16string& name, Point default_value) const;
    Picture get_picture(const std::u16string& name, const Picture& default_value) const;

    bool focus_next(bool forward);
    bool focus_native_child();

    bool set_hover(Control* child);
    void mouse_move(Point p);
    void mouse_down(int index, Point p, int double_click);
    void mouse_up(int index, Point p, int double_click);
    void mouse_wheel(Point p, int delta);
    void on_pointer_left();
    bool hit_test(Point p) const;
    bool gestures_at(Point p) const;

    void set_enabled(bool enabled);
    void set_shown(bool shown);
    void paint(Canvas canvas, Point clip_position, Point clip_size);

    Form* root_form() const { return m_root_form; }
    Properties* properties() const { return m_properties; }
    const std::u16string& form_kind() const { return m_form_kind; }
    Point size() const { return m_size; }
    Point origin() const { return m_origin; }
    Point skin_size() const { return m_skin_size; }
    Point last_point() const { return m_last_point; }
    bool is_shown() const { return m_shown; }
    bool is_enabled() const { return m_enabled; }
    bool is_active() const { return m_active; }
    Listener* listener() const { return m_listener; }
    void set_listener(Listener* listener) { m_listener = listener; }
    const std::vector<Control*>& children() const { return m_children; }
    Control* focused_child() const { return m_focused; }
    Control* hovered_child() const { return m_hovered; }
    Control* captured_child() const { return m_captured; }

    // The auto controls' makers, filled by the controls that exist: one per
    // class name of the skin format ("Auto.Button" ...); other names are refused.
    using AutoControlMaker = Control* (*)(Container& container, const std::u16string& id, int kind);
    static bool register_auto_control(std::u16string_view class_name, AutoControlMaker maker);
    static Control* make_auto_control(std::u16string_view class_name, Container& container, const std::u16string& id,
                                      int kind);

protected:
    Listener* next_listener() const override { return m_listener; }
    void delete_owned_controls();

private:
    Control* top_child_at(Point p) const;
    void release_capture_all();

    Point m_size;
    Properties* m_properties { nullptr };
    std::u16string m_form_kind;
    Point m_skin_size;
    Point m_origin;
    Point m_last_point;
    bool m_shown { true };
    bool m_enabled { true };
    Listener* m_listener { nullptr };
    Form* m_root_form { nullptr };
    std::vector<Control*> m_children;
    std::vector<Control*> m_owned;
    Control* m_focused { nullptr };
    bool m_active { false };
    Control* m_hovered { nullptr };
    Control* m_captured { nullptr };
    bool m_pressed[3] { false, false, false };
};

}
