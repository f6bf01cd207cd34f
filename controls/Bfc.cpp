#include "controls/Bfc.h"

#include "platform/core/wtext.h"

namespace {

HDC g_frameDC;

// The window owns the region it is given; the record keeps its own copy.
void ShapeWindow(HWND window, HRGN region)
{
    HRGN given = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(given, region, nullptr, RGN_COPY);
    SetWindowRgn(window, given, FALSE);
}

void Render(Bfc* b, HDC dc)
{
    int rh = b->height, band = b->band, w = b->width;
    int col = b->active ? 0 : 14;
    DrawRuledBackground(dc, 0, 0, w, rh, b->active);
    if (g_frameDC) {
        BitBlt(dc, 0, band, 13, 13, g_frameDC, col, 0, SRCCOPY);
        BitBlt(dc, w - 13, band, 13, 13, g_frameDC, col, 14, SRCCOPY);
        BitBlt(dc, 0, rh - band - 13, 13, 13, g_frameDC, col, 28, SRCCOPY);
        BitBlt(dc, w - 13, rh - band - 13, 13, 13, g_frameDC, col, 42, SRCCOPY);
        for (int y = band + 13; y < rh - band - 13; y += 2) {
            BitBlt(dc, 0, y, 3, 2, g_frameDC, col + 3, 56, SRCCOPY);
            BitBlt(dc, w - 3, y, 3, 2, g_frameDC, col + 3, 56, SRCCOPY);
        }
        StretchBlt(dc, 13, band, w - 26, 3, g_frameDC, col, 56, 1, 3, SRCCOPY);
        StretchBlt(dc, 13, rh - band - 3, w - 26, 3, g_frameDC, col, 56, 1, 3, SRCCOPY);
    }
    if (b->title) {
        DrawRuledBackground(dc, 12, 0, b->titleExtent, 12, b->active);
        HFONT font = CreateLibraryFont(12, u"Tahoma", 1);
        HGDIOBJ old = SelectObject(dc, font);
        SetTextColor(dc, kNavy);
        SetBkMode(dc, TRANSPARENT);
#if CONTROLS_DESKTOP
        TextOutW(dc, 16, 1, b->title, static_cast<int>(platform::wlen(b->title)));
#else
        RECT r { 16, 1, 1000, 1000 };
        DrawTextW(dc, b->title, -1, &r, 0);
#endif
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

}

#if CONTROLS_DESKTOP
void BfcRegister(HWND host, HMODULE library)
{
    HINSTANCE instance = GetAppInstance();
#else
void BfcRegister(HINSTANCE instance, HWND host, HMODULE library)
{
#endif
    g_frameDC = MakeSharedDC(host, LoadLibraryBitmap(library, 7000));
    RegisterControlClass(instance, u"BFC", BfcWndProc);
}

Bfc* BfcCreate(Bfc* b, HWND parent, int x, int y, int width, int height, const WCHAR* title)
{
    *b = Bfc {};
    b->x = x;
    b->y = y;
    b->width = width;
    b->active = 1;
    b->title = CopyText(title);
    b->band = b->title ? 6 : 0;
    b->height = height + b->band;
    // The window takes the given height; the record's height adds the title band.
    b->window = CreateWindowExW(0, u"BFC", u"", 0x44000000, x, y, width, height, parent, reinterpret_cast<HMENU>(b),
        GetAppInstance(), nullptr);
    if (b->title) {
        HDC screen = GetDC(parent);
        HDC measure = CreateCompatibleDC(screen);
        ReleaseDC(parent, screen);
        HFONT font = CreateLibraryFont(12, u"Tahoma", 1);
        HGDIOBJ old = SelectObject(measure, font);
        b->titleExtent = TextWidth(measure, b->title) + 8;
        SelectObject(measure, old);
        DeleteObject(font);
        DeleteDC(measure);
    }
    if (!b->window)
        return b;
    SetWindowLongW(b->window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(b));
    b->region = CreateRectRgn(0, 0, width, height);
    HRGN inner = CreateRectRgn(6, b->band + 10, width - 6, height - 6);
    CombineRgn(b->region, b->region, inner, RGN_XOR);
    DeleteObject(inner);
    ShapeWindow(b->window, b->region);
    ShowWindow(b->window, SW_SHOW);
    return b;
}

void BfcDestroy(Bfc* b)
{
    if (!b)
        return;
    if (b->window)
        DestroyWindow(b->window);
    FreeText(b->title);
    if (b->region)
        DeleteObject(b->region);
    b->window = nullptr;
    b->region = nullptr;
}

LRESULT BfcWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return PaintingWndProc<Bfc, Render>(window, message, wparam, lparam);
}
