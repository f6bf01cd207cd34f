/*
 * Converts between a value of 0 to 1 and pixels, both ways. layout turns the value into the
 * rectangles that paint fills; value_from_point turns a pointer position back into a value, which
 * the base class reports to its listener on a press or drag. Both take the travel to be the
 * control's length less m_track_size, so a change to one has to be matched in the other.
 */
#include "skin/ControlProgress.h"

#include <algorithm>

namespace skinner {

ControlProgress::ControlProgress(Container* container, const std::u16string& name, int kind)
    : ControlProgressBase(container, name, kind)
{
    load_own_properties();
}

ControlProgress::~ControlProgress() = default;

void ControlProgress::load_properties()
{
    ControlProgressBase::load_properties();
    load_own_properties();
}

void ControlProgress::load_own_properties()
{
    // Reset first, so that with NO_SKIN nothing of an earlier load remains.
    m_orientation = LEFT_TO_RIGHT;
    m_progress = Picture();
    m_track_size = 0;
    if (kind() == NO_SKIN)
        return;
    m_orientation = get_int(u"Orientation", LEFT_TO_RIGHT);
    m_progress = get_picture(u"Progress", Picture());
    m_track_size = get_scaled_int(u"TrackSize", 0);
}

double ControlProgress::value_from_point(Point p) const
{
    const Point at = position();
    const Point sz = size();
    // Half the track comes off so that the pointer falls on the thumb's middle: left to right, at
    // x 10 with width 110 and track 10, a pointer at 65 gives (65 - 5 - 10) / 100 = 0.5.
    const int half = m_track_size / 2;
    int numerator = 0;
    int denominator = 0;
    switch (m_orientation) {
    case TOP_TO_BOTTOM:
        numerator = p.y - half - at.y;
        denominator = sz.y - m_track_size;
        break;
    case RIGHT_TO_LEFT:
        numerator = at.x + sz.x - half - p.x;
        denominator = sz.x - m_track_size;
        break;
    case BOTTOM_TO_TOP:
        numerator = at.y + sz.y - half - p.y;
        denominator = sz.y - m_track_size;
        break;
    case LEFT_TO_RIGHT:
        numerator = p.x - half - at.x;
        denominator = sz.x - m_track_size;
        break;
    default:
        return 0;
    }
    // A track as long as the control has no travel to divide by.
    if (denominator == 0)
        return 0;
    return std::clamp(double(numerator) / double(denominator), 0.0, 1.0);
}

ControlProgress::Layout ControlProgress::layout() const
{
    const Point at = position();
    const Point sz = size();
    const int ts = m_track_size;
    const double v = value();
    // Truncation toward zero, as the conversion does.
    auto part = [](int length, double fraction) { return static_cast<int>(length * fraction); };
    // The control of width 110 at x 10, at value 0.5, has its edge at 50 and its thumb from 60 to
    // 70. Right to left at 0.25 the edge is 75: the background part covers the first 75 pixels and
    // the progress shows beyond the thumb.
    Layout l;
    switch (m_orientation) {
    case TOP_TO_BOTTOM: {
        int edge = part(sz.y - ts, v);
        l = { at, Point(sz.x, edge), Point(at.x, at.y + edge), Point(sz.x, ts) };
        break;
    }
    case RIGHT_TO_LEFT: {
        int edge = part(sz.x - ts, 1 - v);
        l = { at, Point(edge, sz.y), Point(at.x + edge, at.y), Point(ts, sz.y) };
        break;
    }
    case BOTTOM_TO_TOP: {
        int edge = part(sz.y - ts, 1 - v);
        l = { at, Point(sz.x, edge), Point(at.x, at.y + edge), Point(sz.x, ts) };
        break;
    }
    case LEFT_TO_RIGHT: {
        int edge = part(sz.x - ts, v);
        l = { at, Point(edge, sz.y), Point(at.x + edge, at.y), Point(ts, sz.y) };
        break;
    }
    default:
        break;
    }
    return l;
}

void ControlProgress::paint(Canvas canvas, Point clip_position, Point clip_size)
{
    const bool progress_under = m_orientation == RIGHT_TO_LEFT || m_orientation == BOTTOM_TO_TOP;
    const Picture& whole = progress_under ? m_progress : background();
    const Picture& part = progress_under ? background() : m_progress;
    const Layout l = layout();
    // The order matters: the part covers the start of the whole picture, and the thumb goes over
    // both.
    whole.paint(canvas, position(), size());
    part.paint(canvas, l.part_position, l.part_size);
    const Picture& thumb = is_enabled() ? track_picture() : track_disabled_picture();
    thumb.paint(canvas, l.track_position, l.track_size);
    Control::paint(canvas, clip_position, clip_size);
}

}
