// Drawing objects behind the handles (pens, brushes, fonts, bitmaps, regions,
// device contexts) and the one table that maps handle values to them, so that a
// deleted or forged handle is refused instead of reaching freed memory.
#pragma once

#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/text.h"

#include <memory>
#include <mutex>
#include <vector>

namespace gdi {

enum class ObjectKind { Pen, Brush, Font, Bitmap, Region, Dc };

class GdiObject {
public:
    explicit GdiObject(ObjectKind kind)
        : m_kind(kind)
    {
    }
    virtual ~GdiObject() = default;

    ObjectKind kind() const { return m_kind; }
    bool stock { false };

private:
    ObjectKind m_kind;
};

class Pen final : public GdiObject {
public:
    Pen()
        : GdiObject(ObjectKind::Pen)
    {
    }
    int style { PS_SOLID };
    int width { 1 };
    COLORREF colour { 0 };
};

class Brush final : public GdiObject {
public:
    Brush()
        : GdiObject(ObjectKind::Brush)
    {
    }
    bool hollow { false };
    COLORREF colour { 0 };
};

class FontObject final : public GdiObject {
public:
    explicit FontObject(const LOGFONTW& f)
        : GdiObject(ObjectKind::Font)
        , log(f)
    {
    }
    LOGFONTW log;
};

class Bitmap final : public GdiObject {
public:
    Bitmap()
        : GdiObject(ObjectKind::Bitmap)
    {
    }
    // Rows padded to 4 bytes, as DIB sections lay them out.
    static std::ptrdiff_t row_bytes(int width, int bits);
    // Allocates zeroed pixels; false when the size is out of range.
    bool allocate(int width, int height, PixelFormat format, bool top_down);
    Surface surface() const;

    int width { 0 };
    int height { 0 };
    PixelFormat format { PixelFormat::Mono1 };
    bool top_down { true };
    bool dib { false };
    std::vector<std::uint8_t> pixels;
    std::ptrdiff_t row_size { 0 };
    std::vector<std::uint32_t> palette; // 0x00RRGGBB
    HDC selected_into { nullptr };
};

class RegionObject final : public GdiObject {
public:
    RegionObject()
        : GdiObject(ObjectKind::Region)
    {
    }
    Region region;
};

// Serialises the whole drawing layer (handle table and drawing).
std::recursive_mutex& gdi_lock();

HGDIOBJ register_object(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> lookup_object(HGDIOBJ handle);
bool remove_object(HGDIOBJ handle);
// Objects alive in the handle table: what a program made and has not deleted yet.
size_t object_count();

template<class T>
std::shared_ptr<T> lookup(HGDIOBJ handle)
{
    return std::dynamic_pointer_cast<T>(lookup_object(handle));
}

// Largest side of any bitmap the layer makes.
inline constexpr int max_bitmap_side = 32768;

}
