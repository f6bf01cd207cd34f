// Pictures for skin tests, written at test time into the device folder beside
// a (not existing) skin file "\skin\test.skin".
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/TestBitmap.h"
#include "platform/host/DeviceProfile.h"
#include "platform/imaging/bitmaps.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fixtures {

inline const std::u16string skin_file = u"\\skin\\test.skin";

inline std::string host_folder()
{
    std::string f = host::device_root() + "/skin";
    std::filesystem::create_directories(f);
    return f;
}

// A PNG beside the skin; colour(x, y) gives 0xAARRGGBB.
inline void png(const std::string& name, int w, int h, const std::function<std::uint32_t(int, int)>& colour)
{
    std::vector<unsigned char> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = colour(x, y);
            rgba.insert(rgba.end(), { static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                        static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 24) });
        }
    imaging::write_png(host_folder() + "/" + name + ".png", w, h, rgba.data());
}

inline void remove_all()
{
    std::filesystem::remove_all(host_folder());
}

// A 32-bit top-down memory canvas.
using Surface32 = TestBitmap;

}
