// Device contexts: making and releasing them, attributes, saved states and capabilities.
#include "platform/core/errors.h"
#include "platform/gdi/WindowGeometry.h"
#include "platform/gdi/install.h"
#include "platform/gdi/internal.h"
#include "platform/host/Screen.h"
#include "platform/user/DrawingSeam.h"

namespace gdi {

// Takes the object lock first and the screen lock second. Code that needs both must keep this
// order, or two threads can each hold one and wait for the other.
DrawLock::DrawLock()
{
    gdi_lock().lock();
    host::Screen::instance().lock().lock();
}

DrawLock::~DrawLock()
{
    // Released in the reverse order of the constructor.
    host::Screen::instance().lock().unlock();
    gdi_lock().unlock();
}

DeviceContext::DeviceContext(DcKind kind)
    : GdiObject(ObjectKind::Dc)
    , m_dc_kind(kind)
{
    // Each selected object is held as a handle, to be given back to the program, and as a shared
    // pointer, which keeps the object alive for this context even after its handle leaves the
    // table.
    state.pen_handle = stock_object(BLACK_PEN);
    state.pen = lookup<Pen>(state.pen_handle);
    state.brush_handle = stock_object(WHITE_BRUSH);
    state.brush = lookup<Brush>(state.brush_handle);
    state.font_handle = stock_object(SYSTEM_FONT);
    state.font = lookup<FontObject>(state.font_handle);
    // Only a memory context draws into a bitmap of its own, and it starts with the default one;
    // the others draw on the screen and need none.
    if (kind == DcKind::Memory) {
        state.bitmap_handle = default_bitmap();
        state.bitmap = lookup<Bitmap>(state.bitmap_handle);
    }
}

Surface DeviceContext::surface() const
{
    // A memory context without a bitmap gives an empty Surface.
    if (m_dc_kind == DcKind::Memory)
        return state.bitmap ? state.bitmap->surface() : Surface {};
    host::Screen& screen = host::Screen::instance();
    Surface s;
    s.width = screen.width();
    s.height = screen.height();
    s.format = PixelFormat::Rgb32;
    s.top_row = reinterpret_cast<std::uint8_t*>(screen.pixels());
    // Screen pixels are 32 bits wide, so a row is width * 4 bytes; size and pointer are read anew
    // on each call.
    s.stride = static_cast<std::ptrdiff_t>(screen.width()) * 4;
    return s;
}

Rect DeviceContext::device_bounds() const
{
    Surface s = surface();
    // The surface's edges in the context's own coordinates: an 800x600 screen with origin (100,
    // 50) gives {-100, -50, 700, 550}.
    return { -origin.x, -origin.y, s.width - origin.x, s.height - origin.y };
}

const std::vector<Rect>& DeviceContext::clip_rects()
{
    Surface s = surface();
    // The size is part of the cache check because the surface can change size without the clip
    // being touched.
    if (m_clip_valid && s.width == m_clip_width && s.height == m_clip_height)
        return m_clip_rects;
    Region r(Rect { 0, 0, s.width, s.height });
    // Both clips are in the context's own coordinates, so the surface's rectangle is shifted to
    // them, cut by each clip that is set, and shifted back below. The cached result is therefore
    // in surface coordinates. The reference returned is to the cache itself and changes with the
    // next recalculation.
    r.offset(-origin.x, -origin.y);
    if (system_clip)
        r = Region::combine(r, *system_clip, Region::Op::And);
    if (state.clip)
        r = Region::combine(r, *state.clip, Region::Op::And);
    r.offset(origin.x, origin.y);
    m_clip_rects = r.rects();
    m_clip_valid = true;
    m_clip_width = s.width;
    m_clip_height = s.height;
    return m_clip_rects;
}

void DeviceContext::drawn(const Rect& area) const
{
    if (!on_screen() || area.empty())
        return;
    // The area is passed on without adding origin, so it must already be in screen coordinates,
    // like the result of clip_rects.
    host::Screen::instance().changed({ area.left, area.top, area.right, area.bottom });
}

std::shared_ptr<DeviceContext> lookup_dc(HDC hdc)
{
    return lookup<DeviceContext>(hdc);
}

// An unknown handle gives a null dc and an empty surface, so callers test dc first. The shared
// pointer in the result keeps the context alive while it is drawn on.
DrawTarget draw_target(HDC hdc)
{
    DrawTarget t;
    t.dc = lookup_dc(hdc);
    if (t.dc)
        t.surface = t.dc->surface();
    return t;
}

HDC open_window_dc(HWND hwnd, const WindowGeometry& g, const RECT* clip)
{
    auto dc = std::make_shared<DeviceContext>(DcKind::Window);
    dc->window = hwnd;
    dc->origin = g.origin;
    Region visible;
    // The visible rectangles arrive in screen coordinates and may overlap, so they are united
    // before the shift. With origin (100, 50), {100,50,300,250} becomes {0,0,200,200}, and clip,
    // already in these coordinates, can then be applied.
    for (const RECT& r : g.visible)
        visible = Region::combine(visible, Region(to_rect(r)), Region::Op::Or);
    visible.offset(-g.origin.x, -g.origin.y);
    if (clip)
        visible = Region::combine(visible, Region(to_rect(*clip)), Region::Op::And);
    // Set even when nothing is visible: an empty region clips everything away, while an unset one
    // would not clip at all.
    dc->system_clip = visible;
    return static_cast<HDC>(register_object(dc));
}

bool release_window_dc(HDC hdc)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    // Memory contexts are refused here; DeleteDC frees the bitmap they hold.
    if (!dc || dc->dc_kind() == DcKind::Memory)
        return false;
    return remove_object(hdc);
}

namespace {

// The window layer's entries into the drawing layer, installed when the drawing layer is linked.
HDC seam_get_dc(HWND hwnd, bool whole_window, const RECT* clip)
{
    if (!hwnd) {
        // The screen itself: not clipped by the windows on it.
        auto dc = std::make_shared<DeviceContext>(DcKind::Screen);
        if (clip)
            dc->system_clip = Region(to_rect(*clip));
        return static_cast<HDC>(register_object(dc));
    }
    platform::PaintGeometry g;
    // A window the geometry lookup refuses gets a null context.
    if (!platform::paint_geometry(hwnd, whole_window, g))
        return nullptr;
    return open_window_dc(hwnd, { g.origin, g.visible }, clip);
}

void seam_release_dc(HWND, HDC hdc)
{
    release_window_dc(hdc);
}

void seam_fill_rect(HDC hdc, const RECT& r, HBRUSH brush)
{
    FillRect(hdc, &r, brush);
}

void seam_fill_solid(HDC hdc, const RECT& r, COLORREF colour)
{
    // The brush lives for this one fill, so each call creates and deletes an object in the handle
    // table.
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

void seam_frame_rect(HDC hdc, const RECT& r, COLORREF colour)
{
    // Four strips one pixel wide, all inside r: {0,0,10,5} fills rows 0 and 4 and columns 0 and 9.
    // The corners are filled twice, which a solid colour does not show.
    seam_fill_solid(hdc, { r.left, r.top, r.right, r.top + 1 }, colour);
    seam_fill_solid(hdc, { r.left, r.bottom - 1, r.right, r.bottom }, colour);
    seam_fill_solid(hdc, { r.left, r.top, r.left + 1, r.bottom }, colour);
    seam_fill_solid(hdc, { r.right - 1, r.top, r.right, r.bottom }, colour);
}

void seam_invert_rect(HDC hdc, const RECT& r)
{
    // PatBlt takes a width and height, not the far edges. Inverting the same area twice restores
    // it.
    PatBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT);
}

bool seam_region_rects(HRGN region, std::vector<RECT>& out)
{
    // Held while the rectangles are copied, so that no other thread holding the lock can change or
    // delete the region midway.
    std::lock_guard guard(gdi_lock());
    auto object = lookup<RegionObject>(region);
    if (!object)
        return false;
    // Cleared after the lookup succeeds, so out keeps its contents when the handle is no region.
    out.clear();
    for (const Rect& r : object->region.rects())
        out.push_back(to_RECT(r));
    return true;
}

void seam_delete_region(HRGN region) { DeleteObject(region); }

}

void install()
{
    // Fills the table of functions through which the window layer draws. Most entries are the
    // adapters above; those whose signatures already fit, such as SetTextColor, go in directly.
    platform::DrawingSeam seam;
    seam.get_dc = seam_get_dc;
    seam.release_dc = seam_release_dc;
    seam.fill_rect = seam_fill_rect;
    seam.fill_solid = seam_fill_solid;
    seam.frame_rect = seam_frame_rect;
    seam.draw_text = draw_box_text;
    seam.text_line = draw_line_text;
    seam.set_text_colour = SetTextColor;
    seam.invert_rect = seam_invert_rect;
    seam.region_rects = seam_region_rects;
    seam.delete_region = seam_delete_region;
    platform::install_drawing_seam(seam);
}

}

using namespace gdi;

HDC CreateCompatibleDC(HDC hdc)
{
    std::lock_guard guard(gdi_lock());
    // hdc is just checked: null is accepted, a bad handle is refused, and nothing is copied from a
    // valid one. The new context begins with the constructor's defaults.
    if (hdc && !lookup_dc(hdc))
        return nullptr;
    auto dc = std::make_shared<DeviceContext>(DcKind::Memory);
    return static_cast<HDC>(register_object(dc));
}

BOOL DeleteDC(HDC hdc)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    if (!dc)
        return FALSE;
    // RestoreDC refuses a bitmap marked as selected into another context, so the mark must not
    // outlive this one. Stock bitmaps are shared and carry no mark.
    if (dc->state.bitmap && !dc->state.bitmap->stock)
        dc->state.bitmap->selected_into = nullptr;
    for (auto& s : dc->saved)
        if (s.bitmap && !s.bitmap->stock && s.bitmap != dc->state.bitmap)
            s.bitmap->selected_into = nullptr;
    remove_object(hdc);
    return TRUE;
}

int SaveDC(HDC hdc)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    if (!dc)
        return 0;
    // The copy shares the selected objects through their pointers, so a saved state keeps them
    // alive. The level returned counts from 1, which leaves 0 for failure.
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    if (!dc)
        return FALSE;
    int n = static_cast<int>(dc->saved.size());
    // Positive values name a level, negative ones count back from the newest. With three saved
    // states, 1 gives index 0 and -1 gives index 2; 0 gives -1 and is refused.
    int index = saved < 0 ? n + saved : saved - 1;
    if (index < 0 || index >= n)
        return FALSE;
    // Copied out first, because the resize destroys this entry together with all the newer ones.
    DcState s = dc->saved[static_cast<size_t>(index)];
    dc->saved.resize(static_cast<size_t>(index));
    if (s.bitmap != dc->state.bitmap) {
        if (s.bitmap && !s.bitmap->stock && s.bitmap->selected_into && s.bitmap->selected_into != hdc)
            return FALSE;
        // The mark follows the selection: the outgoing bitmap loses it and the incoming one gets
        // this context.
        if (dc->state.bitmap && !dc->state.bitmap->stock)
            dc->state.bitmap->selected_into = nullptr;
        if (s.bitmap && !s.bitmap->stock)
            s.bitmap->selected_into = hdc;
    }
    dc->state = std::move(s);
    // The restored state may bring another clip than the one clip_rects last worked from.
    dc->clip_changed();
    return TRUE;
}

namespace {

// Runs f on the context with the lock held, or returns fail for a bad handle. T is deduced from
// fail, so its type also decides the type f's result is converted to.
template<class T, class F>
T with_dc(HDC hdc, T fail, F&& f)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    if (!dc)
        return fail;
    return f(*dc);
}

template<class T>
T swap_value(T& slot, T value)
{
    T old = slot;
    slot = value;
    return old;
}

}

COLORREF SetBkColor(HDC hdc, COLORREF c)
{
    // Masking to 24 bits keeps a stored colour from ever equalling CLR_INVALID, so the old value
    // returned cannot be mistaken for failure.
    return with_dc(hdc, CLR_INVALID, [&](DeviceContext& dc) { return swap_value(dc.state.bk_colour, c & 0xFFFFFF); });
}

COLORREF GetBkColor(HDC hdc)
{
    return with_dc(hdc, CLR_INVALID, [&](DeviceContext& dc) { return dc.state.bk_colour; });
}

int SetBkMode(HDC hdc, int mode)
{
    // Rejected before the context is touched; 0 is neither mode, so it can stand for failure.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return with_dc(hdc, 0, [&](DeviceContext& dc) { return swap_value(dc.state.bk_mode, mode); });
}

int GetBkMode(HDC hdc)
{
    return with_dc(hdc, 0, [&](DeviceContext& dc) { return dc.state.bk_mode; });
}

COLORREF SetTextColor(HDC hdc, COLORREF c)
{
    return with_dc(hdc, CLR_INVALID, [&](DeviceContext& dc) { return swap_value(dc.state.text_colour, c & 0xFFFFFF); });
}

COLORREF GetTextColor(HDC hdc)
{
    return with_dc(hdc, CLR_INVALID, [&](DeviceContext& dc) { return dc.state.text_colour; });
}

int SetROP2(HDC hdc, int mode)
{
    // The modes are consecutive numbers, so a range test covers them all.
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return with_dc(hdc, 0, [&](DeviceContext& dc) { return swap_value(dc.state.rop2, mode); });
}

int GetROP2(HDC hdc)
{
    return with_dc(hdc, 0, [&](DeviceContext& dc) { return dc.state.rop2; });
}

int SetStretchBltMode(HDC hdc, int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return with_dc(hdc, 0, [&](DeviceContext& dc) { return swap_value(dc.state.stretch_mode, mode); });
}

int GetStretchBltMode(HDC hdc)
{
    return with_dc(hdc, 0, [&](DeviceContext& dc) { return dc.state.stretch_mode; });
}

int SetPolyFillMode(HDC hdc, int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return with_dc(hdc, 0, [&](DeviceContext& dc) { return swap_value(dc.state.poly_fill_mode, mode); });
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    // 0 is a valid alignment, so failure needs a value of its own. The flags are stored unchecked.
    return with_dc(hdc, static_cast<UINT>(0xFFFFFFFF), [&](DeviceContext& dc) { return swap_value(dc.state.text_align, align); });
}

UINT GetTextAlign(HDC hdc)
{
    return with_dc(hdc, static_cast<UINT>(0xFFFFFFFF), [&](DeviceContext& dc) { return dc.state.text_align; });
}

namespace {

// One body for all the origins, with member choosing which point of the state is meant. With
// relative set, (10, 20) moved by (5, -5) becomes (15, 15).
BOOL set_point(HDC hdc, POINT DcState::*member, int x, int y, LPPOINT old, bool relative)
{
    return with_dc(hdc, FALSE, [&](DeviceContext& dc) {
        POINT& p = dc.state.*member;
        // Written before the change, so the caller gets the previous point; a null old is skipped.
        if (old)
            *old = p;
        if (relative) {
            p.x += x;
            p.y += y;
        } else {
            p = { x, y };
        }
        return TRUE;
    });
}

BOOL get_point(HDC hdc, POINT DcState::*member, LPPOINT out)
{
    return with_dc(hdc, FALSE, [&](DeviceContext& dc) {
        // A null out still reports success, as the handle was valid.
        if (out)
            *out = dc.state.*member;
        return TRUE;
    });
}

}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old)
{
    return set_point(hdc, &DcState::brush_origin, x, y, old, false);
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old)
{
    return set_point(hdc, &DcState::viewport_origin, x, y, old, false);
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old)
{
    return set_point(hdc, &DcState::viewport_origin, dx, dy, old, true);
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT out)
{
    return get_point(hdc, &DcState::viewport_origin, out);
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old)
{
    return set_point(hdc, &DcState::window_origin, x, y, old, false);
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT out)
{
    return get_point(hdc, &DcState::window_origin, out);
}

int GetDeviceCaps(HDC hdc, int index)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    if (!dc)
        return 0;
    host::Screen& screen = host::Screen::instance();
    // Only a memory context can be monochrome, and it follows the bitmap selected at the time.
    bool mono = dc->dc_kind() == DcKind::Memory && dc->state.bitmap && dc->state.bitmap->format == PixelFormat::Mono1;
    switch (index) {
    case DRIVERVERSION: return 0x0400;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Sizes are the screen's for memory contexts as well, not those of the selected bitmap.
    case HORZRES: return screen.width();
    case VERTRES: return screen.height();
    // 254 / 960 is 25.4 / 96 in whole numbers, multiplied first to keep precision: 1920 pixels
    // give 508, and 1080 give 285 after rounding down.
    case HORZSIZE: return screen.width() * 254 / 960; // millimetres at 96 dots per inch
    case VERTSIZE: return screen.height() * 254 / 960;
    case BITSPIXEL: return mono ? 1 : 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case SHADEBLENDCAPS: return SB_CONST_ALPHA | SB_PIXEL_ALPHA;
    default: return 0;
    }
}
