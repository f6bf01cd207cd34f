// The position drawn as a bar: progress and background meet at the leading
// edge of a track (thumb) of track_size pixels, in one of four directions.
#pragma once

#include "skin/ControlProgressBase.h"

namespace skinner {

class ControlProgress : public ControlProgressBase {
public:
    // The direction in which the value grows.
    enum Orientation : int {
        TOP_TO_BOTTOM = 0,
        RIGHT_TO_LEFT = 1,
        BOTTOM_TO_TOP = 2,
        LEFT_TO_RIGHT = 3,
    };

    ControlProgress(Container* container, const std::u16string& name, int kind);
    ~ControlProgress() override;

    void paint(Canvas canvas, Point clip_position, Point clip_size) override;
    void load_properties() override;
    double value_from_point(Point p) const override;

    int orientation() const { return m_orientation; }
    int track_size() const { return m_track_size; }
    const Picture& progress() const { return m_progress; }

    // Where paint puts its pictures: the progress part (orientations 0 and 3)
    // or the background part (1 and 2) drawn over the other picture, and the
    // track. Both empty for an unknown orientation.
    struct Layout {
        Point part_position, part_size;
        Point track_position, track_size;
    };
    Layout layout() const;

private:
    void load_own_properties();

    Picture m_progress;
    int m_orientation { LEFT_TO_RIGHT };
    int m_track_size { 0 };
};

}
