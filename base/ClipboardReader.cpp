/*
 * Opens the clipboard in the constructor, fetches the handle of one format, and closes the
 * clipboard in the destructor. When opening fails, the index is unknown or the format has no data,
 * m_handle stays null, size gives 0 and text is empty.
 */
#include "base/ClipboardReader.h"

#include "platform/core/memory.h"
#include "platform/user/clipboard.h"

#include <new>

namespace os {

UINT clipboard_format(int index)
{
    static const UINT formats[] = { CF_DIB, CF_RIFF, CF_TEXT, CF_UNICODETEXT };
    return index >= 0 && index < 4 ? formats[index] : 0;
}

std::unique_ptr<ClipboardReader> ClipboardReader::create(int format_index)
{
    return std::unique_ptr<ClipboardReader>(new (std::nothrow) ClipboardReader(format_index));
}

ClipboardReader::ClipboardReader(int format_index)
{
    m_opened = OpenClipboard(nullptr) != FALSE;
    UINT format = clipboard_format(format_index);
    if (m_opened && format)
        m_handle = GetClipboardData(format);
}

ClipboardReader::~ClipboardReader()
{
    if (m_opened)
        CloseClipboard();
}

int ClipboardReader::size()
{
    if (m_size < 0)
        m_size = m_handle ? static_cast<int>(LocalSize(m_handle)) : 0;
    return m_size;
}

// Expects an object created for Unicode text, as the format is not checked. An 8-byte block
// holding "ab" and a terminator has n = 4 and gives length 2.
std::u16string ClipboardReader::text()
{
    int bytes = size();
    if (!is_valid() || bytes <= 1 || bytes % 2 != 0)
        return {};
    // The block may be larger than its text: the text ends at the first NUL.
    const auto* units = static_cast<const char16_t*>(m_handle);
    size_t n = static_cast<size_t>(bytes) / 2;
    size_t length = 0;
    while (length < n && units[length] != 0)
        ++length;
    return std::u16string(units, length);
}

}
