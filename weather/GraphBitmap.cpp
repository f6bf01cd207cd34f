/*
 * Builds 16-bit bitmaps for the graph, and learns how such a bitmap rounds a colour by writing it
 * to a single pixel and reading it back.
 */
#include "weather/GraphBitmap.h"

bool CreateGraphBitmap(CBitmap& bitmap, int width, int height)
{
    bitmap.DeleteObject();
    struct {
        BITMAPINFOHEADER header;
        // BI_BITFIELDS expects the three masks directly behind the header.
        DWORD masks[3];
    } info {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width < 1 ? 1 : width;
    // A negative height puts the first row at the top; sizes below 1 become 1.
    info.header.biHeight = -(height < 1 ? 1 : height);
    info.header.biPlanes = 1;
    info.header.biBitCount = 16;
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0xF800;
    info.masks[1] = 0x07E0;
    info.masks[2] = 0x001F;
    void* bits = nullptr;
    return bitmap.Attach(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0));
}

COLORREF GraphColour(COLORREF colour)
{
    CBitmap pixel;
    CDC dc;
    if (!CreateGraphBitmap(pixel, 1, 1) || !dc.CreateCompatibleDC(nullptr))
        return colour;
    CBitmap* old = dc.SelectObject(&pixel);
    SetPixel(dc, 0, 0, colour);
    COLORREF kept = dc.GetPixel(0, 0);
    dc.SelectObject(old);
    return kept;
}
