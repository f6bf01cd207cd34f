#include "platform/core/modules.h"

#include "platform/core/errors.h"
#include "platform/core/wtext.h"

#include <mutex>
#include <vector>

namespace {

struct Module {
    std::u16string name;
    HMODULE handle { nullptr };
    int references { 0 };
};

struct Modules {
    std::mutex lock;
    std::vector<Module> list;
    std::uintptr_t next { 0x10010000 };
};

Modules& modules()
{
    static auto* m = new Modules;
    return *m;
}

// The program's own module: the value programs get as their instance.
HMODULE program_module() { return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x10000000)); }

// "\Windows\tapres.dll" and "tapres.dll" name the same library.
std::u16string base_name(std::u16string_view path)
{
    size_t cut = path.find_last_of(u"\\/");
    return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

Module* find_locked(Modules& m, std::u16string_view name)
{
    std::u16string base = base_name(name);
    for (auto& x : m.list)
        if (platform::equal_nocase(x.name, base))
            return &x;
    return nullptr;
}

Module* find_locked(Modules& m, HMODULE handle)
{
    for (auto& x : m.list)
        if (x.handle == handle)
            return &x;
    return nullptr;
}

}

namespace platform {

HMODULE register_module(const std::u16string& file_name)
{
    auto& m = modules();
    std::lock_guard guard(m.lock);
    if (Module* x = find_locked(m, file_name))
        return x->handle;
    Module x;
    x.name = base_name(file_name);
    x.handle = reinterpret_cast<HMODULE>(m.next);
    m.next += 0x10000;
    m.list.push_back(x);
    return x.handle;
}

std::u16string module_name(HMODULE module)
{
    auto& m = modules();
    std::lock_guard guard(m.lock);
    Module* x = find_locked(m, module);
    return x ? x->name : std::u16string();
}

}

HMODULE LoadLibraryW(LPCWSTR name) { return LoadLibraryExW(name, nullptr, 0); }

HMODULE LoadLibraryExW(LPCWSTR name, HANDLE, DWORD)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& m = modules();
    std::lock_guard guard(m.lock);
    Module* x = find_locked(m, name);
    if (!x) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ++x->references;
    return x->handle;
}

BOOL FreeLibrary(HMODULE module)
{
    auto& m = modules();
    std::lock_guard guard(m.lock);
    Module* x = find_locked(m, module);
    if (!x || x->references == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --x->references;
    return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR name)
{
    if (!name)
        return program_module();
    auto& m = modules();
    std::lock_guard guard(m.lock);
    Module* x = find_locked(m, name);
    if (!x || x->references == 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return x->handle;
}
