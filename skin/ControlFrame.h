// The engine's static text: a picture with a text on it, one line or broken
// at spaces and newlines, optionally shortened with an ellipsis, able to
// report the size its text needs. The pointer passes through it.
#pragma once

#include "skin/ButtonTables.h"
#include "skin/Control.h"

#include <string>
#include <vector>

namespace skinner {

class ControlFrame : public Control {
public:
    ControlFrame(Container* container, const std::u16string& id, int kind = NORMAL);
    ~ControlFrame() override;

    void paint(Canvas canvas, Point clip_position, Point clip_size) override;
    bool hit_test(Point) const override { return false; }
    Point preferred_size() const override;
    void load_properties() override;
    // Rebuilds the lines and the content size for the control's width now.
    virtual void layout_text(const std::u16string& text);

    void set_text(const std::u16string& text);
    const std::u16string& text() const { return m_text; }
    const std::vector<std::u16string>& lines() const { return m_lines; }
    Point content_size() const { return m_content_size; }
    const Font& font() const { return m_font; }

private:
    void load_frame_properties();

    Point m_border_min;
    Point m_border_max;
    Picture m_picture;
    Font m_font;
    Colour m_colour;
    std::u16string m_text;
    int m_h_alignment { H_CENTER };
    int m_v_alignment { V_VCENTER };
    Point m_content_size;
    std::vector<std::u16string> m_lines;
    bool m_wrap { false };
    bool m_auto_size { false };
    bool m_ellipsis { false };
};

}
