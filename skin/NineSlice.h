// The nine-slice painter: corners copied as they are, edges and centre tiled
// or stretched, one-pixel slices drawn as lines and fills of their colour.
#pragma once

#include "skin/BlitContext.h"
#include "skin/Point.h"

#include <functional>

namespace skinner {

struct NineSlice {
    Point outer_tl; // P0
    Point inner_tl; // P1
    Point inner_br; // P2
    Point outer_br; // P3
    bool stretch { false };
    int one_pixel { 1 }; // n: the picture's scale

    // Replaces the single fill of a one-pixel centre (dest x, y, w, h, source x, y).
    std::function<void(int, int, int, int, int, int)> centre_fill;

    void paint(const BlitContext& c, Point p, Point q) const;
};

// Border reduction of one axis: near and far borders that do not fit into the length.
void reduce_borders(int& near, int& far, int length);

}
