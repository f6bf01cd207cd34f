// Holds the clipboard open for its lifetime, hands out a block to fill, and gives
// that block to the clipboard when it is destroyed.
#pragma once

#include "base/Nocopy.h"
#include "platform/core/types.h"

#include <memory>

namespace os {

class ClipboardWriter : liba::Nocopy {
public:
    // Null only when there is no memory for the object itself.
    static std::unique_ptr<ClipboardWriter> create(int format_index, int size, bool empty_first);
    // Publishes the block, except a text whose first character is its terminator:
    // an empty text leaves the clipboard as it was.
    ~ClipboardWriter();

    bool is_valid() const { return m_block != nullptr; }
    void* data() const { return m_address; }

private:
    ClipboardWriter(int format_index, int size, bool empty_first);
    bool holds_empty_text() const;

    bool m_opened { false };
    HANDLE m_block { nullptr };
    void* m_address { nullptr };
    UINT m_format { 0 };
    size_t m_size { 0 };
    bool m_empty_first { false };
};

}
