#include "base/ZipFile.h"

#include "base/Paths.h"
#include "base/TextConversion.h"
#include "platform/core/bytes.h"

#include <algorithm>
#include <climits>

namespace liba {

namespace {
constexpr std::uint32_t kLocalHeader = 0x04034B50;
// The 30 bytes of fixed fields and what follows them, so that most names need no read of their own.
constexpr int kHeadBytes = 256;
}

ZipFile::ZipFile(const std::u16string& archive_path)
    : m_archive(archive_path, 0)
{
}

std::uint32_t ZipFile::read_u32()
{
    unsigned char b[4];
    if (m_archive.read(b, 4) != 4)
        return 0;
    return platform::load_le32(b);
}

std::uint16_t ZipFile::read_u16()
{
    unsigned char b[2];
    if (m_archive.read(b, 2) != 2)
        return 0;
    return platform::load_le16(b);
}

// The fields are taken from one read as if each were read on its own from the
// file: a field that the file's end cuts short reads as 0 and leaves the place
// at the end; skipping may go past the end, and reading there gives nothing.
bool ZipFile::read_header(long long offset, long long archive_size, Entry& entry, long long& end)
{
    if (!m_archive.seek(static_cast<int>(offset)))
        return false;
    unsigned char head[kHeadBytes];
    const long long got = std::max(0, m_archive.read(head, kHeadBytes));
    long long place = 0;
    auto field = [&](int bytes) -> std::uint32_t {
        if (place + bytes > got) {
            place = std::max(place, got);
            return 0;
        }
        const std::uint32_t value = bytes == 2 ? platform::load_le16(head + place) : platform::load_le32(head + place);
        place += bytes;
        return value;
    };
    if (field(4) != kLocalHeader)
        return false;
    // Version, flags, method, time, date and CRC are passed over.
    if (offset + place + 14 > INT_MAX)
        return false;
    place += 14;
    std::uint32_t compressed = field(4);
    std::uint32_t size = field(4);
    int name_length = static_cast<int>(field(2));
    int extra_length = static_cast<int>(field(2));
    std::string raw;
    if (name_length > 0) {
        if (place + name_length <= got) {
            raw.assign(reinterpret_cast<const char*>(head + place), static_cast<size_t>(name_length));
        } else {
            raw.resize(static_cast<size_t>(name_length));
            if (!m_archive.seek(static_cast<int>(offset + place)) || m_archive.read(raw.data(), name_length) != name_length)
                return false;
        }
        place += name_length;
    }
    if (!os::ansi_to_wide(raw.data(), name_length, entry.name))
        return false;
    if (extra_length > 0) {
        if (offset + place + extra_length > INT_MAX)
            return false;
        place += extra_length;
    }
    // Only stored entries count; a compressed one ends the walk where it stands.
    if (compressed != size)
        return false;
    long long data = offset + place;
    end = data + size;
    // The scan must move forward and the entry must lie inside the archive.
    if (size > static_cast<std::uint32_t>(INT_MAX) || end > archive_size || end <= offset)
        return false;
    entry.data_offset = static_cast<int>(data);
    entry.size = static_cast<int>(size);
    return true;
}

void ZipFile::list()
{
    m_listed = true;
    const long long archive_size = m_archive.size();
    long long offset = 0;
    for (Entry entry; read_header(offset, archive_size, entry, offset);)
        m_entries.push_back(std::move(entry));
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const std::u16string& name = m_entries[i].name;
        if (!name.empty() && name[0] == u'%')
            m_macro_names.push_back(i);
        else if (!name.empty())
            m_by_name.try_emplace(os::normalize_path(name), i);
    }
}

void ZipFile::make_current(std::size_t index)
{
    m_data_offset = m_entries[index].data_offset;
    m_size = m_entries[index].size;
    m_position = 0;
    m_next = index + 1;
}

std::u16string ZipFile::next_entry()
{
    // Whatever happens below, the archive file leaves the current entry's place.
    m_in_place = false;
    if (!m_listed)
        list();
    if (m_next >= m_entries.size())
        return {};
    make_current(m_next);
    return m_entries[m_next - 1].name;
}

bool ZipFile::find(const std::u16string& name)
{
    m_in_place = false;
    if (!m_listed)
        list();
    // A walk from the start stops at an entry without a name, as at the end.
    std::size_t stop = 0;
    while (stop < m_entries.size() && !m_entries[stop].name.empty())
        ++stop;
    std::size_t found = stop;
    if (auto it = m_by_name.find(os::normalize_path(name)); it != m_by_name.end())
        found = std::min(found, it->second);
    for (std::size_t i : m_macro_names) {
        if (i >= found)
            break;
        if (os::same_path(m_entries[i].name, name)) {
            found = i;
            break;
        }
    }
    if (found < stop) {
        make_current(found);
        return true;
    }
    // The walk went through to its end: the last entry it took stays current.
    if (stop < m_entries.size())
        make_current(stop);
    else if (!m_entries.empty())
        make_current(m_entries.size() - 1);
    else
        m_next = 0;
    return false;
}

bool ZipFile::reposition()
{
    if (m_in_place)
        return true;
    m_in_place = m_archive.seek(m_data_offset + m_position);
    return m_in_place;
}

int ZipFile::read(void* buffer, int count)
{
    int n = std::min(count, m_size - m_position);
    if (n <= 0 || !reposition())
        return 0;
    int got = m_archive.read(buffer, n);
    m_position += got;
    return got;
}

int ZipFile::skip(int count)
{
    int n = std::min(count, m_size - m_position);
    if (n <= 0 || !reposition())
        return 0;
    int moved = m_archive.skip(n);
    m_position += moved;
    return moved;
}

bool ZipFile::seek(int position)
{
    if (position < 0 || static_cast<long long>(m_data_offset) + position > INT_MAX)
        return false;
    m_position = position;
    m_in_place = m_archive.seek(m_data_offset + position);
    return m_in_place;
}

}
