// The visual state of a control in one state: a picture, a font and a colour.
#pragma once

#include "skin/Colour.h"
#include "skin/Font.h"
#include "skin/Picture.h"

namespace skinner {

struct Look {
    Picture picture;
    Font font;
    Colour colour;
};

}
