#include "vocab/Options.h"

#include "controls/Host.h"
#include "controls/Library.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/wtext.h"

#include <cstring>
#include <string>

int g_optionSlots[kOptionSlotCount] = {};

namespace {

std::u16string OptionsPath() { return std::u16string(GetProgramFolder()) + u"mlxp.opt"; }

bool Valid(int slot) { return slot >= 0 && slot < kOptionSlotCount; }

}

void LoadOptionSlots()
{
    std::u16string path = OptionsPath();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ResetOptionSlots();
        SaveOptionSlots();
        return;
    }
    unsigned char bytes[4 * kOptionSlotCount] = {};
    DWORD read = 0;
    ReadFile(file, bytes, sizeof bytes, &read, nullptr);
    CloseHandle(file);
    // A short file fills only the slots it covers.
    for (DWORD k = 0; k + 4 <= read; k += 4)
        g_optionSlots[k / 4] = static_cast<int>(bytes[k] | bytes[k + 1] << 8 | bytes[k + 2] << 16 | static_cast<uint32_t>(bytes[k + 3]) << 24);
}

int SaveOptionSlots()
{
    std::string bytes;
    for (int value : g_optionSlots)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<char>(static_cast<uint32_t>(value) >> (8 * b)));
    return platform::write_file_atomically(OptionsPath(), bytes) ? 1 : 0;
}

void ResetOptionSlots()
{
    for (int k = 0; k < kOptionSlotCount; ++k)
        g_optionSlots[k] = 0;
    g_optionSlots[kSlotPlayOrder] = 1;
    SaveOptionSlots();
}

void SetOption(int slot, int value)
{
    if (!Valid(slot))
        return;
    g_optionSlots[slot] = value;
    SaveOptionSlots();
}

int GetOption(int slot)
{
    if (slot == -1 || !Valid(slot))
        return -1;
    return g_optionSlots[slot];
}

void SetCharacterSet(int set) { g_optionSlots[kSlotCharacterSet] = set; }

int GetCharacterSet() { return g_optionSlots[kSlotCharacterSet]; }

void KeepSimplifiedForm(WCHAR* text)
{
    for (WCHAR* p = text; *p; ++p)
        if (*p == u'_') {
            *p = 0;
            return;
        }
}

void KeepTraditionalForm(WCHAR* text)
{
    WCHAR* p = text;
    while (*p && *p != u'_')
        ++p;
    if (!*p)
        return;
    ++p;
    size_t n = platform::wlen(p);
    std::memmove(text, p, (n + 1) * sizeof(WCHAR));
}

void KeepChosenForm(WCHAR* text)
{
    if (GetCharacterSet() == 1)
        KeepTraditionalForm(text);
    else
        KeepSimplifiedForm(text);
}
