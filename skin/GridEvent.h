// A grid's report of a press on one of its cells; coordinates are form
// coordinates, the point in cell is relative to the cell's top-left corner.
#pragma once

#include "skin/Point.h"

#include <cstdint>

namespace skinner {

struct GridEvent {
    int column { -1 };
    int row { -1 };
    Point point_in_cell;
    Point point;
    std::uint8_t double_click { 0 };
};

}
