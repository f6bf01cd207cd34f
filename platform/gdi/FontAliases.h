// The one table from the platform's face names to the installed fonts that
// stand in for them (Debian packages fonts-dejavu-core, fonts-liberation and
// fonts-arphic-uming, see scripts/deps.txt), and the faces that supply the
// characters a face lacks.
#pragma once

#include <string_view>

namespace gdi {

struct FontAlias {
    std::u16string_view face; // as the programs ask for it, matched without regard to case
    const char* family;       // fontconfig family of the installed font
    unsigned char charset;    // the character set the face is listed with
};

inline constexpr FontAlias font_aliases[] = {
    { u"Tahoma", "DejaVu Sans", 0 },
    { u"Verdana", "DejaVu Sans", 0 },
    { u"Arial", "Liberation Sans", 0 },
    { u"Times New Roman", "Liberation Serif", 0 },
    { u"Courier New", "Liberation Mono", 0 },
    { u"MS Song", "AR PL UMing CN", 134 },
    { u"SimSun", "AR PL UMing CN", 134 },
    { u"MingLiU", "AR PL UMing TW", 136 },
    { u"MS Gothic", "AR PL UMing CN", 128 },
    // The weather viewer's graph face: narrow, so that its hour numbers two
    // hours apart stay clear of each other.
    { u"Serif", "Liberation Sans Narrow", 0 },
};

// A face name not in the table, and an empty one, get the face of its
// character set: GB2312 and Shift-JIS a song face, Big5 its own, others this.
inline constexpr const char* default_family = "DejaVu Sans";
inline constexpr const char* gb2312_family = "AR PL UMing CN";
inline constexpr const char* big5_family = "AR PL UMing TW";

// Tried in order for a character the chosen face has no glyph for.
inline constexpr const char* fallback_families[] = { "DejaVu Sans", "AR PL UMing CN" };

}
