#include "platform/user/ShellHooks.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

std::atomic<const ShellHooks*> g_hooks { nullptr };

}

void install_shell_hooks(const ShellHooks& hooks)
{
    // Installed sets are kept for the process, so a reader never sees one freed.
    static std::mutex lock;
    static auto* installed = new std::vector<std::unique_ptr<ShellHooks>>;
    std::lock_guard guard(lock);
    installed->push_back(std::make_unique<ShellHooks>(hooks));
    g_hooks.store(installed->back().get());
}

const ShellHooks& shell_hooks()
{
    static const ShellHooks none;
    const ShellHooks* h = g_hooks.load();
    return h ? *h : none;
}

}
