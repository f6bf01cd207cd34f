#include "vocab/Options.h"

#include "controls/Host.h"
#include "controls/SlotFile.h"
#include "platform/core/wtext.h"

#include <cstring>

int g_optionSlots[kOptionSlotCount] = {};

namespace {

const SlotFile kOptions { u"mlxp.opt", g_optionSlots, kOptionSlotCount, ResetOptionSlots };

}

void LoadOptionSlots() { LoadSlotFile(kOptions); }

int SaveOptionSlots() { return SaveSlotFile(kOptions) ? 1 : 0; }

void ResetOptionSlots()
{
    for (int k = 0; k < kOptionSlotCount; ++k)
        g_optionSlots[k] = 0;
    g_optionSlots[kSlotPlayOrder] = 1;
    SaveOptionSlots();
}

void SetOption(int slot, int value) { SlotFileSet(kOptions, slot, value); }

int GetOption(int slot) { return SlotFileGet(kOptions, slot); }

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
