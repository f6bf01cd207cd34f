/*
 * Answers which kind of device this is, how large its screen is and which part of it forms may
 * use. The device kind is kept after the first question until forget_static_capabilities() drops
 * it; the screen size is read anew on each call, and the work area is computed from its arguments
 * alone.
 */
#include "skin/PlatformQueries.h"

#include "base/Log.h"
#include "base/TextInserters.h"
#include "skin/ScreenDC.h"
#include "platform/core/wtext.h"
#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"

#include <optional>

namespace skinner {

using liba::operator<<;

namespace {

std::optional<bool> g_smartphone;

// The platform's own name for its kind, at most 200 characters.
std::u16string platform_type()
{
    WCHAR text[200] {};
    // A failed query gives an empty name, which the caller then remembers as not being a
    // Smartphone.
    if (!SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof text, text, 0))
        return {};
    return std::u16string(text, platform::wlen(text));
}

}

bool static_capability_is_smartphone()
{
    if (!g_smartphone) {
        std::u16string type = platform_type();
        os::get_log() << u"static_capability_is_smartphone=" << type << u"\n";
        g_smartphone = platform::to_lower(type) == u"smartphone";
    }
    return *g_smartphone;
}

void forget_static_capabilities() { g_smartphone.reset(); }

// The device capabilities of the screen.
Point get_screen_size()
{
    ScreenDC screen;
    return Point(GetDeviceCaps(screen.dc(), HORZRES), GetDeviceCaps(screen.dc(), VERTRES));
}

WorkArea work_area_for(Point screen, bool smartphone)
{
    int top = 0;
    if (smartphone) {
        switch (screen.x) {
        case 176: top = 20; break;
        case 240: top = 27; break;
        case 352: top = 40; break;
        case 480: top = 54; break;
        default: top = 0; break;
        }
    } else {
        top = (screen.x == 480 || screen.x == 640) ? 52 : 26;
    }
    // The bar height is taken off twice, above and below: a 240 x 320 Smartphone screen has top
    // 27, so the area starts at (0, 27) and is 320 - 54 = 266 high.
    return WorkArea { Point(0, top), Point(screen.x, screen.y - 2 * top) };
}

}
