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
