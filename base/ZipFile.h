// Reads the stored (uncompressed) entries of a zip archive by walking its
// local headers from the start; the current entry reads like a file of its
// own. A compressed entry, a damaged header or the end of the archive ends
// the walk. Sizes of 2 GiB or more and entries that run past the end of the
// archive end it too, so a crafted archive can neither loop nor be read
// outside the entry.
#pragma once

#include "base/File.h"
#include "base/ResourceReaderWriterBase.h"

#include <cstdint>
#include <string>

namespace liba {

class ZipFile : public ResourceReaderWriterBase {
public:
    explicit ZipFile(const std::u16string& archive_path);
    ~ZipFile() override = default;

    // The next entry's name (then current); empty at the end of the walk.
    std::u16string next_entry();
    // Walks from the first entry to the one whose name is os::same_path as name.
    bool find(const std::u16string& name);

    // Bytes of the current entry from the read position.
    int read(void* buffer, int count) override;
    // Moves forward only, never past the entry's end.
    int skip(int count) override;
    int size() override { return m_size; }
    // Positions past the end read nothing; a negative position is refused.
    bool seek(int position) override;
    int tell() override { return m_position; }
    virtual int data_offset() { return m_data_offset; }
    // Nothing is written.
    int write(const void* buffer, int count) override { return 0; }

    // Little-endian fields at the archive's current place; 0 when short.
    std::uint32_t read_u32();
    std::uint16_t read_u16();

private:
    // Puts the archive file at the read position when a walk has moved it.
    bool reposition();

    os::File m_archive;
    int m_scan_offset { 0 };
    int m_data_offset { 0 };
    int m_size { 0 };
    int m_position { 0 };
    // Whether the archive file stands at data offset + position.
    bool m_in_place { true };
};

}
