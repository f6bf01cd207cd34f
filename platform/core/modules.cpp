/*
 * Keeps one locked list of two kinds of module: registered libraries, which have exports and no
 * path, and resource files read from the device, which have a path and parsed contents. Loading
 * finds or creates an entry and counts a reference; the last FreeLibrary drops a file's contents
 * but keeps the entry and its handle. Resource calls go from FindResourceW to LoadResource and
 * SizeofResource, which check the found entry against the module again. Functions with "locked" in
 * their name, and load_module_file, expect the caller to hold the lock.
 */
#include "platform/core/modules.h"

#include "platform/core/ResourceModule.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Module {
    std::u16string name;
    HMODULE handle { nullptr };
    // Zero means known but not loaded: a newly registered library starts here, and
    // GetModuleHandleW and GetProcAddress refuse it until a load raises the count.
    int references { 0 };
    // Module files: the device path they were read from and what they hold
    // while loaded.
    std::u16string path;
    // Null while the file isn't loaded. It is shared so that a resource call can go on using the
    // contents after it has let go of the lock.
    std::shared_ptr<const platform::ResourceModule> resources;
    // Libraries of the layer: what they export by name.
    std::vector<std::pair<std::string, FARPROC>> exports;
    // A removed entry stays in the list, so module_name still answers for its old handle.
    // Registering the name again adds a new entry with a new handle.
    bool removed { false };
};

struct Modules {
    std::mutex lock;
    std::vector<Module> list;
    // Handle values go up by 0x10000 from here, which keeps them apart from the program's own
    // 0x10000000. That one has no list entry, so lookups by handle don't find it.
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
    // For "\Windows\tapres.dll" the last separator is at index 8, so the name starts at 9. Without
    // a separator the whole text is the name.
    size_t cut = path.find_last_of(u"\\/");
    return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

// The returned pointer is good only while the lock is held and nothing is added, since a push_back
// may move the list's elements.
Module* find_locked(Modules& m, std::u16string_view name)
{
    std::u16string base = base_name(name);
    for (auto& x : m.list)
        if (!x.removed && platform::equal_nocase(x.name, base))
            return &x;
    return nullptr;
}

// Compares full paths, so files of the same name in different folders stay separate modules.
// Registered libraries have an empty path and are passed over.
Module* find_path_locked(Modules& m, std::u16string_view path)
{
    for (auto& x : m.list)
        if (!x.path.empty() && platform::equal_nocase(x.path, path))
            return &x;
    return nullptr;
}

// Unlike the search by name, this also finds removed entries.
Module* find_locked(Modules& m, HMODULE handle)
{
    for (auto& x : m.list)
        if (x.handle == handle)
            return &x;
    return nullptr;
}

// A full device path is taken as it is; any other name, bare or with folders
// ("dlls\\ag.dll"), lies in the program's folder.
std::u16string module_path(std::u16string_view name)
{
    // The name must not be empty, which LoadLibraryExW checks first. With the program at
    // "\Apps\run.exe", "dlls\ag.dll" becomes "\Apps\dlls\ag.dll".
    if (name[0] == u'\\' || name[0] == u'/')
        return std::u16string(name);
    const std::u16string& exe = host::program_path();
    size_t cut = exe.find_last_of(u"\\/");
    return (cut == std::u16string::npos ? std::u16string(u"\\") : exe.substr(0, cut + 1)) + std::u16string(name);
}

bool read_device_file(const std::u16string& path, std::vector<std::uint8_t>& out)
{
    return platform::read_file_whole(path, out, 0xFFFFFFFFu);
}

HMODULE load_module_file(Modules& m, std::u16string_view name)
{
    std::u16string path = module_path(name);
    Module* x = find_path_locked(m, path);
    // An entry without contents was loaded before and fully released; it goes on below to be read
    // afresh and keeps its old handle.
    if (x && x->resources) {
        ++x->references;
        return x->handle;
    }
    std::vector<std::uint8_t> bytes;
    if (!read_device_file(path, bytes)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Reading and parsing come before any change to the list, so a failed load leaves no entry
    // behind and uses up no handle value.
    auto parsed = platform::ResourceModule::parse(std::move(bytes));
    if (!parsed) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    if (!x) {
        Module made;
        made.name = base_name(path);
        made.path = path;
        made.handle = reinterpret_cast<HMODULE>(m.next);
        m.next += 0x10000;
        m.list.push_back(made);
        // The list holds a copy of the local entry, so the contents and count set below must go to
        // the copy.
        x = &m.list.back();
    }
    x->resources = std::make_shared<const platform::ResourceModule>(std::move(*parsed));
    x->references = 1;
    return x->handle;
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

void register_module_export(HMODULE module, const std::string& name, FARPROC function)
{
    auto& m = modules();
    std::lock_guard guard(m.lock);
    if (Module* x = find_locked(m, module))
        x->exports.emplace_back(name, function);
}

void unregister_module(const std::u16string& file_name)
{
    auto& m = modules();
    std::lock_guard guard(m.lock);
    // A non-empty path marks a module file, which this call leaves alone.
    if (Module* x = find_locked(m, file_name); x && x->path.empty()) {
        x->removed = true;
        // With no references left, GetProcAddress and FreeLibrary refuse the old handle at once,
        // however often it was loaded.
        x->references = 0;
    }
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
    // The name search ignores folders, so a match that is a module file isn't taken as the answer;
    // load_module_file decides by the full path.
    if (!x || !x->path.empty())
        return load_module_file(m, name);
    ++x->references;
    return x->handle;
}

BOOL FreeLibrary(HMODULE module)
{
    auto& m = modules();
    std::lock_guard guard(m.lock);
    Module* x = find_locked(m, module);
    // The check keeps the count from going below zero when a module is freed more often than it
    // was loaded.
    if (!x || x->references == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A module file's contents go with its last reference; its handle stays its own.
    if (--x->references == 0)
        x->resources.reset();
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

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    auto& m = modules();
    std::lock_guard guard(m.lock);
    Module* x = find_locked(m, module);
    // An ordinal is a small number in place of a pointer, so it has to be turned away before the
    // comparison reads it as text.
    if (x && name && !IS_INTRESOURCE(name) && x->references > 0)
        for (const auto& e : x->exports)
            if (e.first == name)
                return e.second;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    // Only numeric identifiers are supported; a string name or type is refused here, before the
    // casts below would cut its pointer down to 16 bits.
    if (!IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto& m = modules();
    std::lock_guard guard(m.lock);
    Module* x = find_locked(m, module);
    if (!x || !x->resources) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    const auto* entry = x->resources->find(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(type)),
        static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
    if (!entry) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The HRSRC is the address of the entry inside the parsed contents, so it stops being valid
    // when the last reference to the module goes.
    return reinterpret_cast<HRSRC>(const_cast<platform::ResourceEntry*>(entry));
}

namespace {

// The module that holds a found entry, with its contents.
std::shared_ptr<const platform::ResourceModule> holder(HMODULE module, HRSRC resource)
{
    auto& m = modules();
    std::lock_guard guard(m.lock);
    Module* x = find_locked(m, module);
    if (!x || !x->resources || !resource)
        return nullptr;
    // The handle is compared by address and not read, so a value that belongs to no entry of this
    // module gives null.
    for (const auto& e : x->resources->entries())
        if (&e == reinterpret_cast<const platform::ResourceEntry*>(resource))
            return x->resources;
    return nullptr;
}

}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    auto r = holder(module, resource);
    if (!r) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The pointer leads into the module's own bytes and nothing is copied. After the local
    // reference ends, the list entry keeps them alive until the last FreeLibrary.
    return const_cast<std::uint8_t*>(r->data(*reinterpret_cast<const platform::ResourceEntry*>(resource)).data());
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    auto r = holder(module, resource);
    // The size is read only after holder has matched the entry. A mismatch gives 0 and, unlike in
    // LoadResource, sets no last error here.
    return r ? reinterpret_cast<const platform::ResourceEntry*>(resource)->size : 0;
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR name)
{
    if (!name || IS_INTRESOURCE(name)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    // Exports are stored under narrow names, so the wide one is converted to UTF-8; the temporary
    // string lives until the call returns.
    return GetProcAddress(module, platform::to_host_utf8(name).c_str());
}
