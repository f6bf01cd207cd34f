// How a control keeps its place on one axis when its container changes size.
#pragma once

#include <string_view>

namespace skinner {

enum class Anchor : int { MIN_SIDE = 0, BOTH_SIDE = 1, MAX_SIDE = 2, RATIO = 3, CENTER = 4 };

// The skin's names, compared exactly; any other text is MIN_SIDE.
inline Anchor anchor_from_name(std::u16string_view name)
{
    if (name == u"BOTH_SIDE")
        return Anchor::BOTH_SIDE;
    if (name == u"MAX_SIDE")
        return Anchor::MAX_SIDE;
    if (name == u"RATIO")
        return Anchor::RATIO;
    if (name == u"CENTER")
        return Anchor::CENTER;
    return Anchor::MIN_SIDE;
}

}
