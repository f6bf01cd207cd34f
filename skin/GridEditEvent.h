// The end of editing a grid cell in place: accepted, or dropped.
#pragma once

namespace skinner {

struct GridEditEvent {
    int column { -1 };
    int row { -1 };
    bool accepted { false };
};

}
