// Reads the stored (uncompressed) entries of a zip archive by walking its
// local headers from the start; the current entry reads like a file of its
// own. A compressed entry, a damaged header or the end of the archive ends
// the walk. Sizes of 2 GiB or more and entries that run past the end of the
// archive end it too, so a crafted archive can neither loop nor be read
// outside the entry.
//
// The walk reads the headers once, on first use, and keeps what it found:
// later walks and finds (a skin's pictures look for several names each) go
// through that list instead of the file.
#pragma once

#include "base/File.h"
#include "base/ResourceReaderWriterBase.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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
    struct Entry {
        std::u16string name;
        int data_offset;
        int size;
    };

    // Walks every header once: the entries the walk accepts, in order.
    void list();
    // The walk's step at one header: false where the walk ends.
    bool read_header(long long offset, long long archive_size, Entry& entry, long long& end);
    void make_current(std::size_t index);
    // Puts the archive file at the read position when a walk has moved it.
    bool reposition();

    os::File m_archive;
    bool m_listed { false };
    std::vector<Entry> m_entries;
    // The first entry of each name as os::same_path compares it; names that
    // begin with a path macro are compared at each find instead, as what the
    // macro stands for may change.
    std::unordered_map<std::u16string, std::size_t> m_by_name;
    std::vector<std::size_t> m_macro_names;
    // The entry the next walk step gives (m_entries.size(): the walk's end).
    std::size_t m_next { 0 };
    int m_data_offset { 0 };
    int m_size { 0 };
    int m_position { 0 };
    // Whether the archive file stands at data offset + position.
    bool m_in_place { true };
};

}
