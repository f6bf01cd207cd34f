// A panel with a vertical and a horizontal scroll bar beside a view of its
// content: it decides from the content's size which bars are needed, and
// places the view and the bars. The grid is one.
#pragma once

#include "skin/ControlPanel.h"
#include "skin/ControlScrollBar.h"

namespace skinner {

class ControlPanelAutoScroll : public ControlPanel {
public:
    ControlPanelAutoScroll(Container* container, const std::u16string& id, int kind = NORMAL);
    ~ControlPanelAutoScroll() override;

    void load_properties() override;

    Point view_position() const { return m_view_position; }
    Point view_size() const { return m_view_size; }
    ControlScrollBar& vertical_bar() { return m_vertical_bar; }
    ControlScrollBar& horizontal_bar() { return m_horizontal_bar; }

protected:
    // Puts the content control in the view and shows the bars it needs.
    void layout_view(Control* content, Point content_size);
    // Places the two bars beside the view.
    void place_scroll_bars();

private:
    void load_auto_scroll_properties();

    Point m_view_position;
    Point m_view_size;
    int m_scroll_width { 0 };
    int m_scroll_height { 0 };
    Point m_border_min;
    Point m_border_max;
    Point m_scroll_border_min;
    Point m_scroll_border_max;
    ControlScrollBar m_vertical_bar;
    ControlScrollBar m_horizontal_bar;
};

}
