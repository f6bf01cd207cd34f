// Writes a zip archive of stored (uncompressed) entries in the form the
// engine's entry reader walks: sizes and CRC in every local header, no data
// descriptors, then the central directory for every other tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skincompiler {

struct ZipEntry {
    std::string name; // 8-bit name as stored
    std::vector<uint8_t> data;
};

uint32_t crc32(const uint8_t* data, size_t size);

std::vector<uint8_t> make_stored_zip(const std::vector<ZipEntry>& entries);

}
