/*
 * Draws a picture with a text over it, either as one line or broken into several. layout_text
 * turns the text into m_lines and m_content_size, which paint and preferred_size then only read.
 * Whatever changes the text, font, borders or wrapping must therefore run layout_text again before
 * the next paint, as the constructor, load_properties and set_text do.
 */
#include "skin/ControlFrame.h"

#include "skin/ClipGuard.h"

#include <algorithm>

namespace skinner {

ControlFrame::ControlFrame(Container* container, const std::u16string& id, int kind)
    : Control(container, id, kind)
{
    // Without focus whatever the skin's "WantFocus"; a reload reads it with false as default.
    set_want_focus(false);
    load_frame_properties();
    layout_text(m_text);
}

ControlFrame::~ControlFrame() = default;

void ControlFrame::load_frame_properties()
{
    m_border_min = get_point(u"BorderMin", Point());
    m_border_max = get_point(u"BorderMax", m_border_min);
    m_h_alignment = H_CENTER;
    m_v_alignment = V_VCENTER;
    select_by_name(NameTable::H_ALIGNMENT, get_string(u"HAlignment", u""), m_h_alignment);
    select_by_name(NameTable::V_ALIGNMENT, get_string(u"VAlignment", u""), m_v_alignment);
    // Picture and colour default to their present values, so a reload without them keeps the old
    // ones, while the font defaults to a plain Font().
    m_picture = get_picture(u"Normal", m_picture);
    m_font = get_font(u"Normal", Font());
    m_colour = get_colour(u"Normal", m_colour);
    // An empty "Text" keeps the current text, so one given by set_text() survives such a reload.
    std::u16string text = get_string(u"Text", std::u16string());
    if (!text.empty())
        m_text = text;
    m_wrap = get_int(u"Wrap", 0) != 0;
    m_auto_size = get_int(u"AutoSize", 0) != 0;
    m_ellipsis = get_int(u"Ellipsis", 0) != 0;
}

void ControlFrame::load_properties()
{
    Control::load_properties();
    load_frame_properties();
    layout_text(m_text);
}

void ControlFrame::set_text(const std::u16string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    layout_text(text);
    invalidate();
}

// Leaves at least one line in m_lines, an empty one for empty text. Wrapping uses the width the
// control has at the time of the call.
void ControlFrame::layout_text(const std::u16string& text)
{
    m_lines.clear();
    if (!m_wrap) {
        m_lines.push_back(text);
    } else {
        const int available = size().x - m_border_min.x - m_border_max.x;
        std::size_t line_start = 0;
        std::size_t last_break = 0;
        // Ends a line at last_break when the text up to i is too wide, dropping the break
        // character. With room for five equal characters, "aa bb cc" fits up to index 5; at the
        // end it is too wide, so "aa bb" is stored and line_start becomes 6. A word too wide by
        // itself has no earlier break and stays whole.
        auto try_break = [&](std::size_t i, bool forced) {
            std::u16string_view segment(text.data() + line_start, i - line_start);
            if (m_font.text_extent(segment).x > available && last_break != line_start) {
                m_lines.push_back(text.substr(line_start, last_break - line_start));
                line_start = last_break = last_break + 1;
                return;
            }
            if (forced) {
                m_lines.push_back(text.substr(line_start, i - line_start));
                line_start = last_break = i + 1;
            }
        };
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] <= u' ') {
                try_break(i, false);
                last_break = i;
            }
            if (text[i] == u'\n')
                try_break(i, true);
        }
        // The first call may still split off the last word; the second stores what remains.
        try_break(text.size(), false);
        try_break(text.size(), true);
    }
    // Without auto-size only the borders count here, so preferred_size() mostly follows the skin's
    // size.
    m_content_size = Point();
    if (m_auto_size) {
        for (const std::u16string& line : m_lines) {
            Point extent = m_font.text_extent(line);
            m_content_size.x = std::max(m_content_size.x, extent.x);
            m_content_size.y += extent.y;
        }
    }
    m_content_size.x += m_border_min.x + m_border_max.x;
    m_content_size.y += m_border_min.y + m_border_max.y;
}

Point ControlFrame::preferred_size() const
{
    Point skin = skin_size();
    return { std::max(skin.x, m_content_size.x), std::max(skin.y, m_content_size.y) };
}

void ControlFrame::paint(Canvas canvas, Point clip_position, Point clip_size)
{
    const Point at = position();
    const Point box = size();
    m_picture.paint(canvas, at, box);
    Point text_at = at + m_border_min;
    Point text_size = box - m_border_min - m_border_max;
    auto draw_line = [&](const std::u16string& line, Point p, Point s, int vertical) {
        if (m_ellipsis)
            m_font.draw_text_ellipsis(canvas, m_colour, line, p, s, m_h_alignment, vertical);
        else
            m_font.draw_text(canvas, m_colour, line, p, s, m_h_alignment, vertical);
    };
    if (m_lines.size() == 1) {
        if (m_v_alignment == V_VCENTER) {
            // Growing the text box by the smaller border on both sides keeps its centre and gives
            // tall text more room. With borders 4 and 6 in a height of 30, top 4 and height 20
            // become 0 and 28, both centred on 14.
            int m = std::min(m_border_min.y, m_border_max.y);
            text_at.y -= m;
            text_size.y += 2 * m;
        }
        draw_line(m_lines.front(), text_at, text_size, m_v_alignment);
    } else {
        canvas.push_clip(at, box);
        ClipGuard guard(canvas);
        int sum = 0;
        std::vector<int> heights;
        for (const std::u16string& line : m_lines) {
            heights.push_back(m_font.text_extent(line).y);
            sum += heights.back();
        }
        int c = (box.y - sum) / 2;
        // Centred text taller than the box gets no shift: it starts at the top border and loses
        // its last lines.
        if (c < 1)
            c = 0;
        int offset = m_border_min.y;
        if (m_v_alignment == V_VCENTER)
            offset = m_border_min.y + c;
        else if (m_v_alignment == V_BOTTOM)
            offset = box.y - m_border_max.y - sum;
        int top = at.y + offset;
        // For bottom alignment this equals sum, so no line is left out; if the text is too tall,
        // offset goes negative and the clip cuts the first lines.
        int left_height = box.y - offset - m_border_max.y;
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            if (heights[i] > left_height) {
                if (m_ellipsis)
                    m_font.draw_text(canvas, m_colour, u"\u2026", { text_at.x, at.y + box.y - m_border_max.y - heights[i] },
                        { text_size.x, heights[i] }, m_h_alignment, V_TOP);
                break;
            }
            draw_line(m_lines[i], { text_at.x, top }, { text_size.x, heights[i] }, V_TOP);
            top += heights[i];
            left_height -= heights[i];
        }
    }
    Control::paint(canvas, clip_position, clip_size);
}

}
