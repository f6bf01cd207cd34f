/*
 * Loads bitmaps by module and name. LoadBitmapW first tries a table of registered functions,
 * shared under one mutex, and then the module's own bitmap resources. LoadImageW passes on to it
 * unless asked for a file, which it reads and decodes itself. Pictures decoded here become 24-bit
 * bitmaps, while a registered function's bitmap is returned as it comes.
 */
#include "platform/imaging/resources.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/imaging/BmpLayout.h"
#include "platform/imaging/bitmaps.h"

#include <map>
#include <vector>
#include <mutex>

namespace {

struct DrawnBitmaps {
    std::mutex lock;
    std::map<std::pair<HINSTANCE, UINT>, std::function<HBITMAP()>> makers;
};

DrawnBitmaps& drawn()
{
    static DrawnBitmaps d;
    return d;
}

// Null and the running program's own handle share one key, so a bitmap registered under either is
// found under both.
HINSTANCE table_module(HINSTANCE module) { return module == GetModuleHandleW(nullptr) ? nullptr : module; }

}

namespace platform {

void register_bitmap_resource(HINSTANCE module, UINT id, std::function<HBITMAP()> make)
{
    std::lock_guard guard(drawn().lock);
    // Registering the same module and id again replaces the earlier function.
    drawn().makers[{ table_module(module), id }] = std::move(make);
}

}

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name)
{
    if (IS_INTRESOURCE(name)) {
        // The function is copied under the lock and called after its release. The mutex is not
        // recursive, so a function that itself loads or registers a bitmap would otherwise lock it
        // twice.
        std::function<HBITMAP()> make;
        {
            std::lock_guard guard(drawn().lock);
            auto it = drawn().makers.find({ table_module(module), static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)) });
            if (it != drawn().makers.end())
                make = it->second;
        }
        if (make)
            return make();
    }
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

HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int, int, UINT flags)
{
    if (type != IMAGE_BITMAP) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!(flags & LR_LOADFROMFILE))
        return LoadBitmapW(module, name);
    if (IS_INTRESOURCE(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    if (!platform::read_file_whole(name, bytes, 64u << 20) && GetLastError() != ERROR_FILE_TOO_LARGE)
        return nullptr;
    const bool ok = !bytes.empty();
    imaging::Image image;
    if (!ok || !imaging::decode_bmp(bytes, imaging::max_picture_side, imaging::max_picture_side, image)) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    return imaging::make_bitmap(image, 24);
}
