/*
 * Turns the bytes of a resource file into a checked entry table plus the raw bytes it points into.
 * parse checks the header, the table and each entry's range before it returns a module that owns
 * both. find searches the table, and data then slices the kept bytes without checking again, so it
 * must be given an entry of the same module.
 */
#include "platform/core/ResourceModule.h"

#include "platform/core/bytes.h"

namespace platform {

namespace {

std::optional<ResourceModule> refuse(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

}

std::optional<ResourceModule> ResourceModule::parse(std::vector<std::uint8_t> bytes, std::string* error)
{
    if (bytes.size() < header_size || bytes[0] != 'S' || bytes[1] != 'V' || bytes[2] != 'R' || bytes[3] != 'M')
        return refuse(error, "not a resource module");
    if (load_le16(&bytes[4]) != version)
        return refuse(error, "unknown resource module version");
    size_t count = load_le16(&bytes[6]);
    size_t table_end = header_size + count * entry_size;
    if (table_end > bytes.size())
        return refuse(error, "entry table past the end of the file");
    ResourceModule module;
    module.m_entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        size_t at = header_size + i * entry_size;
        ResourceEntry e { load_le16(&bytes[at]), load_le16(&bytes[at + 2]), load_le32(&bytes[at + 4]), load_le32(&bytes[at + 8]) };
        // The offset is tested first so that the subtraction cannot wrap: in a 100-byte file,
        // offset 90 passes with size 10 and fails with 11.
        if (e.offset < table_end || e.offset > bytes.size() || e.size > bytes.size() - e.offset)
            return refuse(error, "resource outside the file");
        module.m_entries.push_back(e);
    }
    module.m_bytes = std::move(bytes);
    return module;
}

const ResourceEntry* ResourceModule::find(WORD type, WORD id) const
{
    for (const auto& e : m_entries)
        if (e.type == type && e.id == id)
            return &e;
    return nullptr;
}

std::span<const std::uint8_t> ResourceModule::data(const ResourceEntry& entry) const
{
    return std::span<const std::uint8_t>(m_bytes.data() + entry.offset, entry.size);
}

}
