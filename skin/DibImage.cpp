/*
 * Holds 32-bit pixels that GDI reaches through a bitmap handle and plain code through a table of
 * row pointers. create() makes the bitmap and builds the table over its bits, capture() fills it
 * from a canvas, and blit_back() copies it out again. The table points into the bitmap's memory,
 * so destroy() drops both together.
 */
#include "skin/DibImage.h"

namespace skinner {

void RowTable::build(std::uint8_t* base, int width, int height, std::ptrdiff_t stride)
{
    m_base = base;
    m_width = width;
    m_height = height;
    m_stride = stride;
    // The array only grows, so a smaller image reuses it.
    if (height > m_capacity) {
        m_rows = std::make_unique<std::uint8_t*[]>(static_cast<size_t>(height));
        m_capacity = height;
    }
    // With a negative stride the rows lie bottom-up from base: for height 3 and stride -8, rows 0,
    // 1 and 2 start at base + 16, + 8 and + 0.
    std::ptrdiff_t step = stride < 0 ? -stride : stride;
    for (int i = 0; i < height; ++i)
        m_rows[i] = stride >= 0 ? base + i * stride : base + (height - 1 - i) * step;
}

void RowTable::clear()
{
    m_rows.reset();
    m_capacity = 0;
    m_base = nullptr;
    m_width = m_height = 0;
    m_stride = 0;
}

bool DibImage::create(Point size)
{
    destroy();
    if (size.x <= 0 || size.y <= 0)
        return false;
    BITMAPINFO bi {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = size.x;
    // A negative height asks for a top-down bitmap, whose first row in memory is the top one.
    bi.bmiHeader.biHeight = -size.y;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    m_bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &m_bits, nullptr, 0);
    if (!m_bitmap || !m_bits) {
        destroy();
        return false;
    }
    m_size = size;
    m_rows.build(static_cast<std::uint8_t*>(m_bits), size.x, size.y, static_cast<std::ptrdiff_t>(size.x) * 4);
    return true;
}

bool DibImage::capture(Canvas canvas, Point position, Point size)
{
    if (!create(size))
        return false;
    HDC mem = CreateCompatibleDC(canvas.dc());
    HGDIOBJ old = SelectObject(mem, m_bitmap);
    BitBlt(mem, 0, 0, size.x, size.y, canvas.dc(), position.x, position.y, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    // The copy brings no usable alpha, so each pixel is made opaque here.
    for (int y = 0; y < size.y; ++y) {
        std::uint32_t* p = m_rows.pixels(y);
        for (int x = 0; x < size.x; ++x)
            p[x] |= 0xFF000000u;
    }
    return true;
}

void DibImage::blit_back(Canvas canvas, Point position) const
{
    if (!m_bitmap)
        return;
    HDC mem = CreateCompatibleDC(canvas.dc());
    HGDIOBJ old = SelectObject(mem, m_bitmap);
    BitBlt(canvas.dc(), position.x, position.y, m_size.x, m_size.y, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

void DibImage::destroy()
{
    m_rows.clear();
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_bits = nullptr;
    m_size = {};
}

}
