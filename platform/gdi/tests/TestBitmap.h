// A memory context with a 32-bit top-down DIB section selected, for tests.
#pragma once

#include "platform/gdi/gdi.h"

#include <cstdint>
#include <vector>

// Owns the context and the bitmap for its lifetime, so it cannot be copied: two owners would
// delete the same handles.
struct TestBitmap {
    TestBitmap(int width, int height, std::uint32_t fill = 0xFFFFFF, int bits = 32, bool top_down = true)
        : w(width)
        , h(height)
    {
        BITMAPINFO bi {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = width;
        // A negative height makes row 0 the top one. With top_down false, at() and pixels() count
        // rows from the bottom.
        bi.bmiHeader.biHeight = top_down ? -height : height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = static_cast<WORD>(bits);
        bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits_ptr, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bmp);
        // Other depths ignore the fill value, since the loop writes whole 32-bit pixels.
        if (bits == 32)
            for (int i = 0; i < width * height; ++i)
                static_cast<std::uint32_t*>(bits_ptr)[i] = fill;
    }
    ~TestBitmap()
    {
        // The bitmap has to leave the context before it can be deleted, so the previous one is
        // selected back first.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
    TestBitmap(const TestBitmap&) = delete;
    TestBitmap& operator=(const TestBitmap&) = delete;

    // 0x00RRGGBB of a 32-bit bitmap.
    std::uint32_t at(int x, int y) const { return static_cast<const std::uint32_t*>(bits_ptr)[y * w + x] & 0xFFFFFF; }
    std::uint32_t* pixels() { return static_cast<std::uint32_t*>(bits_ptr); }
    // Ignores the fourth byte, as at() does.
    int count(std::uint32_t rgb) const
    {
        int n = 0;
        for (int i = 0; i < w * h; ++i)
            n += (static_cast<const std::uint32_t*>(bits_ptr)[i] & 0xFFFFFF) == rgb;
        return n;
    }

    int w;
    int h;
    HBITMAP bmp { nullptr };
    HDC dc { nullptr };
    HGDIOBJ old { nullptr };
    void* bits_ptr { nullptr };
};
