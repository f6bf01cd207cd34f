// A skin colour: red, green, blue and a fourth byte that is carried along but never drawn.
#pragma once

#include "platform/core/windef.h"

#include <cstdint>

namespace skinner {

struct Colour {
    std::uint8_t red { 0 };
    std::uint8_t green { 0 };
    std::uint8_t blue { 0 };
    std::uint8_t extra { 0 };

    // The platform colour value: red + green * 256 + blue * 65536.
    COLORREF colorref() const { return static_cast<COLORREF>(red) | (green << 8) | (static_cast<COLORREF>(blue) << 16); }
    bool operator==(const Colour&) const = default;
};

}
