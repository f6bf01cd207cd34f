/*
 * Serves local memory blocks from the C heap and records each live address with its requested
 * size. The other calls check an address against that record under one lock before they use it, so
 * an unknown pointer yields ERROR_INVALID_HANDLE. The heap calls themselves run outside the lock.
 */
#include "platform/core/memory.h"

#include "platform/core/errors.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Blocks {
    std::mutex lock;
    std::unordered_map<void*, size_t> sizes;
};

Blocks& blocks()
{
    // Never destroyed: blocks may be freed from static destructors.
    static auto* b = new Blocks;
    return *b;
}

}

HLOCAL LocalAlloc(UINT flags, size_t bytes)
{
    // A zero-sized block still gets an address of its own.
    void* p = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto& b = blocks();
    std::lock_guard guard(b.lock);
    // The size asked for is kept, not the one byte a zero-sized request really gets, so LocalSize
    // answers 0 for such a block.
    b.sizes[p] = bytes;
    return p;
}

HLOCAL LocalFree(HLOCAL mem)
{
    if (!mem)
        return nullptr;
    auto& b = blocks();
    {
        std::lock_guard guard(b.lock);
        // The record goes before the memory does: once freed, the address may be handed to another
        // thread, whose new record a later erase would remove.
        if (!b.sizes.erase(mem)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return mem;
        }
    }
    std::free(mem);
    return nullptr;
}

size_t LocalSize(HLOCAL mem)
{
    auto& b = blocks();
    std::lock_guard guard(b.lock);
    auto it = b.sizes.find(mem);
    if (it == b.sizes.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return it->second;
}

LPVOID LocalLock(HLOCAL mem)
{
    auto& b = blocks();
    std::lock_guard guard(b.lock);
    if (!b.sizes.count(mem)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return mem;
}

BOOL LocalUnlock(HLOCAL mem)
{
    auto& b = blocks();
    std::lock_guard guard(b.lock);
    if (!b.sizes.count(mem))
        SetLastError(ERROR_INVALID_HANDLE);
    // Blocks never move while in use, so there is no lock count to keep.
    return FALSE;
}

HLOCAL LocalReAlloc(HLOCAL mem, size_t bytes, UINT flags)
{
    auto& b = blocks();
    size_t old_size = 0;
    {
        std::lock_guard guard(b.lock);
        auto it = b.sizes.find(mem);
        if (it == b.sizes.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        old_size = it->second;
        // Taken out before realloc for the same reason as in LocalFree: the old address may be
        // reused as soon as the block moves.
        b.sizes.erase(it);
    }
    // A size of 0 is raised to 1 because realloc with 0 may free the block and return null.
    void* p = std::realloc(mem, bytes ? bytes : 1);
    std::lock_guard guard(b.lock);
    if (!p) {
        // A failed realloc leaves the old block intact, so its record is put back and the caller
        // still owns it.
        b.sizes[mem] = old_size;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Only the grown part is cleared: going from 10 to 16 bytes zeroes offsets 10 to 15.
    if ((flags & LMEM_ZEROINIT) && bytes > old_size)
        std::memset(static_cast<char*>(p) + old_size, 0, bytes - old_size);
    b.sizes[p] = bytes;
    return p;
}
