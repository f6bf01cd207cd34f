// A resource module file as a program loads it: LoadLibraryW of the file,
// then every bitmap it lists through LoadBitmapW; a bitmap made must lie
// within the limits, and the module must unload.
#include "platform/core/ResourceModule.h"
#include "platform/core/modules.h"
#include "platform/fuzzkit/FuzzKit.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/resources.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzkit::set_up();
    std::u16string path = fuzzkit::put_file(u"\\module.dll", data, size);
    auto parsed = platform::ResourceModule::parse(std::vector<std::uint8_t>(data, data + size));
    HMODULE module = LoadLibraryW(path.c_str());
    if (!parsed != !module) {
        std::fprintf(stderr, "resource module: the reader and LoadLibraryW disagree\n");
        std::abort();
    }
    if (!module)
        return 0;
    for (const auto& entry : parsed->entries()) {
        if (entry.type != 2)
            continue;
        HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(entry.id));
        if (!bitmap)
            continue;
        BITMAP bm {};
        if (!GetObjectW(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0
            || bm.bmWidth > imaging::max_picture_side || bm.bmHeight > imaging::max_picture_side) {
            std::fprintf(stderr, "resource module: a bitmap beyond the limits\n");
            std::abort();
        }
        DeleteObject(bitmap);
    }
    if (!FreeLibrary(module)) {
        std::fprintf(stderr, "resource module: it did not unload\n");
        std::abort();
    }
    return 0;
}
