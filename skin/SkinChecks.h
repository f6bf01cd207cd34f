// The checks made on a loaded skin database: whether it fits the device and
// the screen, the scale it is drawn at, and the choice among the variants of
// a form kind. Sizes are (width, height) in pixels.
#pragma once

#include "skin/SkinBlob.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace skinner {

// Empty letters fit any device; otherwise "S" must be among them on a
// Smartphone and "P" on any other device.
bool device_letters_fit(std::u16string_view letters, bool smartphone);

// The first multiple 1 to 4 (outer loop) at which the screen is exactly that
// multiple of a table entry (inner loop, in order); 0 when there is none.
int exact_scale(const SkinBlob& blob, int32_t width, int32_t height);

// The multiple and entry that leave the least width over, then the least
// height; 1 when no multiple of any entry fits on the screen.
int best_fit_scale(const SkinBlob& blob, int32_t width, int32_t height);

// True when the skin is valid, fits the device, has the name (an empty name
// matches any) and is drawn for this screen; scale is then its multiple.
bool check_skin(const SkinBlob& blob, std::u16string_view name, int32_t width, int32_t height, bool smartphone, int& scale);

// The scale a skin is loaded at for this screen.
int choose_scale(const SkinBlob& blob, int32_t width, int32_t height, bool smartphone);

// Where a variant must fit: the work area, or the full screen for a variant
// whose "Fullscreen" is not 0.
struct VariantArea {
    int32_t work_width { 0 };
    int32_t work_height { 0 };
    int32_t screen_width { 0 };
    int32_t screen_height { 0 };
    int scale { 1 };
    bool smartphone { false };
};

// Walks the whole forms tree in pre-order and takes, among the records whose
// name begins with the kind and whose "Devices" fit the device, the widest
// (then tallest; on a tie the later) whose scaled "Size" fits its area.
// log receives one line per record; the chosen record, or 0.
uint32_t search_variant(const SkinBlob& blob, std::u16string_view kind, const VariantArea& area, std::u16string& log,
                        uint32_t& comparisons);

}
