#include "base/ZipFile.h"

#include "base/Paths.h"
#include "base/TextConversion.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace liba {

namespace {
constexpr std::uint32_t k_local_header = 0x04034B50;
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
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint16_t ZipFile::read_u16()
{
    unsigned char b[2];
    if (m_archive.read(b, 2) != 2)
        return 0;
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::u16string ZipFile::next_entry()
{
    // Whatever happens below, the archive file leaves the current entry's place.
    m_in_place = false;
    if (!m_archive.seek(m_scan_offset))
        return {};
    if (read_u32() != k_local_header)
        return {};
    if (m_archive.skip(14) != 14)
        return {};
    std::uint32_t compressed = read_u32();
    std::uint32_t size = read_u32();
    int name_length = read_u16();
    int extra_length = read_u16();
    std::vector<char> raw(static_cast<size_t>(name_length));
    if (name_length > 0 && m_archive.read(raw.data(), name_length) != name_length)
        return {};
    std::u16string name;
    if (!os::ansi_to_wide(raw.data(), name_length, name))
        return {};
    if (extra_length > 0 && m_archive.skip(extra_length) != extra_length)
        return {};
    // Only stored entries count; a compressed one ends the walk where it stands.
    if (compressed != size)
        return {};
    long long data = m_archive.tell();
    long long end = data + size;
    // The scan must move forward and the entry must lie inside the archive.
    if (size > static_cast<std::uint32_t>(INT_MAX) || end > m_archive.size() || end <= m_scan_offset)
        return {};
    m_data_offset = static_cast<int>(data);
    m_scan_offset = static_cast<int>(end);
    m_size = static_cast<int>(size);
    m_position = 0;
    m_in_place = true;
    return name;
}

bool ZipFile::find(const std::u16string& name)
{
    m_scan_offset = 0;
    for (std::u16string entry = next_entry(); !entry.empty(); entry = next_entry()) {
        if (os::same_path(entry, name))
            return true;
    }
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
