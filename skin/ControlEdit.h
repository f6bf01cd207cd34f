// The engine's one-line text box. On Pocket PC it draws and edits itself:
// caret, selection by pointer and keys, horizontal scrolling, clipboard,
// context menu, password mask and read-only state. On Smartphone a native
// edit window over its rectangle does the editing and the box follows its text.
#pragma once

#include "skin/Control.h"
#include "skin/ControlEditImpl.h"

#include <memory>
#include <string>
#include <vector>

namespace skinner {

class ControlEdit : public Control {
public:
    ControlEdit(Container* container, const std::u16string& id, int kind = NORMAL);
    ~ControlEdit() override;

    bool take_native_focus() override;
    void on_focus_gained() override;
    void on_focus_lost() override;
    void on_show_changed(bool shown) override;
    void paint(Canvas canvas, Point clip_position, Point clip_size) override;
    bool hit_test(Point p) const override;
    void on_mouse_move(Point p) override;
    void on_left_down(Point p, int double_click) override;
    void on_left_up(Point p, int double_click) override;
    void on_right_down(Point, int) override { }
    void on_right_up(Point p, int double_click) override;
    bool on_char(const std::u16string& text) override;
    bool on_key_down(KeyCode key) override;
    void on_timer(int timer_id) override;
    void set_rect(Point position, Point size) override;
    void load_properties() override;
    virtual void text_changed();
    virtual void perform_click(const MouseEvent& event);

    const std::u16string& text() const { return m_text; }
    void set_text(const std::u16string& text);
    // Both ends are clamped to the text.
    void set_selection(int start, int end);
    int anchor() const { return m_anchor; }
    int caret() const { return m_caret; }
    bool is_read_only() const { return m_read_only; }
    char16_t password_char() const { return m_password_char; }
    int scroll_offset() const { return m_scroll_offset; }
    bool caret_shown() const;
    // Width of the first i + 1 shown characters, as the last paint measured them.
    const std::vector<int>& char_edges() const { return m_char_edges; }
    // Character index under a point of the form.
    int index_at(Point p) const;
    void show_context_menu(Point p);

    // The native implementation keeps the box's text in step with its window.
    void store_native_text(const std::u16string& text);

private:
    void load_edit_properties();
    int clamp(int index) const;
    int selection_start() const { return std::min(m_anchor, m_caret); }
    int selection_end() const { return std::max(m_anchor, m_caret); }
    bool is_space_at(int index) const;
    void erase_selection();
    void replace_selection(const std::u16string& text);
    void copy() const;
    void paste();
    void select_word();
    void select_all();
    std::u16string shown_text() const;
    const Picture& state_picture() const;
    const Font& state_font() const;
    Colour state_colour() const;

    std::unique_ptr<ControlEditImpl> m_impl;
    Picture m_normal;
    Picture m_highlighted;
    Picture m_disabled;
    Picture m_readonly;
    Picture m_selection;
    Font m_font_normal;
    Font m_font_disabled;
    Font m_font_readonly;
    Colour m_colour_normal {};
    Colour m_colour_disabled {};
    Colour m_colour_readonly {};
    Colour m_colour_selection {};
    Point m_press_point;
    std::u16string m_input_mode;
    std::u16string m_text;
    int m_anchor { 0 };
    int m_caret { 0 };
    int m_blink_counter { 0 };
    int m_blink_period { 10 };
    int m_caret_width { 1 };
    Point m_border_min;
    Point m_border_max;
    bool m_selecting { false };
    bool m_read_only { false };
    int m_scroll_offset { 0 };
    std::vector<int> m_char_edges;
    char16_t m_password_char { 0 };
};

}
