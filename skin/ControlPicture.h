// An image placed inside the control, scaled down to fit, never enlarged;
// the pointer passes through it.
#pragma once

#include "skin/ControlButton.h"

namespace skinner {

class ControlPicture : public ControlButton {
public:
    ControlPicture(Container* container, const std::u16string& id, int kind = NORMAL);
    ~ControlPicture() override;

    void paint(Canvas canvas, Point clip_position, Point clip_size) override;
    bool hit_test(Point) const override { return false; }
    void load_properties() override;

    void set_picture(const Picture& picture);
    const Picture& picture() const { return m_picture; }
    // Where the picture goes: (position, drawn size); a size of 0 draws nothing.
    void placement(Point& at, Point& drawn) const;

private:
    void load_picture_properties();

    Picture m_picture;
    int m_picture_h_alignment { H_CENTER };
    int m_picture_v_alignment { V_VCENTER };
};

}
