// A grid's report of a press on one of its column headers.
#pragma once

#include "skin/Point.h"

#include <cstdint>

namespace skinner {

struct GridHeaderEvent {
    int column { -1 };
    Point point_in_cell;
    Point point;
    std::uint8_t double_click { 0 };
};

}
