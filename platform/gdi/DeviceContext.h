// A device context: where drawing lands (a bitmap, the screen, or a window's
// part of the screen), the selected objects, the attributes and the clip.
#pragma once

#include "platform/gdi/GdiObject.h"

#include <optional>

namespace gdi {

enum class DcKind { Memory, Screen, Window };

struct DcState {
    std::shared_ptr<Bitmap> bitmap;
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<FontObject> font;
    HGDIOBJ bitmap_handle { nullptr };
    HGDIOBJ pen_handle { nullptr };
    HGDIOBJ brush_handle { nullptr };
    HGDIOBJ font_handle { nullptr };
    COLORREF text_colour { 0 };
    COLORREF bk_colour { 0xFFFFFF };
    int bk_mode { OPAQUE };
    int rop2 { R2_COPYPEN };
    int stretch_mode { BLACKONWHITE };
    int poly_fill_mode { ALTERNATE };
    UINT text_align { 0 };
    POINT position { 0, 0 };
    POINT viewport_origin { 0, 0 };
    POINT window_origin { 0, 0 };
    POINT brush_origin { 0, 0 };
    // The application's clip, in device coordinates of this context; none = all.
    std::optional<Region> clip;
};

class DeviceContext final : public GdiObject {
public:
    explicit DeviceContext(DcKind kind);

    DcKind dc_kind() const { return m_dc_kind; }
    // The pixels drawn into; empty for a memory context without a bitmap.
    Surface surface() const;
    bool on_screen() const { return m_dc_kind != DcKind::Memory; }

    // Logical coordinates -> pixels of the surface.
    int to_surface_x(int x) const { return x - state.window_origin.x + state.viewport_origin.x + origin.x; }
    int to_surface_y(int y) const { return y - state.window_origin.y + state.viewport_origin.y + origin.y; }
    // Logical coordinates -> device coordinates of the context (where clips live).
    int to_device_x(int x) const { return x - state.window_origin.x + state.viewport_origin.x; }
    int to_device_y(int y) const { return y - state.window_origin.y + state.viewport_origin.y; }

    // The drawable area in surface pixels: bounds, system clip and clip together.
    const std::vector<Rect>& clip_rects();
    void clip_changed() { m_clip_valid = false; }
    // The whole area the context may draw into, in device coordinates.
    Rect device_bounds() const;

    // Tells the screen what was drawn (surface pixels), for presenting hosts.
    void drawn(const Rect& surface_area) const;

    DcState state;
    std::vector<DcState> saved;
    HWND window { nullptr };
    // Where device (0, 0) is on the surface: a window's client origin on the screen.
    POINT origin { 0, 0 };
    // For window contexts: the visible part of the window, in device coordinates.
    std::optional<Region> system_clip;

private:
    DcKind m_dc_kind;
    std::vector<Rect> m_clip_rects;
    bool m_clip_valid { false };
    int m_clip_width { -1 };
    int m_clip_height { -1 };
};

// A context and its drawing target, looked up and locked for one call.
struct DrawTarget {
    std::shared_ptr<DeviceContext> dc;
    Surface surface;
    explicit operator bool() const { return dc && !surface.empty(); }
};

std::shared_ptr<DeviceContext> lookup_dc(HDC hdc);

}
