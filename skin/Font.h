// A text font of the user interface: a handle on a shared platform font made
// from a font text at the skin scale.
#pragma once

#include "skin/Canvas.h"
#include "skin/FontRep.h"

namespace skinner {

class Font {
public:
    Font();
    explicit Font(int scale);
    Font(const Font& other);
    Font& operator=(const Font& other);
    ~Font();

    // Binds the font to the entry of (text, scale); never fails.
    void set_spec(std::u16string_view spec);
    const FontRep* rep() const;
    int scale() const { return m_scale; }

    // Horizontal alignment: 0 left, 1 centre, 2 right; vertical: 0 top, 1 centre, 2 bottom.
    Point text_extent(std::u16string_view text) const;
    void draw_text(Canvas canvas, Colour colour, std::u16string_view text, Point position, Point size, int horizontal,
        int vertical) const;
    // One line that fits the width, shortened with U+2026 when it does not.
    void draw_text_ellipsis(Canvas canvas, Colour colour, std::u16string_view text, Point position, Point size,
        int horizontal, int vertical) const;

    // Live fonts, entries in the cache (for tests).
    static int live_count();
    static int cache_size();

    // A cache entry, opaque outside the cache.
    struct Entry;

private:
    void release();

    Entry* m_entry { nullptr };
    int m_scale { 1 };
};

}
