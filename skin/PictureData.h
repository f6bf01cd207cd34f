// One entry of the picture cache: the colour bitmap and a mask or an alpha
// bitmap. An entry without a colour bitmap is a picture that was not found.
#pragma once

#include "platform/gdi/gdi.h"

namespace skinner {

struct PictureData {
    bool has_bitmap() const { return colour != nullptr; }

    // Size of the colour picture as it was found, before any scaling.
    int width { 0 };
    int height { 0 };
    HBITMAP colour { nullptr };
    HBITMAP mask_or_alpha { nullptr };
    bool alpha { false };
    int scale { 1 };
};

}
