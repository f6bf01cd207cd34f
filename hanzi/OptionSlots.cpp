#include "hanzi/OptionSlots.h"

#include "hanzi/DataFiles.h"

#include "platform/user/user.h"

#include <cstring>

namespace {

constexpr const WCHAR* kOptionsFile = u"kvsc.opt";
std::int32_t g_slots[kOptionSlotCount];

}

void ClearOptionTable()
{
    std::memset(g_slots, 0, sizeof g_slots);
}

void LoadOptions()
{
    std::string bytes;
    FileRead read = ReadProgramFile(kOptionsFile, bytes, kOptionFileSize);
    // Only a missing file is replaced; one that cannot be read is left as it is.
    if (read == FileRead::Missing) {
        WriteDefaultOptions();
        read = ReadProgramFile(kOptionsFile, bytes, kOptionFileSize);
    }
    if (read != FileRead::Ok)
        return;
    // A short file leaves the remaining slots as they were.
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
        g_slots[i / 4] = GetLe32(bytes, i);
}

void SaveOptions()
{
    std::string bytes;
    for (std::int32_t v : g_slots)
        PutLe32(bytes, v);
    WriteProgramFile(kOptionsFile, bytes);
}

void WriteDefaultOptions()
{
    SetOption(0, 0);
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

int GetOption(int slot)
{
    if (slot < 0 || slot >= kOptionSlotCount)
        return -1;
    return g_slots[slot];
}

void SetOption(int slot, int value)
{
    if (slot < 0 || slot >= kOptionSlotCount)
        return;
    g_slots[slot] = value;
    SaveOptions();
}

void SaveWindowOffset(HWND reference, HWND window, int first_slot)
{
    RECT r {}, w {};
    GetWindowRect(reference, &r);
    GetWindowRect(window, &w);
    SetOption(first_slot, w.left - r.left);
    SetOption(first_slot + 1, w.top - r.top);
}
