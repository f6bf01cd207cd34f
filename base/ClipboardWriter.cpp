/*
 * Allocates a block for the caller to fill through data() and publishes it in the destructor, so
 * the content reaches the clipboard only when the writer ends. If opening fails or the format
 * index is unknown, no block is made.
 */
#include "base/ClipboardWriter.h"

#include "base/ClipboardReader.h"
#include "platform/core/memory.h"
#include "platform/user/clipboard.h"

#include <new>

namespace os {

std::unique_ptr<ClipboardWriter> ClipboardWriter::create(int format_index, int size, bool empty_first)
{
    return std::unique_ptr<ClipboardWriter>(new (std::nothrow) ClipboardWriter(format_index, size, empty_first));
}

ClipboardWriter::ClipboardWriter(int format_index, int size, bool empty_first)
    : m_format(clipboard_format(format_index))
    , m_size(size > 0 ? static_cast<size_t>(size) : 0)
    , m_empty_first(empty_first)
{
    m_opened = OpenClipboard(nullptr) != FALSE;
    if (!m_opened || !m_format)
        return;
    // Zeroed memory makes a text block that nobody filled count as empty, so it is not published.
    m_block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, m_size);
    m_address = m_block ? LocalLock(m_block) : nullptr;
}

bool ClipboardWriter::holds_empty_text() const
{
    // Under two bytes there is no whole character to read.
    if (m_format == CF_UNICODETEXT)
        return m_size < 2 || static_cast<const char16_t*>(m_address)[0] == 0;
    if (m_format == CF_TEXT)
        return m_size < 1 || static_cast<const char*>(m_address)[0] == 0;
    return false;
}

ClipboardWriter::~ClipboardWriter()
{
    if (m_block) {
        LocalUnlock(m_block);
        // Emptying waits until now, so that a text not worth publishing leaves the old content there.
        if (holds_empty_text()) {
            LocalFree(m_block);
        } else {
            if (m_empty_first)
                EmptyClipboard();
            // On success the system owns the block; only after a refusal must it be freed here.
            if (!SetClipboardData(m_format, m_block))
                LocalFree(m_block);
        }
    }
    if (m_opened)
        CloseClipboard();
}

}
