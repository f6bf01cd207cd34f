/*
 * Writes UTF-16 units to a file, low byte first, after a two-byte mark put there on opening.
 * m_file is the only state: close() drops it, and write() and flush() test for it, so both may
 * still be called afterwards.
 */
#include "base/TextOStreamFile.h"

#include "platform/core/bytes.h"

#include <climits>
#include <string>

namespace os {

TextOStreamFile::TextOStreamFile(const std::u16string& path)
    : m_file(std::make_unique<File>(path, 1))
{
    static const unsigned char mark[] = { 0xFF, 0xFE };
    m_file->write(mark, 2);
}

TextOStreamFile::~TextOStreamFile() = default;

void TextOStreamFile::write(const char16_t* first, const char16_t* last)
{
    if (!m_file || !first || last <= first)
        return;
    // Counts are 32-bit: a larger range is written in parts.
    constexpr std::ptrdiff_t kMaxUnits = INT_MAX / 2;
    // A part holds at most 1073741823 units, so its 2147483646 bytes still fit the int count.
    while (first < last) {
        std::ptrdiff_t n = std::min(last - first, kMaxUnits);
        std::string bytes(static_cast<size_t>(n) * 2, '\0');
        for (std::ptrdiff_t i = 0; i < n; ++i)
            platform::store_le16(&bytes[2 * i], first[i]);
        m_file->write(bytes.data(), static_cast<int>(bytes.size()));
        first += n;
    }
}

void TextOStreamFile::flush()
{
    if (m_file)
        m_file->flush();
}

void TextOStreamFile::close() { m_file.reset(); }

}
