// Reference-counted bytes shared by copies and slices; copied before writing
// while shared. Handles may be copied and released on different threads.
#pragma once

#include <cstdint>

namespace liba {

class SharedBuffer {
public:
    SharedBuffer();
    // Contents undefined. A negative size gives an empty buffer.
    explicit SharedBuffer(int size);
    SharedBuffer(int size, const void* data);
    SharedBuffer(const SharedBuffer& other);
    // Bytes [offset, offset + size) of other, not copied. A range reaching
    // outside other is cut to other's bytes.
    SharedBuffer(const SharedBuffer& other, int offset, int size);
    SharedBuffer& operator=(const SharedBuffer& other);
    ~SharedBuffer();

    const std::uint8_t* data() const { return m_storage->bytes + m_offset; }
    int size() const { return m_size; }

    // The handle's bytes for changing: they are copied first when other handles share them.
    std::uint8_t* writable_data();
    void fill(std::uint8_t value);
    // Copies min(other.size(), size() - position) bytes to position and returns
    // the count; 0 and nothing copied when that is not positive or position is negative.
    int copy_from(int position, const SharedBuffer& other);

    // Handles on this storage, for tests and diagnostics.
    int use_count() const;

private:
    struct Storage {
        std::int32_t count { 1 };
        std::uint8_t* bytes { nullptr };
        int capacity { 0 };
    };
    static Storage* allocate(int size);
    static void release(Storage* storage);

    Storage* m_storage { nullptr };
    int m_offset { 0 };
    int m_size { 0 };
};

}
