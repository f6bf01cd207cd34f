// A trainer's settings: numbered 32-bit slots in a file of the program folder
// (little-endian, slot i at byte 4i, no header), read once at start and
// written whole at every change. The slots themselves are the program's.
#pragma once

#include "controls/Library.h"

#include <cstdint>

struct SlotFile {
    const WCHAR* name;
    std::int32_t* slots;
    int count;
    // Sets the defaults (and writes them) when the file is made anew.
    void (*defaults)();
};

// Reads the file. Only a missing file is made anew with the defaults. One that
// exists but cannot be read is kept, moved aside as "<name>.old", the user is
// told (when the main window is up), and the defaults are taken. A shorter
// file fills only the slots it covers; the others keep their values.
void LoadSlotFile(const SlotFile& file);
// Writes every slot; a failure is told to the user once (ReportFailedSave).
bool SaveSlotFile(const SlotFile& file);
// The slot's value; -1 for a slot outside the file (-1 itself included).
int SlotFileGet(const SlotFile& file, int slot);
// Stores the value and writes the file at once; a slot outside it is ignored.
void SlotFileSet(const SlotFile& file, int slot, int value);
