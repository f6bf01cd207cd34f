// Bitmaps of resource modules (platform/core/ResourceModule.h): every
// RT_BITMAP resource is a BMP file, read through the decompressor's BMP reader.
#pragma once

#include "platform/core/modules.h"
#include "platform/gdi/gdi.h"

#include <functional>

#define IMAGE_BITMAP 0
#define LR_DEFAULTCOLOR 0x0000u
#define LR_CREATEDIBSECTION 0x2000u
// The name is a device path of a BMP file.
#define LR_LOADFROMFILE 0x0010u

// Null, with the last error set, for a missing or unreadable bitmap. The
// bitmap is a 24-bit DIB section whatever the flags ask.
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int width, int height, UINT flags);

namespace platform {

// Bitmaps of a program drawn by code of its own, as a table like its other
// resources (a null module stands for the running program): LoadBitmapW calls
// make for a new bitmap each time one is loaded.
void register_bitmap_resource(HINSTANCE module, UINT id, std::function<HBITMAP()> make);

}
