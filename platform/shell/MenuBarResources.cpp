// The layer's menu-bar tables, with the templates that the ringtone maker's
// forms and the Smartphone shell provide.
#include "platform/shell/MenuBarResources.h"

#include "platform/core/modules.h"
#include "platform/user/menus.h"

#include <map>
#include <mutex>

namespace {

constexpr UINT kSoftKeyTemplate = 18100;
constexpr UINT kLeftSoftKey = 18201;
constexpr UINT kRightSoftKey = 18200;

struct Tables {
    std::mutex lock;
    std::map<std::pair<HINSTANCE, UINT>, platform::MenuBarTemplate> bars;
};

HINSTANCE table_key(HINSTANCE module) { return module == GetModuleHandleW(nullptr) ? nullptr : module; }

void add_locked(Tables& t, HINSTANCE module, UINT id, platform::MenuBarTemplate buttons)
{
    t.bars[{ table_key(module), id }] = std::move(buttons);
}

// Every live bar of the ringtone maker's forms takes a template of its own:
// five with one button for the tool bar, five with two soft keys. Their
// buttons are replaced as soon as the bar is made, so they only have to exist.
void add_builtins_locked(Tables& t)
{
    using platform::MenuBarButton;
    for (UINT id = 117; id <= 121; ++id) {
        add_locked(t, nullptr, id, { MenuBarButton { I_IMAGENONE, 40011, TBSTATE_ENABLED, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, u"Empty", -1 } });
        platform::register_menu_resource(nullptr, id, {});
    }
    for (UINT id = 1117; id <= 1121; ++id) {
        add_locked(t, nullptr, id,
            { MenuBarButton { I_IMAGENONE, 40001, TBSTATE_ENABLED, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, u"OK", -1 },
                MenuBarButton { I_IMAGENONE, 40003, TBSTATE_ENABLED,
                    TBSTYLE_DROPDOWN | BTNS_WHOLEDROPDOWN | TBSTYLE_AUTOSIZE, u"Menu", 0 } });
        platform::register_menu_resource(nullptr, id, { { u"Menu", 0, MF_POPUP, { { u"New", 40002, 0, {} } } } });
    }
    // The Smartphone shell's soft-key bar: the left key, then the right one, both unlabelled.
    add_locked(t, platform::shell_resource_module(), kSoftKeyTemplate,
        { MenuBarButton { I_IMAGENONE, kLeftSoftKey, TBSTATE_ENABLED, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, u"", -1 },
            MenuBarButton { I_IMAGENONE, kRightSoftKey, TBSTATE_ENABLED, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, u"", -1 } });
}

Tables& tables()
{
    static Tables* t = [] {
        auto* made = new Tables;
        add_builtins_locked(*made);
        return made;
    }();
    return *t;
}

}

namespace platform {

HMODULE shell_resource_module()
{
    static HMODULE module = register_module(u"tapres.dll");
    return module;
}

void register_menu_bar_resource(HINSTANCE module, UINT id, MenuBarTemplate buttons)
{
    auto& t = tables();
    std::lock_guard guard(t.lock);
    add_locked(t, module, id, std::move(buttons));
}

std::optional<MenuBarTemplate> find_menu_bar_resource(HINSTANCE module, UINT id)
{
    auto& t = tables();
    std::lock_guard guard(t.lock);
    auto it = t.bars.find({ table_key(module), id });
    // A module without tables of its own (the program's instance as a program passes it) uses the program's.
    if (it == t.bars.end() && module && module_name(module).empty())
        it = t.bars.find({ nullptr, id });
    if (it == t.bars.end())
        return std::nullopt;
    return it->second;
}

}
