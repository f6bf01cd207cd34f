/*
 * Maps opaque handle values to shared kernel objects through one mutex-guarded table. Registering
 * stores a reference under a fresh value, lookup hands out another reference, and closing removes
 * the table's own. An object therefore outlives its handle for as long as some caller still holds
 * what lookup returned.
 */
#include "platform/core/handles.h"

#include "platform/core/errors.h"

#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
    std::uintptr_t next { 0x1000 };
};

HandleTable& table()
{
    // Never destroyed: handles may be closed from static destructors.
    static auto* t = new HandleTable;
    return *t;
}

}

HANDLE register_handle(std::shared_ptr<KernelObject> object)
{
    if (!object)
        return nullptr;
    auto& t = table();
    std::lock_guard guard(t.lock);
    std::uintptr_t value = t.next;
    // The first handle is 0x1000, the next 0x1004. The counter only moves forward, so a stale
    // value doesn't come to name a newer object.
    t.next += 4;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> lookup_handle(HANDLE handle)
{
    auto& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == t.objects.end())
        return nullptr;
    return it->second;
}

bool close_handle(HANDLE handle)
{
    // Declared before the guard's scope, so the reference is dropped after the mutex is released;
    // the mutex isn't recursive, and a destructor that closes handles would lock it again.
    std::shared_ptr<KernelObject> doomed;
    auto& t = table();
    {
        std::lock_guard guard(t.lock);
        auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == t.objects.end())
            return false;
        doomed = std::move(it->second);
        t.objects.erase(it);
    }
    // The object dies outside the table lock: its destructor may close handles too.
    return true;
}

size_t open_handle_count()
{
    auto& t = table();
    std::lock_guard guard(t.lock);
    return t.objects.size();
}

}

BOOL CloseHandle(HANDLE handle)
{
    if (!platform::close_handle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
