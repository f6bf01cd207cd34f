/*
 * Keeps string resources in one locked table keyed by module and id. Registration fills it, and
 * LoadStringW copies a text out or hands back a pointer to it. Texts are never freed while the
 * table lives, so such pointers outlast the lock.
 */
#include "platform/user/strings.h"

#include "platform/core/errors.h"
#include "platform/core/modules.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct Table {
    std::mutex lock;
    std::map<std::pair<HINSTANCE, UINT>, std::unique_ptr<const std::u16string>> strings;
    // Texts replaced by a later registration, kept since LoadStringW may have handed them out.
    std::vector<std::unique_ptr<const std::u16string>> retired;
};

Table& table()
{
    static Table t;
    return t;
}

// The main module's handle and null share one key, so either finds the same strings.
HINSTANCE resource_module(HINSTANCE module) { return module == GetModuleHandleW(nullptr) ? nullptr : module; }

}

void register_string_resource(HINSTANCE module, UINT id, std::u16string text)
{
    auto& t = table();
    std::lock_guard guard(t.lock);
    auto& slot = t.strings[{ resource_module(module), id }];
    if (slot && *slot == text)
        return;
    // Moving the unique_ptr leaves the string at its address, so pointers already handed out stay
    // valid.
    if (slot)
        t.retired.push_back(std::move(slot));
    slot = std::make_unique<const std::u16string>(std::move(text));
}

const std::u16string* find_string_resource(HINSTANCE module, UINT id)
{
    auto& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.strings.find({ resource_module(module), id });
    return it == t.strings.end() ? nullptr : it->second.get();
}

}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int max)
{
    if (!buffer || max < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string* text = platform::find_string_resource(instance, id);
    if (!text) {
        if (max > 0)
            buffer[0] = 0;
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // With max 0 the buffer receives a pointer to the stored text, so it must have room for one.
    if (max == 0) {
        const WCHAR* p = text->c_str();
        std::memcpy(buffer, &p, sizeof p);
        return static_cast<int>(text->size());
    }
    platform::wcopy(buffer, static_cast<size_t>(max), *text);
    // The terminator isn't counted: "Hello" with max 4 returns 3.
    return static_cast<int>(std::min<size_t>(text->size(), static_cast<size_t>(max - 1)));
}
