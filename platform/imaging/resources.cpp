#include "platform/imaging/resources.h"

#include "platform/core/errors.h"
#include "platform/imaging/BmpLayout.h"
#include "platform/imaging/bitmaps.h"

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name)
{
    HRSRC found = FindResourceW(module, name, RT_BITMAP);
    if (!found)
        return nullptr;
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
    imaging::Image image;
    if (!data || !imaging::decode_bmp({ data, SizeofResource(module, found) }, imaging::max_picture_side,
                     imaging::max_picture_side, image)) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    return imaging::make_bitmap(image, 24);
}

HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int, int, UINT)
{
    if (type != IMAGE_BITMAP) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return LoadBitmapW(module, name);
}
