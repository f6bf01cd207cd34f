// A click as the listeners see it; a click made by key or by program has all zero.
#pragma once

#include <cstdint>

namespace skinner {

struct MouseEvent {
    std::uint8_t double_click { 0 };
    std::int32_t x { 0 };
    std::int32_t y { 0 };
};

}
