/*
 * Builds a whole zip archive in memory and returns its bytes; nothing is written to disk here. A
 * first pass over the entries appends each local header with its name and data, and keeps the
 * header's offset and CRC in two lists that run parallel to the entries. A second pass uses those
 * lists for the central directory, and an end record pointing back at the directory closes the
 * archive.
 */
#include "tools/skin-compiler/StoredZipWriter.h"

#include "platform/core/bytes.h"

#include <array>

namespace skincompiler {

namespace {

using platform::append_le16;
using platform::append_le32;

// A fixed time stamp (1980-01-01 00:00) keeps the output the same for the same sources.
constexpr uint16_t DosTime = 0;
// Bits 5 to 8 hold the month and bits 0 to 4 the day, both counted from 1, so a plain 0 would not
// be a date.
constexpr uint16_t DosDate = (1 << 5) | 1;
constexpr uint16_t VersionStored = 10;

}

uint32_t crc32(const uint8_t* data, size_t size)
{
    // Built on the first call and then reused; entry i is the result of eight bitwise CRC steps on
    // i, lowest bit first.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t {};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // With size 0 the loop is skipped and the two inversions cancel, giving 0.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> make_stored_zip(const std::vector<ZipEntry>& entries)
{
    std::vector<uint8_t> out;
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> crcs;
    for (const ZipEntry& e : entries) {
        uint32_t crc = crc32(e.data.data(), e.data.size());
        // Taken before the header is appended, so it marks the header's start. A header is 30
        // bytes plus the name: a first entry with a 5-byte name and 10 bytes of data puts the next
        // one at 45.
        offsets.push_back(static_cast<uint32_t>(out.size()));
        crcs.push_back(crc);
        append_le32(out, 0x04034B50);
        append_le16(out, VersionStored);
        append_le16(out, 0); // flags: no data descriptor
        append_le16(out, 0); // method: stored
        append_le16(out, DosTime);
        append_le16(out, DosDate);
        append_le32(out, crc);
        append_le32(out, static_cast<uint32_t>(e.data.size()));
        append_le32(out, static_cast<uint32_t>(e.data.size()));
        append_le16(out, static_cast<uint16_t>(e.name.size()));
        append_le16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    uint32_t directory = static_cast<uint32_t>(out.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& e = entries[i];
        append_le32(out, 0x02014B50);
        append_le16(out, VersionStored); // made by
        append_le16(out, VersionStored); // needed
        append_le16(out, 0);
        append_le16(out, 0);
        append_le16(out, DosTime);
        append_le16(out, DosDate);
        append_le32(out, crcs[i]);
        append_le32(out, static_cast<uint32_t>(e.data.size()));
        append_le32(out, static_cast<uint32_t>(e.data.size()));
        append_le16(out, static_cast<uint16_t>(e.name.size()));
        append_le16(out, 0); // extra
        append_le16(out, 0); // comment
        append_le16(out, 0); // disk
        append_le16(out, 0); // internal attributes
        append_le32(out, 0); // external attributes
        append_le32(out, offsets[i]);
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    // Measured before the end record is appended, because the size covers the directory records
    // alone.
    uint32_t directory_size = static_cast<uint32_t>(out.size()) - directory;
    append_le32(out, 0x06054B50);
    append_le16(out, 0);
    append_le16(out, 0);
    append_le16(out, static_cast<uint16_t>(entries.size()));
    append_le16(out, static_cast<uint16_t>(entries.size()));
    append_le32(out, directory_size);
    append_le32(out, directory);
    append_le16(out, 0);
    return out;
}

}
