// A resource module of this layer: the bitmaps (and other resources) of a
// program's library file such as "ag.dll", by type and numeric identifier.
//
// File layout, little-endian:
//   "SVRM", version (u16, 1), entry count (u16),
//   entries of 12 bytes: type (u16), id (u16), offset (u32), size (u32),
//   then the resources' bytes; RT_BITMAP data is a whole BMP file.
// Every entry is checked against the file's size when the file is read.
#pragma once

#include "platform/core/types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct ResourceEntry {
    WORD type { 0 };
    WORD id { 0 };
    std::uint32_t offset { 0 };
    std::uint32_t size { 0 };
};

class ResourceModule {
public:
    static constexpr std::uint16_t version = 1;
    static constexpr size_t header_size = 8;
    static constexpr size_t entry_size = 12;

    // Refuses a wrong signature or version, a table past the end, an entry
    // whose bytes lie outside the file or overlap the table.
    static std::optional<ResourceModule> parse(std::vector<std::uint8_t> bytes, std::string* error = nullptr);

    // The first entry of that type and identifier; null when there is none.
    const ResourceEntry* find(WORD type, WORD id) const;
    std::span<const std::uint8_t> data(const ResourceEntry& entry) const;
    const std::vector<ResourceEntry>& entries() const { return m_entries; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::vector<ResourceEntry> m_entries;
};

}
