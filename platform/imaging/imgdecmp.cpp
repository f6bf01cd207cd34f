/*
 * Turns the bytes a caller's callback supplies into a GDI bitmap. All input is gathered in memory
 * first, its leading bytes then choose the BMP, GIF or JPEG decoder, and the picture is scaled if
 * asked before it is made into a bitmap of the wanted depth. The caller's handle is cleared before
 * any data is read, so it stays null on later failures.
 */
#include "platform/imaging/imgdecmp.h"

#include "platform/imaging/BmpLayout.h"
#include "platform/imaging/bitmaps.h"
#include "platform/imaging/codecs.h"

#include <vector>

namespace {

// A picture file larger than this is refused before it is decoded.
constexpr size_t max_input_bytes = 64u << 20;

bool read_all(DecompressImageInfo& info, std::vector<std::uint8_t>& out)
{
    std::vector<std::uint8_t> own;
    BYTE* buffer = info.pbBuffer;
    DWORD capacity = info.dwBufferMax;
    // A caller without a usable buffer gets a local one, which lives until the reading ends.
    if (!buffer || capacity == 0) {
        own.resize(4096);
        buffer = own.data();
        capacity = 4096;
    }
    for (;;) {
        DWORD n = info.pfnGetData(reinterpret_cast<LPSTR>(buffer), capacity, info.lParam);
        // A count of 0 is the normal end; a count above the capacity cannot be true and fails the
        // read before anything is copied.
        if (n == 0 || n > capacity)
            return n == 0;
        if (out.size() + n > max_input_bytes)
            return false;
        out.insert(out.end(), buffer, buffer + n);
        info.dwBufferCurrent = n;
    }
}

}

HRESULT DecompressImageIndirect(DecompressImageInfo* info)
{
    if (!info || !info->phBM || !info->pfnGetData)
        return E_INVALIDARG;
    *info->phBM = nullptr;
    if (info->ppImageRender)
        *info->ppImageRender = nullptr;
    std::vector<std::uint8_t> data;
    if (!read_all(*info, data))
        return E_FAIL;
    int max_w = info->iMaxWidth > 0 ? info->iMaxWidth : imaging::max_picture_side;
    int max_h = info->iMaxHeight > 0 ? info->iMaxHeight : imaging::max_picture_side;
    imaging::Image image;
    bool ok = false;
    std::span<const std::uint8_t> bytes(data);
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
        ok = imaging::decode_bmp(bytes, max_w, max_h, image);
    else if (data.size() >= 6 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F')
        ok = imaging::decode_gif(bytes, max_w, max_h, image);
    else if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        ok = imaging::decode_jpeg(bytes, max_w, max_h, image);
    if (!ok)
        return E_FAIL;
    int scale = info->iScale > 0 ? info->iScale : 100;
    if (scale != 100) {
        // Scaled by sampling the nearest pixel.
        imaging::Image scaled;
        // The product is taken in 64 bits and the division rounds down: 70 pixels at 50 percent
        // become 35, but 1 pixel becomes 0 and is refused below.
        scaled.width = static_cast<int>(static_cast<long long>(image.width) * scale / 100);
        scaled.height = static_cast<int>(static_cast<long long>(image.height) * scale / 100);
        if (scaled.width < 1 || scaled.height < 1 || scaled.width > max_w || scaled.height > max_h)
            return E_FAIL;
        scaled.pixels.resize(static_cast<size_t>(scaled.width) * scaled.height);
        // Rounding down keeps each source index inside the picture: from 70 columns to 35, column
        // 34 reads column 68.
        for (int y = 0; y < scaled.height; ++y)
            for (int x = 0; x < scaled.width; ++x)
                scaled.row(y)[x] = image.row(static_cast<int>(static_cast<long long>(y) * image.height / scaled.height))
                                       [static_cast<long long>(x) * image.width / scaled.width];
        image = std::move(scaled);
    }
    int depth = info->iBitDepth;
    if (depth <= 0)
        depth = info->hdc ? GetDeviceCaps(info->hdc, BITSPIXEL) : 32;
    HBITMAP bmp = imaging::make_bitmap(image, depth);
    if (!bmp)
        return E_FAIL;
    *info->phBM = bmp;
    if (info->pfnImageProgress)
        info->pfnImageProgress(nullptr, TRUE, info->lParam);
    return S_OK;
}
