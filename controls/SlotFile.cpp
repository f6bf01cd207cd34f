/*
 * Keeps an array of 32-bit settings and its file in step: loading decodes four bytes into each
 * slot, and setting one slot encodes the whole array again.
 */
#include "controls/SlotFile.h"

#include "controls/ProgramFiles.h"

#include "platform/core/bytes.h"

#include <string>

void LoadSlotFile(const SlotFile& file)
{
    std::string bytes;
    const std::size_t size = 4 * static_cast<std::size_t>(file.count);
    switch (ReadProgramFile(file.name, bytes, size)) {
    case FileRead::Missing:
        file.defaults();
        return;
    case FileRead::Failed:
        KeepUnreadableFile(ProgramFile(file.name), u"The settings file", u"the settings start again from their defaults.");
        file.defaults();
        return;
    case FileRead::Ok:
        break;
    }
    // A trailing partial slot is dropped: 10 bytes fill slots 0 and 1, and the last 2 bytes are
    // ignored.
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
        file.slots[i / 4] = static_cast<std::int32_t>(platform::load_le32(bytes.data() + i));
}

bool SaveSlotFile(const SlotFile& file)
{
    std::string bytes;
    for (int s = 0; s < file.count; ++s)
        platform::append_le32(bytes, static_cast<std::uint32_t>(file.slots[s]));
    return WriteProgramFile(file.name, bytes);
}

int SlotFileGet(const SlotFile& file, int slot)
{
    if (slot < 0 || slot >= file.count)
        return -1;
    return file.slots[slot];
}

void SlotFileSet(const SlotFile& file, int slot, int value)
{
    if (slot < 0 || slot >= file.count)
        return;
    // Memory changes before the write and the write's result is not used, so the value holds for
    // this run even when saving fails.
    file.slots[slot] = value;
    SaveSlotFile(file);
}
