// One font cache entry's platform font, made from a font text such
// as "14 1 0 0 Tahoma" (height in points, bold, italic, underline, face).
#pragma once

#include "base/Nocopy.h"
#include "platform/gdi/text.h"

#include <optional>
#include <string>
#include <string_view>

namespace skinner {

struct FontSpec {
    int height { 0 };
    int bold { 0 };
    int italic { 0 };
    int underline { 0 };
    std::u16string face;
};

// Four decimal numbers (each after optional white space and sign), optional
// white space, then the face: the whole rest, trailing blanks included.
std::optional<FontSpec> parse_font_spec(std::u16string_view text);
// The platform's description of the font at a scale (height -(96 x points x scale) / 72).
LOGFONTW font_description(const FontSpec& spec, int scale);

class FontRep : public liba::Nocopy {
public:
    FontRep(std::u16string_view spec, int scale);
    ~FontRep();

    HFONT font() const { return m_font; }

private:
    HFONT m_font { nullptr };
};

}
