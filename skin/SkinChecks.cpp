/*
 * Decides whether a loaded skin suits the device and screen, at what whole multiple it is drawn
 * and which form variant is picked. choose_scale relies on check_skin, which combines
 * device_letters_fit with exact_scale, and turns to best_fit_scale when that check fails.
 * search_variant works separately and gets its multiple through the area.
 */
#include "skin/SkinChecks.h"

#include "base/TextInserters.h"

namespace skinner {

using liba::operator<<;

using format::NodeKind;

bool device_letters_fit(std::u16string_view letters, bool smartphone)
{
    if (letters.empty())
        return true;
    return letters.find(smartphone ? u'S' : u'P') != std::u16string_view::npos;
}

int exact_scale(const SkinBlob& blob, int32_t width, int32_t height)
{
    // The multiple is 64-bit so that four times a 32-bit table value cannot overflow. As the outer
    // loop it prefers the smaller multiple: with entries 240x320 and 480x640, a 480x640 screen
    // gives 1, not 2.
    for (int64_t i = 1; i <= 4; ++i) {
        for (size_t e = 0; e < format::ScreenEntries; ++e) {
            if (width == i * blob.screen_width(e) && height == i * blob.screen_height(e))
                return int(i);
        }
    }
    return 0;
}

int best_fit_scale(const SkinBlob& blob, int32_t width, int32_t height)
{
    // Keys can pass 64 bits for absurd table entries.
    using Wide = __int128;
    const Wide w = width;
    const Wide h = height;
    // Equals the key of a 0x0 entry, so such an entry never passes the strict comparison below.
    Wide best = (w + 1) * h;
    int scale = 1;
    for (int i = 1; i <= 4; ++i) {
        for (size_t e = 0; e < format::ScreenEntries; ++e) {
            Wide ew = Wide(i) * blob.screen_width(e);
            Wide eh = Wide(i) * blob.screen_height(e);
            if (w < ew || h < eh)
                continue;
            // Multiplying by h ranks leftover width above leftover height. On a 500x700 screen,
            // entry 240x320 gives 260 * 700 + 380 = 182380 at 1 and 20 * 700 + 60 = 14060 at 2, so
            // 2 wins.
            Wide key = (w - ew) * h + (h - eh);
            if (key < best) {
                best = key;
                scale = i;
            }
        }
    }
    return scale;
}

bool check_skin(const SkinBlob& blob, std::u16string_view name, int32_t width, int32_t height, bool smartphone, int& scale)
{
    if (!blob.is_valid())
        return false;
    if (!device_letters_fit(blob.device_letters(), smartphone))
        return false;
    if (!name.empty() && name != blob.skin_name())
        return false;
    if (width == 0 && height == 0) {
        scale = 1;
        return true;
    }
    if (int s = exact_scale(blob, width, height)) {
        scale = s;
        return true;
    }
    // A first entry of 0x0 lets the skin take any screen at 1; otherwise a screen without an exact
    // match is refused and scale stays untouched.
    if (blob.screen_width(0) != 0 || blob.screen_height(0) != 0)
        return false;
    scale = 1;
    return true;
}

int choose_scale(const SkinBlob& blob, int32_t width, int32_t height, bool smartphone)
{
    if ((width == 0 && height == 0) || blob.screen_width(0) == 0 || blob.screen_height(0) == 0)
        return 1;
    int scale = 1;
    if (check_skin(blob, u"", width, height, smartphone, scale))
        return scale;
    return best_fit_scale(blob, width, height);
}

namespace {

constexpr size_t LoggedNameUnits = 64;


}

uint32_t search_variant(const SkinBlob& blob, std::u16string_view kind, const VariantArea& area, std::u16string& log,
                        uint32_t& comparisons)
{
    log.clear();
    uint32_t chosen = 0;
    int64_t best_width = 0;
    int64_t best_height = 0;
    for (uint32_t record : blob.preorder(blob.forms_root())) {
        // The log lists every record: a long name is cut, so it costs no more than the record.
        std::u16string name = blob.text(blob.record_name(record), LoggedNameUnits);
        if (!blob.text_starts_with(blob.record_name(record), kind)) {
            log += u"-" + name + u"\n";
            continue;
        }
        int64_t width = 0;
        int64_t height = 0;
        // Without a "Size" node the variant counts as 0x0, so it can be chosen until a larger one
        // fits.
        if (uint32_t n = blob.find_node(record, NodeKind::Point, u"Size", comparisons)) {
            width = int64_t(blob.node_x(n)) * area.scale;
            height = int64_t(blob.node_y(n)) * area.scale;
        }
        std::u16string devices;
        if (uint32_t n = blob.find_node(record, NodeKind::String, u"Devices", comparisons))
            devices = blob.text(blob.node_string(n));
        int32_t fullscreen = 0;
        if (uint32_t n = blob.find_node(record, NodeKind::Integer, u"Fullscreen", comparisons))
            fullscreen = blob.node_integer(n);
        log << u"+" << name << u" Size=" << long(width) << u" " << long(height) << u" Devices=" << devices;

        int64_t area_width = fullscreen ? area.screen_width : area.work_width;
        int64_t area_height = fullscreen ? area.screen_height : area.work_height;
        if (device_letters_fit(devices, area.smartphone)) {
            log += u" good_for_device";
            bool fits = width <= area_width && height <= area_height;
            // The >= lets a later variant of equal size replace an earlier one. At scale 2 in a
            // 480x640 area, 240x300 becomes 480x600 and then loses to 240x320, which becomes
            // 480x640.
            bool beats = width > best_width || (width == best_width && height >= best_height);
            if (fits && beats) {
                chosen = record;
                best_width = width;
                best_height = height;
            }
        }
        log += u"\n";
    }
    return chosen;
}

}
