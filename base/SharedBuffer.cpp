/*
 * Handles point at a counted block of bytes, each with its own offset and size, so a copy or a
 * slice costs one count and no byte copy. Changes go through writable_data(), which moves a handle
 * to a block of its own while the count is not 1; fill() and copy_from() rely on that. Every
 * constructor sets m_storage, even for an empty buffer, so the methods use it without a null test.
 */
#include "base/SharedBuffer.h"

#include "base/atomic.h"

#include <algorithm>
#include <cstring>

namespace liba {

SharedBuffer::Storage* SharedBuffer::allocate(int size)
{
    auto* storage = new Storage;
    storage->capacity = std::max(size, 0);
    storage->bytes = new std::uint8_t[static_cast<size_t>(storage->capacity)];
    return storage;
}

void SharedBuffer::release(Storage* storage)
{
    // Only the holder that drops the count to 0 frees.
    if (atomic_decrement(&storage->count) == 0) {
        delete[] storage->bytes;
        delete storage;
    }
}

SharedBuffer::SharedBuffer()
    : m_storage(allocate(0))
{
}

SharedBuffer::SharedBuffer(int size)
    : m_storage(allocate(size))
    , m_size(m_storage->capacity)
{
}

SharedBuffer::SharedBuffer(int size, const void* data)
    : SharedBuffer(size)
{
    if (m_size > 0)
        std::memcpy(m_storage->bytes, data, static_cast<size_t>(m_size));
}

SharedBuffer::SharedBuffer(const SharedBuffer& other)
    : m_storage(other.m_storage)
    , m_offset(other.m_offset)
    , m_size(other.m_size)
{
    atomic_increment(&m_storage->count);
}

SharedBuffer::SharedBuffer(const SharedBuffer& other, int offset, int size)
    : m_storage(other.m_storage)
{
    // The offset is cut first because the size limit depends on it: with 10 bytes in other, offset
    // 8 and size 5 give 2 bytes.
    offset = std::clamp(offset, 0, other.m_size);
    // Offsets add up, so a slice of a slice refers straight to the block: offset 4 in a slice that
    // starts at 10 is byte 14.
    m_offset = other.m_offset + offset;
    m_size = std::clamp(size, 0, other.m_size - offset);
    atomic_increment(&m_storage->count);
}

SharedBuffer& SharedBuffer::operator=(const SharedBuffer& other)
{
    // Count the new storage first, so that self-assignment keeps it alive.
    atomic_increment(&other.m_storage->count);
    release(m_storage);
    m_storage = other.m_storage;
    m_offset = other.m_offset;
    m_size = other.m_size;
    return *this;
}

SharedBuffer::~SharedBuffer() { release(m_storage); }

std::uint8_t* SharedBuffer::writable_data()
{
    if (__atomic_load_n(&m_storage->count, __ATOMIC_ACQUIRE) != 1) {
        // Only this handle's own bytes move, so the offset becomes 0: a 10-byte slice at offset 90
        // of a 100-byte block ends up with a 10-byte block.
        Storage* own = allocate(m_size);
        if (m_size > 0)
            std::memcpy(own->bytes, m_storage->bytes + m_offset, static_cast<size_t>(m_size));
        release(m_storage);
        m_storage = own;
        m_offset = 0;
    }
    return m_storage->bytes + m_offset;
}

void SharedBuffer::fill(std::uint8_t value)
{
    // An empty handle stops here, before writable_data() could allocate a block for nothing.
    if (m_size > 0)
        std::memset(writable_data(), value, static_cast<size_t>(m_size));
}

int SharedBuffer::copy_from(int position, const SharedBuffer& other)
{
    if (position < 0 || position > m_size)
        return 0;
    int n = std::min(other.m_size, m_size - position);
    if (n <= 0)
        return 0;
    // Keep other's bytes alive and unchanged even when other is this handle.
    SharedBuffer source(other);
    std::memmove(writable_data() + position, source.data(), static_cast<size_t>(n));
    return n;
}

int SharedBuffer::use_count() const { return __atomic_load_n(&m_storage->count, __ATOMIC_ACQUIRE); }

}
