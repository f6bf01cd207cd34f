/*
 * Keeps accelerator tables in a process-wide map keyed by module and id, hands out their addresses
 * as HACCEL handles, and turns matching key-downs into WM_COMMAND. A table must be registered
 * before it can be loaded. Translation then reads the entries straight through the handle without
 * taking the lock, which works because a table is not changed once registered and a replaced one
 * is kept in the retired list.
 */
#include "platform/user/accelerators.h"

#include "platform/core/errors.h"
#include "platform/core/modules.h"
#include "platform/user/input.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

struct Table {
    std::vector<ACCEL> entries;
};

struct Tables {
    std::mutex lock;
    std::map<std::pair<HINSTANCE, UINT>, std::shared_ptr<Table>> tables;
    // Tables replaced by a later registration stay, since handles to them may be held.
    std::vector<std::shared_ptr<Table>> retired;
};

Tables& tables()
{
    static auto* t = new Tables;
    return *t;
}

// The program's own module handle and null share one key, so a table registered under either is
// found under both.
HINSTANCE table_key(HINSTANCE module) { return module == GetModuleHandleW(nullptr) ? nullptr : module; }

bool key_down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}

namespace platform {

void register_accelerator_resource(HINSTANCE module, UINT id, std::vector<ACCEL> entries)
{
    auto& t = tables();
    std::lock_guard guard(t.lock);
    auto& slot = t.tables[{ table_key(module), id }];
    if (slot)
        t.retired.push_back(slot);
    slot = std::make_shared<Table>(Table { std::move(entries) });
}

}

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name)
{
    if (!IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    auto& t = tables();
    std::lock_guard guard(t.lock);
    auto it = t.tables.find({ table_key(instance), id });
    // An id not registered for the given module is looked up among the program's own tables.
    if (it == t.tables.end())
        it = t.tables.find({ nullptr, id });
    if (it == t.tables.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HACCEL>(it->second.get());
}

int TranslateAcceleratorW(HWND window, HACCEL table, LPMSG message)
{
    if (!window || !table || !message)
        return 0;
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)
        return 0;
    const auto* accelerators = reinterpret_cast<const Table*>(table);
    WORD key = static_cast<WORD>(message->wParam);
    bool control = key_down(VK_CONTROL), shift = key_down(VK_SHIFT), alt = key_down(VK_MENU);
    for (const ACCEL& a : accelerators->entries) {
        if (!(a.fVirt & FVIRTKEY) || a.key != key)
            continue;
        // Modifiers must match exactly: an entry for Ctrl+S does not fire while Shift is also
        // down.
        if (((a.fVirt & FCONTROL) != 0) != control || ((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FALT) != 0) != alt)
            continue;
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
