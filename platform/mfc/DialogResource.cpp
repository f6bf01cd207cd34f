/*
 * Keeps dialog templates and bitmap makers in tables keyed by module and id, with one mutex over
 * both. Lookups of templates hand out plain pointers, which stay valid after a replacement because
 * the old template moves to g_retired.
 */
#include "platform/mfc/DialogResource.h"

#include "platform/core/modules.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace afx {

namespace {

std::mutex g_lock;
std::map<std::pair<HINSTANCE, UINT>, std::shared_ptr<const DialogResource>> g_dialogs;
// Templates replaced by a later registration, kept since a dialog may be running from one.
std::vector<std::shared_ptr<const DialogResource>> g_retired;

// Maps the program's own handle to null, so registering with one and looking up with the other
// meet at the same key.
HINSTANCE resource_module(HINSTANCE module) { return module == GetModuleHandleW(nullptr) ? nullptr : module; }

}

void register_dialog_resource(HINSTANCE module, UINT id, DialogResource dialog)
{
    std::lock_guard guard(g_lock);
    auto& slot = g_dialogs[{ resource_module(module), id }];
    if (slot)
        g_retired.push_back(slot);
    slot = std::make_shared<const DialogResource>(std::move(dialog));
}

const DialogResource* find_dialog_resource(HINSTANCE module, UINT id)
{
    std::lock_guard guard(g_lock);
    auto it = g_dialogs.find({ resource_module(module), id });
    return it == g_dialogs.end() ? nullptr : it->second.get();
}

namespace {

std::map<std::pair<HINSTANCE, UINT>, std::function<HBITMAP()>> g_bitmaps;

}

void register_bitmap_resource(HINSTANCE module, UINT id, std::function<HBITMAP()> make)
{
    std::lock_guard guard(g_lock);
    g_bitmaps[{ resource_module(module), id }] = std::move(make);
}

HBITMAP load_bitmap_resource(HINSTANCE module, UINT id)
{
    std::function<HBITMAP()> make;
    {
        std::lock_guard guard(g_lock);
        auto it = g_bitmaps.find({ resource_module(module), id });
        if (it == g_bitmaps.end())
            return nullptr;
        make = it->second;
    }
    // Runs on a copy after the lock is released: g_lock is not recursive, and make may itself
    // register or load a resource.
    return make();
}

}
