// The static control "STATIC": a text (left, centred or right, wrapped by
// words), a bitmap or a filled rectangle. Only with SS_NOTIFY does it take
// the stylus (STN_CLICKED, STN_DBLCLK); otherwise taps go to what lies beneath.
#include "platform/user/controls/buttons.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/controls/look.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <string>

namespace platform::controls {

namespace {

// The bitmap handle is only kept and swapped, never deleted here; STM_SETIMAGE returns the former
// one to the sender.
struct StaticState : ControlState {
    HBITMAP image { nullptr };
};

void draw(HWND hwnd, StaticState& s, HDC dc)
{
    RECT r;
    GetClientRect(hwnd, &r);
    const DWORD style = style_of(hwnd);
    // The type is a number, not a set of flags: SS_BITMAP (0x0E) contains the bit of SS_RIGHT
    // (0x02), so it is compared as a whole.
    const UINT type = style & SS_TYPEMASK;
    switch (type) {
    // The filled rectangles return at once, so for them the parent is not asked for colours and no
    // edge or text is drawn.
    case SS_BLACKRECT: look::fill_sys(dc, r, COLOR_WINDOWFRAME); return;
    case SS_GRAYRECT: look::fill_sys(dc, r, COLOR_BTNSHADOW); return;
    case SS_WHITERECT: look::fill_sys(dc, r, COLOR_WINDOW); return;
    default: break;
    }
    // The parent may choose the background and the text colour.
    fill_background(dc, r, parent_colours(hwnd, GetParent(hwnd), dc, WM_CTLCOLORSTATIC, COLOR_STATICTEXT, COLOR_STATIC),
        COLOR_STATIC);
    if (style & SS_SUNKEN) {
        RECT edge = r;
        // BF_ADJUST shrinks edge to the area inside the border, and r takes it over so that the
        // bitmap or text does not cover the border.
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        r = edge;
    }
    if (type == SS_BITMAP) {
        draw_bitmap(dc, s.image, r, (style & SS_CENTERIMAGE) != 0);
        return;
    }
    const std::u16string text = window_text(hwnd);
    // Ampersands are drawn as they stand, not turned into underlines.
    UINT format = DT_NOPREFIX;
    switch (type) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT | DT_SINGLELINE; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    // For text this style means one line, centred vertically. DT_VCENTER works only together with
    // DT_SINGLELINE, so word wrapping has to go: SS_CENTER ends up as DT_CENTER, DT_SINGLELINE and
    // DT_VCENTER.
    if (style & SS_CENTERIMAGE)
        format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
    // An enabled control uses the colour now in the device context, which the parent could set
    // above; a disabled one is grey whatever the parent chose.
    const COLORREF ink = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    look::text(dc, text, r, format, ink, s.font);
}

LRESULT handle(HWND hwnd, StaticState& s, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        // Without SS_NOTIFY the control lets taps through to what lies beneath it.
        set_hit_through(hwnd, !(style_of(hwnd) & SS_NOTIFY));
        return 0;
    case WM_STYLECHANGED:
        // SS_NOTIFY may have been switched by the style change, so the hit rule is set again
        // before the redraw.
        set_hit_through(hwnd, !(style_of(hwnd) & SS_NOTIFY));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN:
        // The style is tested here too, since a program can send the message directly, past the
        // hit test.
        if (style_of(hwnd) & SS_NOTIFY)
            notify_parent(hwnd, s, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (style_of(hwnd) & SS_NOTIFY)
            notify_parent(hwnd, s, STN_DBLCLK);
        return 0;
    case STM_SETIMAGE: {
        // Only bitmaps are held; for another image type the current image stays and the answer is
        // 0.
        if (wparam != IMAGE_BITMAP)
            return 0;
        HBITMAP old = s.image;
        s.image = reinterpret_cast<HBITMAP>(lparam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: return wparam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(s.image) : 0;
    case WM_SETTEXT: return set_text_and_redraw(hwnd, wparam, lparam);
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

}

void register_static_class()
{
    // CS_DBLCLKS is needed for STN_DBLCLK: without it the second tap would arrive as another
    // WM_LBUTTONDOWN.
    register_layer_class(u"STATIC", control_procedure<StaticState, handle, draw>, CS_DBLCLKS, sizeof(void*));
}

}
