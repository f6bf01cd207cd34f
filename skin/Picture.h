// A picture of the user interface: a handle on a shared cache entry, with the
// outer rectangle of the bitmap it shows and the inner rectangle that cuts it
// into nine slices (corners, edges, centre), tiled or stretched.
#pragma once

#include "skin/Canvas.h"
#include "skin/PictureData.h"

#include <string>

namespace skinner {

class Picture {
public:
    Picture();
    // A picture outside the skin (from an archive of pictures), at scale 1.
    Picture(const std::u16string& archive, const std::u16string& name, bool stretch);
    Picture(const std::u16string& base_path, const std::u16string& name, bool stretch, int scale);
    Picture(const Picture& other);
    Picture& operator=(const Picture& other);
    ~Picture();

    const PictureData* data() const;
    // The name, scale and folder of the cache entry; false without one.
    bool cache_key(std::u16string& name, int& scale, std::u16string& base_path) const;
    Point size() const { return m_outer_br - m_outer_tl; }
    // The smallest size that shows the borders whole.
    Point border_size() const;

    Point outer_top_left() const { return m_outer_tl; }
    Point inner_top_left() const { return m_inner_tl; }
    Point inner_bottom_right() const { return m_inner_br; }
    Point outer_bottom_right() const { return m_outer_br; }
    bool stretch() const { return m_stretch; }
    void set_outer_top_left(Point p) { m_outer_tl = p; }
    void set_inner_top_left(Point p) { m_inner_tl = p; }
    void set_inner_bottom_right(Point p) { m_inner_br = p; }
    void set_outer_bottom_right(Point p) { m_outer_br = p; }
    void set_stretch(bool stretch) { m_stretch = stretch; }

    // Nine-slice painting into (position, position + size).
    void paint(Canvas canvas, Point position, Point size) const;
    // True when the point misses the picture painted at (position, size).
    bool is_transparent(Point point, Point position, Point size) const;

    // Live pictures, and entries in the cache (for tests).
    static int live_count();
    static int cache_size();

    // A cache entry, opaque outside the cache.
    struct Entry;

private:
    void release();

    Entry* m_entry { nullptr };
    Point m_outer_tl;
    Point m_inner_tl;
    Point m_inner_br;
    Point m_outer_br;
    bool m_stretch { false };
};

}
