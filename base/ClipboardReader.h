// Holds the clipboard open for its lifetime and shows the data of one format.
#pragma once

#include "base/Nocopy.h"
#include "platform/core/types.h"

#include <memory>
#include <string>

namespace os {

// Formats by index: 0 CF_DIB, 1 CF_RIFF, 2 CF_TEXT, 3 CF_UNICODETEXT.
UINT clipboard_format(int index);

class ClipboardReader : liba::Nocopy {
public:
    // Null only when there is no memory for the object itself.
    static std::unique_ptr<ClipboardReader> create(int format_index);
    ~ClipboardReader();

    bool is_valid() const { return m_handle != nullptr; }
    // In bytes, as the local allocator reports it; taken on first use and kept.
    int size();
    // The clipboard's own block: neither freed nor changed here.
    const void* data() const { return m_handle; }
    // Unicode text as a paste takes it: an even block of at least one unit and its
    // terminator, the text ending at the first NUL, never past the block.
    std::u16string text();

private:
    explicit ClipboardReader(int format_index);

    bool m_opened { false };
    HANDLE m_handle { nullptr };
    int m_size { -1 };
};

}
