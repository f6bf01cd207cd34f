// A 32-bit top-down image for per-pixel work (alpha blending): a DIB section
// whose pixels read as alpha << 24 | red << 16 | green << 8 | blue.
#pragma once

#include "base/Nocopy.h"
#include "skin/Canvas.h"
#include "skin/RowTable.h"

namespace skinner {

class DibImage : public liba::Nocopy {
public:
    DibImage() = default;
    ~DibImage() { destroy(); }

    // False when the platform refuses the bitmap (the image then has no pixels).
    bool create(Point size);
    // An image of the canvas area, every pixel opaque (alpha 0xFF).
    bool capture(Canvas canvas, Point position, Point size);
    void blit_back(Canvas canvas, Point position) const;
    void destroy();

    bool valid() const { return m_bitmap != nullptr; }
    Point size() const { return m_size; }
    const RowTable& rows() const { return m_rows; }
    HBITMAP bitmap() const { return m_bitmap; }

private:
    HBITMAP m_bitmap { nullptr };
    void* m_bits { nullptr };
    Point m_size;
    RowTable m_rows;
};

}
