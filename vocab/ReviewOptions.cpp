/*
 * Keeps the review's two settings in g_cache: the options window's callbacks change only the
 * cache, and ReviewOptionsSave writes it to the option slots.
 */
#include "vocab/ReviewOptions.h"

#include "vocab/Options.h"

#include "controls/Host.h"

// The position of a text is the value stored in the slot and the step that the review compares it
// with, so the order must not change.
const WCHAR* const kSoundOrderChoices[kSoundOrderCount] = {
    u"First (before Word is displayed)",
    u"With Word",
    u"After Word",
    u"With Pronunciation",
    u"After Pronunciation",
    u"With Meaning",
    u"After Meaning (Last)",
};

namespace {

struct ReviewOptionsCache {
    int progressive { 0 };
    int soundOrder { 1 };
};
ReviewOptionsCache g_cache;

}

void ReviewOptionsLoad()
{
    g_cache.progressive = GetOption(kSlotProgressiveDisplay) == 1 ? 1 : 0;
    int order = GetOption(kSlotPlayOrder);
    // The value indexes the choices: one from a foreign file must not reach past them.
    g_cache.soundOrder = order >= 0 && order < kSoundOrderCount ? order : 1;
}

int GetReviewProgressive() { return g_cache.progressive; }
int GetReviewSoundOrder() { return g_cache.soundOrder; }

void ReviewOptionsOnProgressive(int, int ticked) { g_cache.progressive = ticked ? 1 : 0; }

void ReviewOptionsOnSoundOrder(int index)
{
    // An index outside 0 to 6 leaves the earlier choice in place.
    if (index >= 0 && index < kSoundOrderCount)
        g_cache.soundOrder = index;
}

void ReviewOptionsSave()
{
    SetOption(kSlotProgressiveDisplay, g_cache.progressive);
    SetOption(kSlotPlayOrder, g_cache.soundOrder);
}
