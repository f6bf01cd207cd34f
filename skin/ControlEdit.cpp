/*
 * A single-line text box that either draws and edits its text itself or leaves that to a native
 * window, as m_impl->self_drawn() tells. The text and two indices into it, m_anchor and m_caret,
 * are the shared state: the selection lies between them and is empty when they are equal. Typing,
 * pasting and set_text go through replace_selection, cutting and deleting through erase_selection,
 * and both report a change only when the text differs. Painting measures the characters and
 * scrolls the caret into view, and the mouse methods use those measurements to turn a point into
 * an index.
 */
#include "skin/ControlEdit.h"

#include "skin/ButtonTables.h"
#include "skin/ClipGuard.h"
#include "skin/Container.h"
#include "skin/ControlEditNativeImpl.h"
#include "skin/Form.h"
#include "skin/FormImpl.h"
#include "skin/MenuItem.h"
#include "skin/MouseEvent.h"
#include "skin/PlatformQueries.h"
#include "skin/PopupMenu.h"

#include "base/ClipboardReader.h"
#include "base/ClipboardWriter.h"
#include "base/Log.h"
#include "base/TextInserters.h"
#include "platform/core/wtext.h"
#include "platform/user/windows.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

namespace skinner {

using liba::operator<<;

namespace {

constexpr int UNICODE_TEXT = 3;
// Seconds between two calls of on_timer; the blink period is counted in these ticks.
constexpr double CARET_TICK = 0.05;

}

ControlEdit::ControlEdit(Container* container, const std::u16string& id, int kind)
    : Control(container, id, kind)
{
    // The skin's text is read here and not in load_edit_properties, so reloading the properties
    // keeps what the user has typed.
    std::u16string text = get_string(u"Text", std::u16string());
    if (!text.empty())
        m_text = text;
    set_gestures(true);
    start_timer(CARET_TICK);
    load_edit_properties();
    // Comes after load_edit_properties, so that m_impl exists and receives the rectangle too.
    set_rect(position(), size());
}

ControlEdit::~ControlEdit() = default;

void ControlEdit::load_edit_properties()
{
    m_impl.reset();
    m_border_min = get_point(u"BorderMin", Point());
    m_border_max = get_point(u"BorderMax", m_border_min);
    m_input_mode = get_string(u"InputMode", m_input_mode);
    // The fallbacks form a chain: Readonly falls back to Disabled, and Highlighted and Disabled to
    // Normal, so a skin that gives only Normal still covers every state. Each line needs the ones
    // above it to have run; fonts and colours follow the same pattern.
    m_normal = get_picture(u"Normal", Picture());
    m_highlighted = get_picture(u"Highlighted", m_normal);
    m_disabled = get_picture(u"Disabled", m_normal);
    m_readonly = get_picture(u"Readonly", m_disabled);
    m_selection = get_picture(u"Selection", Picture());
    m_font_normal = get_font(u"Normal", Font());
    m_font_disabled = get_font(u"Disabled", m_font_normal);
    m_font_readonly = get_font(u"Readonly", m_font_disabled);
    m_colour_normal = get_colour(u"Normal", Colour());
    m_colour_disabled = get_colour(u"Disabled", m_colour_normal);
    m_colour_readonly = get_colour(u"Readonly", m_colour_disabled);
    m_colour_selection = get_colour(u"Selection", m_colour_normal);
    m_read_only = get_int(u"Readonly", m_read_only ? 1 : 0) != 0;
    std::u16string mask = get_string(u"PasswordChar", m_password_char ? std::u16string(1, m_password_char) : u"");
    // Only the first character counts: "*#" masks with '*'. Zero means that the text is shown as
    // it is.
    m_password_char = mask.empty() ? 0 : mask.front();
    m_caret_width = 1;
    // A reload may have shortened nothing, but a kept selection must still lie in the text.
    m_anchor = clamp(m_anchor);
    m_caret = clamp(m_caret);
    if (static_capability_is_smartphone())
        m_impl = std::make_unique<ControlEditNativeImpl>(*this);
    else
        m_impl = std::make_unique<ControlEditImpl>();
    // The new implementation knows nothing yet, so it gets the rectangle, mode and text before it
    // is shown.
    m_impl->set_rect(position(), size());
    m_impl->set_input_mode(m_input_mode);
    m_impl->set_readonly(m_read_only);
    m_impl->set_text(m_text);
    m_impl->show(is_visible() && container() && container()->is_shown());
}

void ControlEdit::load_properties()
{
    Control::load_properties();
    load_edit_properties();
}

// Indices stand between characters, so the length itself is valid: in a text of 3 characters, 7
// becomes 3, -1 becomes 0 and 3 stays.
int ControlEdit::clamp(int index) const
{
    return std::clamp(index, 0, static_cast<int>(m_text.size()));
}

bool ControlEdit::take_native_focus()
{
    return m_impl ? m_impl->take_focus() : false;
}

void ControlEdit::on_focus_gained()
{
    // The input panel is raised only when the box can be typed into, but on_focus_lost lowers it
    // in any case.
    if (is_enabled() && !m_read_only)
        FormImpl::set_input_panel(form(), true);
    invalidate();
    if (m_impl)
        m_impl->on_focus_gained();
}

void ControlEdit::on_focus_lost()
{
    if (m_blink_counter != 0)
        invalidate();
    // A counter of zero starts the visible half of the blink, so the caret shows at once when the
    // focus returns.
    m_blink_counter = 0;
    FormImpl::set_input_panel(form(), false);
    invalidate();
    if (m_impl)
        m_impl->on_focus_lost();
}

void ControlEdit::on_show_changed(bool shown)
{
    if (m_impl)
        m_impl->show(shown);
}

void ControlEdit::set_rect(Point position, Point size)
{
    if (m_impl)
        m_impl->set_rect(position, size);
    Control::set_rect(position, size);
}

void ControlEdit::text_changed()
{
    on_text_changed(this);
}

void ControlEdit::perform_click(const MouseEvent& event)
{
    on_click(this, event);
}

void ControlEdit::set_text(const std::u16string& text)
{
    if (text == m_text)
        return;
    // Selects the whole old text, so that replace_selection swaps all of it and leaves the caret
    // at the end. The read-only flag is not consulted: it limits the user, not the program.
    m_anchor = 0;
    m_caret = static_cast<int>(m_text.size());
    replace_selection(text);
    if (m_impl)
        m_impl->set_text(m_text);
}

void ControlEdit::set_selection(int start, int end)
{
    m_anchor = clamp(start);
    m_caret = clamp(end);
    if (m_impl)
        m_impl->set_selection(m_anchor, m_caret);
    invalidate();
}

// Takes over text edited in the native window. Unlike set_text it does not pass the text on to
// m_impl, which would send it back to where it came from.
void ControlEdit::store_native_text(const std::u16string& text)
{
    m_text = text;
    // The native window keeps its own selection; ours only has to stay inside the text.
    m_anchor = clamp(m_anchor);
    m_caret = clamp(m_caret);
    text_changed();
}

const Picture& ControlEdit::state_picture() const
{
    // Read-only is tested before disabled, here and for the font and colour, so a box that is both
    // looks read-only. It does not react to hovering either.
    if (m_read_only)
        return m_readonly;
    if (!is_enabled())
        return m_disabled;
    return is_hovered() ? m_highlighted : m_normal;
}

const Font& ControlEdit::state_font() const
{
    if (m_read_only)
        return m_font_readonly;
    return is_enabled() ? m_font_normal : m_font_disabled;
}

Colour ControlEdit::state_colour() const
{
    if (m_read_only)
        return m_colour_readonly;
    return is_enabled() ? m_colour_normal : m_colour_disabled;
}

bool ControlEdit::hit_test(Point p) const
{
    if (!m_impl || !m_impl->self_drawn())
        return false;
    return !state_picture().is_transparent(p, position(), size());
}

// Finds the gap between characters nearest to the point, using the edges measured by the last
// paint. With edges 10, 20 and 30, an offset of 4 gives index 0, 5 to 14 give 1, and 25 or more
// gives 3, the end.
int ControlEdit::index_at(Point p) const
{
    const int a = p.x - m_scroll_offset - m_border_min.x - position().x;
    if (a < 0)
        return 0;
    // The text may have changed since the last paint, so the search stays within both lengths;
    // before the first paint it gives 0.
    const int n = std::min(static_cast<int>(m_text.size()), static_cast<int>(m_char_edges.size()));
    for (int i = 0; i < n; ++i) {
        const int before = i == 0 ? 0 : m_char_edges[i - 1];
        if (a < (before + m_char_edges[i]) / 2)
            return i;
    }
    return n;
}

// An index outside the text counts as no space, so callers may ask about the position just past
// the end.
bool ControlEdit::is_space_at(int index) const
{
    return index >= 0 && index < static_cast<int>(m_text.size()) && std::iswspace(static_cast<wint_t>(m_text[index]));
}

// Widens the selection to a word and the spaces after it. In "one two six", a double click at
// index 5 moves the caret to 8 and the anchor back to 4, selecting "two ".
void ControlEdit::select_word()
{
    const int length = static_cast<int>(m_text.size());
    while (m_caret < length && !is_space_at(m_caret))
        ++m_caret;
    while (m_caret < length && is_space_at(m_caret))
        ++m_caret;
    while (m_anchor > 0 && is_space_at(m_anchor))
        --m_anchor;
    while (m_anchor > 0 && !is_space_at(m_anchor))
        --m_anchor;
    // The backward loop stops on the space before the word, or at 0 when the word opens the text;
    // only the space has to be stepped over.
    if (is_space_at(m_anchor))
        ++m_anchor;
}

void ControlEdit::select_all()
{
    m_anchor = 0;
    m_caret = static_cast<int>(m_text.size());
    if (m_impl)
        m_impl->set_selection(0, m_caret);
    invalidate();
}

void ControlEdit::on_left_down(Point p, int double_click)
{
    m_selecting = true;
    // The anchor stays at the press point while on_mouse_move drags the caret away from it.
    m_anchor = m_caret = index_at(p);
    if (double_click)
        select_word();
    m_press_point = p;
}

void ControlEdit::on_mouse_move(Point p)
{
    if (!m_selecting)
        return;
    m_caret = index_at(p);
    invalidate();
}

void ControlEdit::on_left_up(Point p, int double_click)
{
    if (!m_selecting)
        return;
    m_selecting = false;
    // A release at the press point leaves the caret alone; otherwise the word selected by a double
    // click would collapse at once.
    if (!(p == m_press_point))
        m_caret = index_at(p);
    MouseEvent event;
    event.double_click = static_cast<std::uint8_t>(double_click);
    event.x = p.x;
    event.y = p.y;
    perform_click(event);
    invalidate();
    m_blink_counter = 0;
}

void ControlEdit::erase_selection()
{
    const int start = selection_start();
    const int end = selection_end();
    // Both indices move to the start before the text shrinks, so neither points past its end when
    // the listener hears of the change.
    m_anchor = m_caret = start;
    if (start == end)
        return;
    m_text.erase(start, end - start);
    text_changed();
    invalidate();
}

void ControlEdit::replace_selection(const std::u16string& text)
{
    // The old text is kept for comparison, so replacing a selection with the same characters moves
    // the caret but reports no change.
    const std::u16string before = m_text;
    const int start = selection_start();
    m_text.erase(start, selection_end() - start);
    m_text.insert(start, text);
    // The caret lands behind the new text with nothing selected: replacing characters 1 to 3 of
    // "abcd" with "X" gives "aXd" and caret 2.
    m_anchor = m_caret = start + static_cast<int>(text.size());
    if (m_text != before) {
        text_changed();
        invalidate();
    }
}

void ControlEdit::copy() const
{
    const int start = selection_start();
    const std::u16string selected = m_text.substr(start, selection_end() - start);
    // The size is in bytes and includes the terminating zero: 3 characters take (3 + 1) * 2 = 8
    // bytes.
    const int bytes = static_cast<int>((selected.size() + 1) * sizeof(char16_t));
    std::unique_ptr<os::ClipboardWriter> writer = os::ClipboardWriter::create(UNICODE_TEXT, bytes, true);
    if (!writer || !writer->is_valid())
        return;
    std::memcpy(writer->data(), selected.c_str(), bytes);
}

void ControlEdit::paste()
{
    if (m_read_only)
        return;
    std::u16string text;
    {
        std::unique_ptr<os::ClipboardReader> reader = os::ClipboardReader::create(UNICODE_TEXT);
        if (!reader || !reader->is_valid())
            return;
        text = reader->text();
    }
    // The pasted text ends at its first control character, such as a tab or line break, which
    // keeps the box to one line: "ab", a line break and "cd" paste as "ab".
    auto control = std::find_if(text.begin(), text.end(), [](char16_t c) { return c < u' '; });
    text.erase(control, text.end());
    replace_selection(text);
}

bool ControlEdit::on_char(const std::u16string& text)
{
    if (!m_impl || !m_impl->self_drawn())
        return false;
    // What is typed into a masked box stays out of the log.
    os::get_log() << (m_password_char ? std::u16string(u"on_text (masked)\n") : u"on_text" + text + u"\n");
    if (m_read_only)
        return false;
    // While the mouse is selecting, typed text is swallowed: answering true marks it as handled,
    // though nothing is inserted.
    if (m_selecting)
        return true;
    // An empty string is a request to clear the whole box, not just the selection.
    if (text.empty()) {
        set_text(std::u16string());
        return true;
    }
    replace_selection(text);
    m_blink_counter = 0;
    return true;
}

bool ControlEdit::on_key_down(KeyCode key)
{
    if (!m_impl || !m_impl->self_drawn() || m_selecting)
        return false;
    const bool ctrl = is_key_down(KEY_CONTROL);
    const bool shift = is_key_down(KEY_SHIFT);
    const int length = static_cast<int>(m_text.size());
    const KeyCode key_c = static_cast<KeyCode>(KEY_A + ('C' - 'A'));
    const KeyCode key_v = static_cast<KeyCode>(KEY_A + ('V' - 'A'));
    const KeyCode key_x = static_cast<KeyCode>(KEY_A + ('X' - 'A'));
    // Ends each caret movement. Without Shift the anchor follows and the selection vanishes; with
    // Shift it stays and the selection grows or shrinks. The blink restarts so that the caret is
    // visible where it lands.
    auto moved = [&] {
        if (!shift)
            m_anchor = m_caret;
        m_blink_counter = 0;
    };
    // The combinations are tested before the plain keys, so Shift+Delete cuts and does not reach
    // the Delete branch below. A masked text is never copied, but the key still counts as handled.
    if ((ctrl && key == key_c) || (ctrl && key == KEY_INSERT)) {
        if (!m_password_char)
            copy();
    } else if ((shift && key == KEY_INSERT) || (ctrl && key == key_v)) {
        paste();
    } else if ((ctrl && key == key_x) || (shift && key == KEY_DELETE)) {
        if (!m_read_only && !m_password_char) {
            copy();
            erase_selection();
        }
    } else if (key == KEY_LEFT) {
        if (shift && m_caret == 0)
            return true;
        if (ctrl) {
            // Skips spaces and then letters, so the caret stops at the start of a word: in "one
            // two" it goes from 7 to 4 and then to 0. Ctrl+Right runs the other way, letters
            // first, and so stops at word starts too.
            while (m_caret > 0 && is_space_at(m_caret - 1))
                --m_caret;
            while (m_caret > 0 && !is_space_at(m_caret - 1))
                --m_caret;
        } else if (m_caret > 0) {
            --m_caret;
        }
        moved();
    } else if (key == KEY_RIGHT) {
        if (ctrl) {
            while (m_caret < length && !is_space_at(m_caret))
                ++m_caret;
            while (m_caret < length && is_space_at(m_caret))
                ++m_caret;
        } else if (m_caret < length) {
            ++m_caret;
        }
        moved();
    } else if (key == KEY_HOME) {
        if (shift && m_caret == 0)
            return true;
        m_caret = 0;
        moved();
    } else if (key == KEY_END) {
        m_caret = length;
        moved();
    } else if (key == KEY_BACKSPACE) {
        if (!m_read_only) {
            // With nothing selected, the caret steps over one character to make a selection of it,
            // which erase_selection then removes. In "abc" with the caret at 2, Backspace selects
            // and deletes "b"; Delete does the same to the right with "c".
            if (m_anchor == m_caret && m_caret > 0)
                --m_caret;
            erase_selection();
        }
    } else if (key == KEY_DELETE) {
        if (!m_read_only) {
            if (m_anchor == m_caret && m_caret < length)
                ++m_caret;
            erase_selection();
        }
    } else if (key == KEY_APPS) {
        // Measures the text as displayed, mask characters included, so the menu opens at the
        // visible caret.
        const std::u16string before = shown_text().substr(0, m_caret);
        Point p;
        p.x = position().x + m_border_min.x + m_scroll_offset + state_font().text_extent(before).x;
        p.y = position().y + m_border_min.y + (size().y - m_border_min.y - m_border_max.y) / 2;
        show_context_menu(p);
    } else {
        return false;
    }
    invalidate();
    return true;
}

void ControlEdit::on_right_up(Point p, int)
{
    show_context_menu(p);
}

void ControlEdit::show_context_menu(Point p)
{
    const bool selected = m_anchor != m_caret;
    const int length = static_cast<int>(m_text.size());
    // Select All is greyed when everything is selected already, whichever end the caret is at.
    const bool all = selection_start() == 0 && selection_end() == length;
    MenuItem menu(u"", u"");
    auto add = [&](const char16_t* command, const char16_t* text, bool enabled) {
        MenuItem item(command, translate(command, text));
        item.enabled = enabled;
        menu.add(item);
    };
    add(u"menuCut", u"Cut", selected && !m_read_only && !m_password_char);
    add(u"menuCopy", u"Copy", selected && !m_password_char);
    add(u"menuPaste", u"Paste", !m_read_only);
    add(u"menuDelete", u"Delete", selected && !m_read_only);
    menu.add_separator();
    add(u"menuSelectAll", u"Select All", length > 0 && !all);
    menu.set_target_recursive(this);
    const PopupChoice choice = track_popup_menu(*this, menu, p, 0, 0);
    // The menu runs a message loop, in which the box may have gone.
    if (!Listener::exists(choice.target))
        return;
    // A greyed entry cannot be chosen, but the rules are checked again here all the same.
    const std::u16string& chosen = choice.command;
    if (chosen == u"menuCut") {
        if (selected && !m_read_only && !m_password_char) {
            copy();
            erase_selection();
        }
    } else if (chosen == u"menuCopy") {
        if (!m_password_char)
            copy();
    } else if (chosen == u"menuPaste") {
        paste();
    } else if (chosen == u"menuDelete") {
        if (!m_read_only)
            erase_selection();
    } else if (chosen == u"menuSelectAll") {
        select_all();
    }
}

bool ControlEdit::caret_shown() const
{
    // The caret shows in the first half of the blink period and is hidden while the mouse selects.
    return m_blink_counter < m_blink_period / 2 && !m_selecting && has_focus();
}

void ControlEdit::on_timer(int)
{
    if (!m_impl || !m_impl->self_drawn() || !has_focus())
        return;
    const bool was = m_blink_counter < m_blink_period / 2;
    m_blink_counter = (m_blink_counter + 1) % m_blink_period;
    // Repaints only when the caret appears or disappears, not on each tick: with a period of 20
    // that would be at 10 and on the return to 0.
    if (was != (m_blink_counter < m_blink_period / 2))
        invalidate();
}

std::u16string ControlEdit::shown_text() const
{
    return m_password_char ? std::u16string(m_text.size(), m_password_char) : m_text;
}

void ControlEdit::paint(Canvas canvas, Point clip_position, Point clip_size)
{
    if (m_impl && m_impl->self_drawn()) {
        const Point at = position();
        const Point box = size();
        const Font& font = state_font();
        const Colour colour = state_colour();
        state_picture().paint(canvas, at, box);

        const std::u16string shown = shown_text();
        // Entry i holds the width of the first i + 1 characters, measured as a whole and not
        // summed up. index_at reads the list later, so it must match what is on screen.
        m_char_edges.clear();
        for (std::size_t i = 0; i < shown.size(); ++i)
            m_char_edges.push_back(font.text_extent(std::u16string_view(shown).substr(0, i + 1)).x);
        auto width_before = [&](int index) { return index <= 0 ? 0 : m_char_edges[index - 1]; };

        const Point text_at = at + m_border_min;
        const Point text_size { box.x - m_border_min.x - m_border_max.x, box.y - m_border_min.y - m_border_max.y };
        const int m = text_size.x;
        const int whole = width_before(static_cast<int>(shown.size()));
        const int before_caret = width_before(m_caret);
        const int avail = m - m_caret_width;
        // The offset is zero or negative and shifts the text left. When the text gets shorter,
        // this pulls it back to fill the box: with 99 available, an offset of -51 and a text now
        // 120 wide, it becomes -21. A text that fits ends at 0.
        if (whole + m_scroll_offset < avail)
            m_scroll_offset = avail - whole;
        if (m_scroll_offset > 0)
            m_scroll_offset = 0;
        // Scrolls just far enough to show the caret. A caret at 150 with 99 available gives an
        // offset of -51; moving it to 0 then brings the offset back to 0.
        const int c = before_caret + m_scroll_offset;
        if (c < 0)
            m_scroll_offset = -before_caret;
        else if (c > avail)
            m_scroll_offset += avail - c;

        const int start = selection_start();
        const int end = selection_end();
        int s = m_scroll_offset + width_before(start);
        int e = m_scroll_offset + width_before(end);
        // The caret is drawn with the selection picture, as a strip at the selection's edge. With
        // nothing selected, s and e are both 30, say, and e becomes 31, which paints the caret
        // alone. When the caret is at the left end, the edge moves inwards instead.
        if (caret_shown()) {
            if (m_caret < m_anchor)
                s += m_caret_width;
            else
                e += m_caret_width;
        }
        // The picture is painted before the clip is set, so its ends are limited to the text area
        // here.
        s = std::max(s, 0);
        e = std::min(e, m);
        if (e > s)
            m_selection.paint(canvas, { text_at.x + s, text_at.y }, { e - s, text_size.y });

        canvas.push_clip(text_at, text_size);
        ClipGuard guard(canvas);
        const int caret_x = text_at.x + m_scroll_offset + before_caret;
        // The text is drawn in two halves that meet at the caret. The caret is always one end of
        // the selection, so at most one half has a selected part: for characters 2 to 5 with the
        // caret at 5 it is the left one, with the caret at 2 the right one.
        std::u16string_view view(shown);
        // Left of the caret: right-aligned, the selected part next to the caret.
        {
            const int sel_from = std::min(start, m_caret);
            const std::u16string_view plain = view.substr(0, sel_from);
            const std::u16string_view marked = view.substr(sel_from, m_caret - sel_from);
            const int marked_width = font.text_extent(marked).x;
            if (!marked.empty())
                font.draw_text(canvas, m_colour_selection, marked, { caret_x - marked_width, text_at.y },
                    { marked_width, text_size.y }, H_RIGHT, V_VCENTER);
            const int plain_right = caret_x - marked_width;
            if (!plain.empty())
                font.draw_text(canvas, colour, plain, { text_at.x, text_at.y },
                    { plain_right - text_at.x, text_size.y }, H_RIGHT, V_VCENTER);
        }
        // Right of the caret: left-aligned, the selected part next to the caret.
        {
            const int sel_to = std::max(end, m_caret);
            const std::u16string_view marked = view.substr(m_caret, sel_to - m_caret);
            const std::u16string_view plain = view.substr(sel_to);
            const int marked_width = font.text_extent(marked).x;
            if (!marked.empty())
                font.draw_text(canvas, m_colour_selection, marked, { caret_x, text_at.y },
                    { marked_width, text_size.y }, H_LEFT, V_VCENTER);
            const int right = text_at.x + m;
            if (!plain.empty())
                font.draw_text(canvas, colour, plain, { caret_x + marked_width, text_at.y },
                    { std::max(0, right - caret_x - marked_width), text_size.y }, H_LEFT, V_VCENTER);
        }
    }
    // Runs for a native box as well, whose own text and picture are skipped above.
    Control::paint(canvas, clip_position, clip_size);
}

}
