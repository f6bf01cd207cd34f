/*
 * Turns the panel's own rectangle and a content size into a view rectangle and the visibility of
 * the two bars. layout_view stores the view in m_view_position and m_view_size, and
 * place_scroll_bars works from those two, so it has to run after layout_view whenever the view
 * changes. Margins and bar sizes come from the skin, at construction and on every reload.
 */
#include "skin/ControlPanelAutoScroll.h"

namespace skinner {

ControlPanelAutoScroll::ControlPanelAutoScroll(Container* container, const std::u16string& id, int kind)
    : ControlPanel(container, id, kind)
    , m_vertical_bar(inner_container(), get_string(u"KindScroll", u""), TEMPLATE)
    , m_horizontal_bar(inner_container(), get_string(u"KindHScroll", u""), TEMPLATE)
{
    m_vertical_bar.set_want_focus(false);
    m_horizontal_bar.set_want_focus(false);
    // Loaded here as well, because a virtual load_properties called by a base constructor does not
    // reach this class.
    load_auto_scroll_properties();
}

// The members go in the reverse of their order: the horizontal bar, then the vertical one.
ControlPanelAutoScroll::~ControlPanelAutoScroll() = default;

void ControlPanelAutoScroll::load_properties()
{
    ControlPanel::load_properties();
    load_auto_scroll_properties();
}

void ControlPanelAutoScroll::load_auto_scroll_properties()
{
    m_scroll_width = get_scaled_int(u"ScrollWidth", 0);
    m_scroll_height = get_scaled_int(u"ScrollHeight", m_scroll_width);
    m_border_min = get_point(u"BorderMin", Point());
    m_border_max = get_point(u"BorderMax", m_border_min);
    m_scroll_border_min = get_point(u"ScrollBorderMin", Point());
    m_scroll_border_max = get_point(u"ScrollBorderMax", m_scroll_border_min);
}

void ControlPanelAutoScroll::layout_view(Control* content, Point content_size)
{
    const Point at = position(), size = this->size();
    m_view_position = Point(at.x + m_border_min.x, at.y + m_border_min.y);
    m_view_size = Point(size.x - m_border_min.x - m_border_max.x, size.y - m_border_min.y - m_border_max.y);
    const int vertical_room = m_scroll_border_min.x + m_scroll_border_max.x + m_scroll_width;
    const int horizontal_room = m_scroll_border_min.y + m_scroll_border_max.y + m_scroll_height;
    bool vertical = false, horizontal = false;
    if (m_view_size.y < content_size.y) {
        m_view_size.x -= vertical_room;
        vertical = true;
    }
    // Tests the width the vertical bar has already reduced: in a 100x100 view with 20 of room per
    // bar, content of 90x120 leaves a width of 80 and so needs the horizontal bar too.
    if (m_view_size.x < content_size.x) {
        m_view_size.y -= horizontal_room;
        horizontal = true;
    }
    // The horizontal bar took height the content needed: the vertical bar too.
    if (!vertical && m_view_size.y < content_size.y) {
        m_view_size.x -= vertical_room;
        vertical = true;
    }
    // The content gets the size of the view, not content_size; with no content control only the
    // view and the bars are decided.
    if (content)
        content->set_rect(m_view_position, m_view_size);
    m_vertical_bar.set_visible(vertical);
    m_horizontal_bar.set_visible(horizontal);
}

void ControlPanelAutoScroll::place_scroll_bars()
{
    // Both bars are placed even while hidden. A view ending at x 80 and a minimum margin of 2 put
    // this one at 82.
    m_vertical_bar.set_rect(Point(m_view_position.x + m_view_size.x + m_scroll_border_min.x,
                                  m_view_position.y + m_scroll_border_min.y),
                            Point(m_scroll_width, m_view_size.y - m_scroll_border_min.y - m_scroll_border_max.y));
    m_horizontal_bar.set_rect(Point(m_view_position.x + m_scroll_border_min.x,
                                    m_view_position.y + m_view_size.y + m_scroll_border_min.y),
                              Point(m_view_size.x - m_scroll_border_min.x - m_scroll_border_max.x, m_scroll_height));
}

}
