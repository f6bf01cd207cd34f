// Kernel object handles: one table maps handle values to shared objects, so a
// closed or forged handle is refused instead of reaching freed memory.
#pragma once

#include "platform/core/types.h"

#include <memory>

namespace platform {

class KernelObject {
public:
    virtual ~KernelObject() = default;
};

// Gives the object a new handle value; values are never reused.
HANDLE register_handle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> lookup_handle(HANDLE handle);
bool close_handle(HANDLE handle);
size_t open_handle_count();

template<class T>
std::shared_ptr<T> handle_cast(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(lookup_handle(handle));
}

}

BOOL CloseHandle(HANDLE handle);

namespace platform {

// Owns one kernel handle and closes it once, when it goes or is reset. An
// empty guard (null, or the invalid value that failed opens return) closes
// nothing, so the last error of a failed open stays as it was.
class HandleGuard {
public:
    HandleGuard() = default;
    explicit HandleGuard(HANDLE handle)
        : m_handle(handle)
    {
    }
    ~HandleGuard() { reset(); }
    HandleGuard(HandleGuard&& other) noexcept
        : m_handle(other.release())
    {
    }
    HandleGuard& operator=(HandleGuard&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;

    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle && m_handle != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return valid(); }
    // Gives the handle up unclosed.
    HANDLE release()
    {
        HANDLE h = m_handle;
        m_handle = nullptr;
        return h;
    }
    void reset(HANDLE handle = nullptr)
    {
        if (valid())
            CloseHandle(m_handle);
        m_handle = handle;
    }

private:
    HANDLE m_handle { nullptr };
};

}
