// The handle table, stock objects, pens, brushes, bitmaps and the object calls.
#include "platform/core/errors.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/internal.h"

#include <cstring>
#include <unordered_map>

namespace gdi {

namespace {

// Maps handles to objects. The table holds one shared reference and device contexts hold others,
// so erasing an entry ends the handle while the object lives on as long as something still uses
// it.
struct Table {
    std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects;
    // The first handle is 0x10010, then 0x10014, 0x10018 and so on. Values are not reused after a
    // deletion, so a stale handle fails lookup instead of reaching a newer object.
    std::uintptr_t next { 0x10010 };
};

Table& table()
{
    static Table* t = new Table; // lives to the end of the process, past static destructors
    return *t;
}

}

// Recursive because calls nest under it: CreateBitmap holds it and calls create_bitmap, whose
// register_object locks again, which would deadlock on a plain mutex.
std::recursive_mutex& gdi_lock()
{
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}

HGDIOBJ register_object(std::shared_ptr<GdiObject> object)
{
    std::lock_guard guard(gdi_lock());
    Table& t = table();
    std::uintptr_t value = t.next;
    t.next += 4;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HGDIOBJ>(value);
}

// Gives out a shared reference, so the object stays alive for the caller after the lock is
// released, even if another thread deletes the handle. The lock taken here guards the table, not
// the object's fields; SelectObject and other callers that change those hold gdi_lock themselves.
std::shared_ptr<GdiObject> lookup_object(HGDIOBJ handle)
{
    std::lock_guard guard(gdi_lock());
    auto& objects = table().objects;
    auto it = objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == objects.end() ? nullptr : it->second;
}

bool remove_object(HGDIOBJ handle)
{
    std::lock_guard guard(gdi_lock());
    return table().objects.erase(reinterpret_cast<std::uintptr_t>(handle)) > 0;
}

size_t object_count()
{
    std::lock_guard guard(gdi_lock());
    return table().objects.size();
}

// Rounds a row up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 is 4
// words, so 16 bytes. The product is taken in 64 bits so that a wide row cannot overflow an int.
std::ptrdiff_t Bitmap::row_bytes(int width, int bits)
{
    return static_cast<std::ptrdiff_t>(((static_cast<std::int64_t>(width) * bits + 31) / 32) * 4);
}

// Checks the size before it touches a field, so a refused size leaves the bitmap as it was. On
// success the pixels are all zero.
bool Bitmap::allocate(int w, int h, PixelFormat f, bool down)
{
    if (w <= 0 || h <= 0 || w > max_bitmap_side || h > max_bitmap_side)
        return false;
    std::int64_t rows = row_bytes(w, bits_per_pixel(f));
    std::int64_t bytes = rows * h;
    if (bytes > (std::int64_t(1) << 30))
        return false;
    width = w;
    height = h;
    format = f;
    top_down = down;
    row_size = static_cast<std::ptrdiff_t>(rows);
    pixels.assign(static_cast<size_t>(bytes), 0);
    return true;
}

// A view on the pixels, owning nothing: it is good as long as the bitmap lives and neither vector
// is resized. Top-down and bottom-up storage both come out as a top row and a signed stride, so
// drawing code can step downwards by adding stride.
Surface Bitmap::surface() const
{
    Surface s;
    s.width = width;
    s.height = height;
    s.format = format;
    if (pixels.empty())
        return s;
    std::uint8_t* base = const_cast<std::uint8_t*>(pixels.data());
    if (top_down) {
        s.top_row = base;
        s.stride = row_size;
    } else {
        // With 3 rows of 8 bytes the top row is at base + 16 and the stride is -8, so the third
        // row down is at base.
        s.top_row = base + (height - 1) * row_size;
        s.stride = -row_size;
    }
    s.palette = palette.data();
    s.palette_size = static_cast<int>(palette.size());
    return s;
}

namespace {

std::shared_ptr<Bitmap> make_bitmap(int w, int h, PixelFormat f, bool top_down)
{
    auto b = std::make_shared<Bitmap>();
    if (!b->allocate(w, h, f, top_down))
        return nullptr;
    if (f == PixelFormat::Mono1)
        b->palette = { 0x000000, 0xFFFFFF };
    return b;
}

// Makes each stock object on first request and hands out the same handle afterwards. The lock
// covers both the check and the creation, so two threads cannot make the same one twice.
HGDIOBJ stock(int index)
{
    static HGDIOBJ objects[DEFAULT_GUI_FONT + 2] = {};
    if (index < 0 || index > DEFAULT_GUI_FONT + 1)
        return nullptr;
    std::lock_guard guard(gdi_lock());
    if (objects[index])
        return objects[index];
    std::shared_ptr<GdiObject> made;
    auto brush = [&](COLORREF c, bool hollow) {
        auto b = std::make_shared<Brush>();
        b->colour = c;
        b->hollow = hollow;
        made = b;
    };
    auto pen = [&](COLORREF c, int style) {
        auto p = std::make_shared<Pen>();
        p->colour = c;
        p->style = style;
        made = p;
    };
    switch (index) {
    case WHITE_BRUSH: brush(0xFFFFFF, false); break;
    case LTGRAY_BRUSH: brush(0xC0C0C0, false); break;
    case GRAY_BRUSH: brush(0x808080, false); break;
    case DKGRAY_BRUSH: brush(0x404040, false); break;
    case BLACK_BRUSH: brush(0x000000, false); break;
    case NULL_BRUSH: brush(0, true); break;
    case WHITE_PEN: pen(0xFFFFFF, PS_SOLID); break;
    case BLACK_PEN: pen(0x000000, PS_SOLID); break;
    case NULL_PEN: pen(0, PS_NULL); break;
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: {
        LOGFONTW f {};
        f.lfHeight = -12;
        f.lfWeight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
        f.lfCharSet = DEFAULT_CHARSET;
        std::memcpy(f.lfFaceName, u"Tahoma", sizeof(u"Tahoma"));
        made = std::make_shared<FontObject>(f);
        break;
    }
    case DEFAULT_GUI_FONT + 1: // the 1 x 1 monochrome bitmap of a new memory context
        made = make_bitmap(1, 1, PixelFormat::Mono1, true);
        break;
    default: return nullptr;
    }
    // DeleteObject leaves flagged objects in the table, which keeps the cached handle valid;
    // SelectObject lets a flagged bitmap be in several contexts at once.
    made->stock = true;
    objects[index] = register_object(made);
    return objects[index];
}

}

HGDIOBJ default_bitmap() { return stock(DEFAULT_GUI_FONT + 1); }
HGDIOBJ stock_object(int index) { return stock(index); }

// Returns null for a size that allocate refuses and sets no error code, which is left to the
// callers. The dib flag decides whether GetObjectW gives out the pixel address.
HBITMAP create_bitmap(int width, int height, PixelFormat format, bool top_down, bool dib)
{
    auto b = make_bitmap(width, height, format, top_down);
    if (!b)
        return nullptr;
    b->dib = dib;
    return static_cast<HBITMAP>(register_object(b));
}

}

using namespace gdi;

HGDIOBJ GetStockObject(int index)
{
    return stock(index);
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    auto p = std::make_shared<Pen>();
    p->style = style == PS_NULL ? PS_NULL : PS_SOLID;
    p->width = width < 1 ? 1 : width;
    p->colour = colour & 0xFFFFFF;
    return static_cast<HPEN>(register_object(p));
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    if (!pen)
        return nullptr;
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    auto b = std::make_shared<Brush>();
    b->colour = colour & 0xFFFFFF;
    return static_cast<HBRUSH>(register_object(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL))
        return nullptr;
    auto b = std::make_shared<Brush>();
    b->colour = brush->lbColor & 0xFFFFFF;
    b->hollow = brush->lbStyle == BS_NULL;
    return static_cast<HBRUSH>(register_object(b));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits, const void* data)
{
    if (planes != 1)
        return nullptr;
    PixelFormat f;
    switch (bits) {
    case 1: f = PixelFormat::Mono1; break;
    case 4: f = PixelFormat::Pal4; break;
    case 8: f = PixelFormat::Pal8; break;
    case 16: f = PixelFormat::Rgb565; break;
    case 24: f = PixelFormat::Rgb24; break;
    case 32: f = PixelFormat::Rgb32; break;
    default: return nullptr;
    }
    std::lock_guard guard(gdi_lock());
    HBITMAP h = create_bitmap(width, height, f, true, false);
    if (!h)
        return nullptr;
    auto b = lookup<Bitmap>(h);
    if (f == PixelFormat::Pal4 || f == PixelFormat::Pal8) {
        // A device bitmap of palette depth gets a grey ramp.
        int n = 1 << bits;
        // Spreads the entries evenly from black to white: at 4 bits the step is 17, so entry 1 is
        // 0x111111 and entry 15 is 0xFFFFFF.
        for (int i = 0; i < n; ++i) {
            std::uint32_t v = static_cast<std::uint32_t>(i * 255 / (n - 1));
            b->palette.push_back((v << 16) | (v << 8) | v);
        }
    }
    if (data) {
        // Device bitmap rows are padded to 2 bytes.
        std::ptrdiff_t src_row = ((static_cast<std::ptrdiff_t>(width) * bits + 15) / 16) * 2;
        // Rows in the bitmap are padded to 4 bytes, so the two steps can differ: 3 pixels at 16
        // bits take 6 bytes in the source and 8 in the bitmap. The source row is never the longer
        // one, so each copy stays inside its row. The caller's data must hold height * src_row
        // bytes.
        const auto* src = static_cast<const std::uint8_t*>(data);
        for (int y = 0; y < height; ++y)
            std::memcpy(b->pixels.data() + y * b->row_size, src + y * src_row, static_cast<size_t>(src_row));
    }
    return h;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    if (!dc || width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (width == 0 || height == 0)
        return create_bitmap(1, 1, PixelFormat::Mono1, true, false);
    PixelFormat f = PixelFormat::Rgb32;
    // A new memory context holds the monochrome default bitmap, so asking it for a compatible
    // bitmap gives monochrome. Colour comes from a window or screen context, or from a memory
    // context with a colour bitmap in it.
    if (dc->dc_kind() == DcKind::Memory && dc->state.bitmap && dc->state.bitmap->format == PixelFormat::Mono1)
        f = PixelFormat::Mono1;
    HBITMAP h = create_bitmap(width, height, f, true, false);
    if (!h)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    // Cleared first, so that the caller sees null after any of the failures below.
    if (bits)
        *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // The masks are read at offset 40 whatever biSize says, while the colour table further down
    // starts at biSize. Longer standard headers keep their masks at that same offset.
    const auto* after_header = reinterpret_cast<const std::uint8_t*>(info) + 40;
    if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Widened before the sign change, because the lowest LONG has no positive counterpart. The
    // range check below comes before the cast back to int.
    std::int64_t height = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    PixelFormat f;
    int palette_max = 0;
    DWORD masks[3] = {};
    if (h.biCompression == BI_BITFIELDS)
        std::memcpy(masks, after_header, sizeof masks);
    switch (h.biBitCount) {
    case 1: f = PixelFormat::Mono1; palette_max = 2; break;
    case 4: f = PixelFormat::Pal4; palette_max = 16; break;
    case 8: f = PixelFormat::Pal8; palette_max = 256; break;
    case 16:
        // Without masks 16 bits mean 5-5-5; 5-6-5 has to be asked for with its masks. Other masks
        // are refused.
        if (h.biCompression == BI_RGB || (masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F))
            f = PixelFormat::Rgb555;
        else if (masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F)
            f = PixelFormat::Rgb565;
        else {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        break;
    case 24: f = PixelFormat::Rgb24; break;
    case 32:
        if (h.biCompression == BI_BITFIELDS && !(masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        f = PixelFormat::Rgb32;
        break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
    // Catches what the depth switch let through, such as BI_RLE8 at 8 bits or BI_BITFIELDS at 24.
    bool compression_ok = h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32));
    if (!compression_ok || height > max_bitmap_side) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard guard(gdi_lock());
    HBITMAP handle = create_bitmap(h.biWidth, static_cast<int>(height), f, h.biHeight < 0, true);
    if (!handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto b = lookup<Bitmap>(handle);
    if (palette_max) {
        // At 8 bits a biClrUsed of 0 or 300 gives 256 entries and 20 gives 20. The caller's table
        // must hold that many, as they are all read.
        int n = h.biClrUsed == 0 || h.biClrUsed > static_cast<DWORD>(palette_max) ? palette_max : static_cast<int>(h.biClrUsed);
        const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(info) + h.biSize);
        b->palette.clear();
        for (int i = 0; i < n; ++i)
            b->palette.push_back((static_cast<std::uint32_t>(table[i].rgbRed) << 16) | (table[i].rgbGreen << 8) | table[i].rgbBlue);
    }
    // The address is that of the first stored row, which is the bottom one when biHeight is
    // positive. It belongs to the bitmap and ends with it.
    if (bits)
        *bits = b->pixels.data();
    (void)hdc;
    (void)offset;
    return handle;
}

namespace {

// Copies in one direction, chosen by whether write is null, between the caller's array and the
// palette of the indexed bitmap selected into the context. Without such a bitmap it returns 0.
UINT colour_table(HDC hdc, UINT start, UINT count, RGBQUAD* read, const RGBQUAD* write)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    if (!dc || !dc->state.bitmap || !is_indexed(dc->state.bitmap->format))
        return 0;
    auto& pal = dc->state.bitmap->palette;
    UINT done = 0;
    // i walks the palette and done the caller's array, which starts at 0. With 256 entries, start
    // 250 and count 10 move 6 entries and return 6. The palette keeps its size.
    for (UINT i = start; i < pal.size() && done < count; ++i, ++done) {
        if (write)
            pal[i] = (static_cast<std::uint32_t>(write[done].rgbRed) << 16) | (write[done].rgbGreen << 8) | write[done].rgbBlue;
        else
            read[done] = { static_cast<BYTE>(pal[i]), static_cast<BYTE>(pal[i] >> 8), static_cast<BYTE>(pal[i] >> 16), 0 };
    }
    return done;
}

}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colours)
{
    // The null check matters here: a null write would make colour_table read into a null array.
    return colours ? colour_table(hdc, start, count, nullptr, colours) : 0;
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colours)
{
    return colours ? colour_table(hdc, start, count, colours, nullptr) : 0;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    auto object = lookup_object(handle);
    if (!dc || !object)
        return nullptr;
    DcState& s = dc->state;
    HGDIOBJ old = nullptr;
    switch (object->kind()) {
    case ObjectKind::Pen:
        old = s.pen_handle;
        s.pen = std::static_pointer_cast<Pen>(object);
        s.pen_handle = handle;
        return old;
    case ObjectKind::Brush:
        old = s.brush_handle;
        s.brush = std::static_pointer_cast<Brush>(object);
        s.brush_handle = handle;
        return old;
    case ObjectKind::Font:
        old = s.font_handle;
        s.font = std::static_pointer_cast<FontObject>(object);
        s.font_handle = handle;
        return old;
    case ObjectKind::Bitmap: {
        if (dc->dc_kind() != DcKind::Memory)
            return nullptr;
        auto b = std::static_pointer_cast<Bitmap>(object);
        if (!b->stock && b->selected_into && b->selected_into != hdc)
            return nullptr; // a bitmap is selected into one context at a time
        old = s.bitmap_handle;
        // The old bitmap is released before the new one is marked. In the other order, selecting
        // the bitmap that is already here would clear its mark and let DeleteObject remove it.
        if (s.bitmap && !s.bitmap->stock)
            s.bitmap->selected_into = nullptr;
        s.bitmap = b;
        s.bitmap_handle = handle;
        if (!b->stock)
            b->selected_into = hdc;
        dc->clip_changed();
        return old;
    }
    case ObjectKind::Region: {
        // A region is applied as the clip, and the result is its complexity code, such as
        // SIMPLEREGION, cast to a handle; it must not be selected back as an old object.
        int r = SelectClipRgn(hdc, static_cast<HRGN>(handle));
        return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(r));
    }
    case ObjectKind::Dc: return nullptr;
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN: return dc->state.pen_handle;
    case OBJ_BRUSH: return dc->state.brush_handle;
    case OBJ_FONT: return dc->state.font_handle;
    case OBJ_BITMAP: return dc->state.bitmap_handle;
    default: return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ handle)
{
    std::lock_guard guard(gdi_lock());
    auto object = lookup_object(handle);
    if (!object || object->kind() == ObjectKind::Dc)
        return FALSE;
    if (object->stock)
        return TRUE; // stock objects are never deleted
    // Selecting another bitmap into that context clears the mark, after which deletion works.
    if (object->kind() == ObjectKind::Bitmap && std::static_pointer_cast<Bitmap>(object)->selected_into)
        return FALSE; // still selected: its bits stay valid
    // A context that still holds a pen, brush or font keeps it alive until it lets go.
    return remove_object(handle) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ handle)
{
    auto object = lookup_object(handle);
    if (!object)
        return 0;
    switch (object->kind()) {
    case ObjectKind::Pen: return OBJ_PEN;
    case ObjectKind::Brush: return OBJ_BRUSH;
    case ObjectKind::Font: return OBJ_FONT;
    case ObjectKind::Bitmap: return OBJ_BITMAP;
    case ObjectKind::Region: return OBJ_REGION;
    case ObjectKind::Dc: return std::static_pointer_cast<DeviceContext>(object)->dc_kind() == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID out)
{
    std::lock_guard guard(gdi_lock());
    auto object = lookup_object(handle);
    if (!object)
        return 0;
    // A null out asks for the size needed. A buffer that is too small gets the first size bytes,
    // and the return value is the count copied.
    auto give = [&](const void* data, int n) {
        if (!out)
            return n;
        int m = size < n ? size : n;
        if (m <= 0)
            return 0;
        std::memcpy(out, data, static_cast<size_t>(m));
        return m;
    };
    switch (object->kind()) {
    case ObjectKind::Pen: {
        auto p = std::static_pointer_cast<Pen>(object);
        LOGPEN lp { static_cast<UINT>(p->style), { p->width, 0 }, p->colour };
        return give(&lp, sizeof lp);
    }
    case ObjectKind::Brush: {
        auto b = std::static_pointer_cast<Brush>(object);
        LOGBRUSH lb { b->hollow ? static_cast<UINT>(BS_NULL) : static_cast<UINT>(BS_SOLID), b->colour, 0 };
        return give(&lb, sizeof lb);
    }
    case ObjectKind::Font: return give(&std::static_pointer_cast<FontObject>(object)->log, sizeof(LOGFONTW));
    case ObjectKind::Bitmap: {
        auto b = std::static_pointer_cast<Bitmap>(object);
        DIBSECTION ds {};
        ds.dsBm.bmType = 0;
        ds.dsBm.bmWidth = b->width;
        ds.dsBm.bmHeight = b->height;
        ds.dsBm.bmWidthBytes = static_cast<LONG>(b->row_size);
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = static_cast<WORD>(bits_per_pixel(b->format));
        ds.dsBm.bmBits = b->dib ? b->pixels.data() : nullptr;
        // A null out on a DIB section asks for the larger struct's size. With a buffer that holds
        // a BITMAP but not a whole DIBSECTION, the caller gets the BITMAP part alone.
        if (b->dib && (size >= static_cast<int>(sizeof(DIBSECTION)) || !out)) {
            ds.dsBmih.biSize = 40;
            ds.dsBmih.biWidth = b->width;
            ds.dsBmih.biHeight = b->top_down ? -b->height : b->height;
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = ds.dsBm.bmBitsPixel;
            // 5-5-5 is what BI_RGB means at 16 bits, so just 5-6-5 needs its masks written out, as
            // CreateDIBSection expects them.
            ds.dsBmih.biCompression = b->format == PixelFormat::Rgb565 ? BI_BITFIELDS : BI_RGB;
            ds.dsBmih.biSizeImage = static_cast<DWORD>(b->pixels.size());
            ds.dsBmih.biClrUsed = static_cast<DWORD>(b->palette.size());
            if (b->format == PixelFormat::Rgb565) {
                ds.dsBitfields[0] = 0xF800;
                ds.dsBitfields[1] = 0x07E0;
                ds.dsBitfields[2] = 0x001F;
            }
            return give(&ds, sizeof ds);
        }
        return give(&ds.dsBm, sizeof(BITMAP));
    }
    case ObjectKind::Region:
    case ObjectKind::Dc: return 0;
    }
    return 0;
}
