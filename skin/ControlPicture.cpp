/*
 * Paints one picture fitted into the control's rectangle, in place of the button's own looks:
 * paint takes position and size from placement and does not call the base class. Alignments and
 * picture are read from the skin at construction and on each reload; set_picture replaces the
 * picture between loads.
 */
#include "skin/ControlPicture.h"

namespace skinner {

ControlPicture::ControlPicture(Container* container, const std::u16string& id, int kind)
    : ControlButton(container, id, kind)
{
    // Without focus whatever the skin's "WantFocus"; a reload reads it with false as default.
    set_want_focus(false);
    remake_impl(false); // chosen again without the focus: a picture is never a soft-key entry
    load_picture_properties();
}

// The picture first, then the button's text, looks and implementation.
ControlPicture::~ControlPicture() = default;

void ControlPicture::load_picture_properties()
{
    m_picture_h_alignment = H_CENTER;
    m_picture_v_alignment = V_VCENTER;
    select_by_name(NameTable::H_ALIGNMENT, get_string(u"PictureHAlignment", u""), m_picture_h_alignment);
    select_by_name(NameTable::V_ALIGNMENT, get_string(u"PictureVAlignment", u""), m_picture_v_alignment);
    // The picture in use is the default here, while the alignments above restart from centre on
    // each load.
    m_picture = get_picture(u"Picture", m_picture);
}

void ControlPicture::load_properties()
{
    ControlButton::load_properties();
    load_picture_properties();
}

void ControlPicture::set_picture(const Picture& picture)
{
    m_picture = picture;
    invalidate();
}

void ControlPicture::placement(Point& at, Point& drawn) const
{
    Point natural = m_picture.size();
    at = position();
    drawn = Point();
    if (natural.x <= 0 || natural.y <= 0)
        return;
    Point box = size();
    // A 200x100 picture in a 100x100 box gives factors 0.5 and 1. The smaller one applies to both
    // axes, so 100x50 is drawn and 50 of free height is left to the alignment.
    double fx = box.x < natural.x ? double(box.x) / natural.x : 1.0;
    double fy = box.y < natural.y ? double(box.y) / natural.y : 1.0;
    double f = fx < fy ? fx : fy;
    // Truncation can reach 0: a 100x1 picture in a 50x50 box becomes 50x0, which paint skips.
    drawn = { int(natural.x * f), int(natural.y * f) };
    auto offset = [](int alignment, int free) {
        if (alignment == H_CENTER)
            return free / 2;
        if (alignment == H_RIGHT)
            return free;
        return 0;
    };
    at.x += offset(m_picture_h_alignment, box.x - drawn.x);
    at.y += offset(m_picture_v_alignment, box.y - drawn.y);
}

void ControlPicture::paint(Canvas canvas, Point, Point)
{
    Point at, drawn;
    placement(at, drawn);
    if (drawn.x > 0 && drawn.y > 0)
        m_picture.paint(canvas, at, drawn);
}

}
