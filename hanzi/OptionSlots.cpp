/*
 * Holds the settings table and passes each load, save, read and change of a slot to the slot-file
 * code through the one descriptor kOptions.
 */
#include "hanzi/OptionSlots.h"

#include "controls/SlotFile.h"

#include "platform/user/user.h"

#include <cstring>

namespace {

std::int32_t g_slots[kOptionSlotCount];
const SlotFile kOptions { u"kvsc.opt", g_slots, kOptionSlotCount, WriteDefaultOptions };

}

void ClearOptionTable()
{
    std::memset(g_slots, 0, sizeof g_slots);
}

void LoadOptions() { LoadSlotFile(kOptions); }

void SaveOptions() { SaveSlotFile(kOptions); }

void WriteDefaultOptions()
{
    SetOption(0, 0);
    // Marks slots 1 to 33 unset first, so the loops after it must follow; slots 34 to 68 keep
    // their values. Autoprogress, slots 16 to 20, ends up on.
    for (int i = 1; i <= 33; ++i)
        SetOption(i, kOptionUnset);
    for (int i = 15; i <= 20; ++i)
        SetOption(i, 1);
    for (int i = 21; i <= 23; ++i)
        SetOption(i, 0);
    SetOption(24, 1);
    SetOption(kOptionStrokeNumbers, 1);
    SetOption(kOptionReviewMeaning, 1);
    SaveOptions();
}

int GetOption(int slot) { return SlotFileGet(kOptions, slot); }

void SetOption(int slot, int value) { SlotFileSet(kOptions, slot, value); }

void SaveWindowOffset(HWND reference, HWND window, int first_slot)
{
    RECT r {}, w {};
    GetWindowRect(reference, &r);
    GetWindowRect(window, &w);
    SetOption(first_slot, w.left - r.left);
    SetOption(first_slot + 1, w.top - r.top);
}
