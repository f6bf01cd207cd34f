#include "tools/skin-compiler/StoredZipWriter.h"

#include "skin/SkinFormat.h"

#include <array>

namespace skincompiler {

namespace {

using skinner::format::put_u16;
using skinner::format::put_u32;

// A fixed time stamp (1980-01-01 00:00) keeps the output the same for the same sources.
constexpr uint16_t DosTime = 0;
constexpr uint16_t DosDate = (1 << 5) | 1;
constexpr uint16_t VersionStored = 10;

void add16(std::vector<uint8_t>& out, uint16_t v)
{
    uint8_t b[2];
    put_u16(b, v);
    out.insert(out.end(), b, b + 2);
}

void add32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t b[4];
    put_u32(b, v);
    out.insert(out.end(), b, b + 4);
}

}

uint32_t crc32(const uint8_t* data, size_t size)
{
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
        offsets.push_back(static_cast<uint32_t>(out.size()));
        crcs.push_back(crc);
        add32(out, 0x04034B50);
        add16(out, VersionStored);
        add16(out, 0); // flags: no data descriptor
        add16(out, 0); // method: stored
        add16(out, DosTime);
        add16(out, DosDate);
        add32(out, crc);
        add32(out, static_cast<uint32_t>(e.data.size()));
        add32(out, static_cast<uint32_t>(e.data.size()));
        add16(out, static_cast<uint16_t>(e.name.size()));
        add16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    uint32_t directory = static_cast<uint32_t>(out.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& e = entries[i];
        add32(out, 0x02014B50);
        add16(out, VersionStored); // made by
        add16(out, VersionStored); // needed
        add16(out, 0);
        add16(out, 0);
        add16(out, DosTime);
        add16(out, DosDate);
        add32(out, crcs[i]);
        add32(out, static_cast<uint32_t>(e.data.size()));
        add32(out, static_cast<uint32_t>(e.data.size()));
        add16(out, static_cast<uint16_t>(e.name.size()));
        add16(out, 0); // extra
        add16(out, 0); // comment
        add16(out, 0); // disk
        add16(out, 0); // internal attributes
        add32(out, 0); // external attributes
        add32(out, offsets[i]);
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    uint32_t directory_size = static_cast<uint32_t>(out.size()) - directory;
    add32(out, 0x06054B50);
    add16(out, 0);
    add16(out, 0);
    add16(out, static_cast<uint16_t>(entries.size()));
    add16(out, static_cast<uint16_t>(entries.size()));
    add32(out, directory_size);
    add32(out, directory);
    add16(out, 0);
    return out;
}

}
