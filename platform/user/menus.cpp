// Menu objects and menu resources (tracking is in PopupMenu.cpp).
#include "platform/user/menus.h"

#include "platform/core/errors.h"
#include "platform/core/modules.h"
#include "platform/core/wtext.h"
#include "platform/user/cursors.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// Keeps menus as entries of one process-wide table, keyed by handle, and offers the Win32 menu
// calls on top of it. A public call takes the table's lock, finds the menu or item through the
// helpers whose names end in _locked, and reads or changes it in place before the lock goes. A
// popup is a menu of its own in the same table; its parent item holds just the handle, so nesting
// is followed by looking handles up again. Menu resources live beside the table as template trees,
// and LoadMenuW turns one into a fresh menu through the same public calls.
struct Item {
    UINT type { MFT_STRING }; // MFT_STRING, MFT_SEPARATOR, with MFT_RADIOCHECK
    UINT state { 0 };         // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_HILITE
    // Stays 0 for the separators and popup entries that make_item builds.
    UINT id { 0 };
    std::u16string text;
    // A handle, not a pointer: it is looked up at each use, so a popup destroyed on its own is
    // found missing rather than read after it is freed.
    HMENU popup { nullptr };
    // The caller's own value, set through SetMenuItemInfoW and carried over when ModifyMenuW
    // replaces the entry.
    ULONG_PTR data { 0 };
};

struct Menu {
    bool popup { false };
    std::vector<Item> items;
};

// Map nodes stay where they are when other menus are added or erased, so a Menu pointer holds
// while the lock is held and that menu itself is not destroyed.
struct Menus {
    std::recursive_mutex lock;
    std::map<std::uintptr_t, Menu> table;
    // Grows with each menu created and is not wound back, so the handle of a destroyed menu is not
    // given to a later one.
    std::uintptr_t next { 0x4D0010 };
    // Keyed by module and resource id, with null standing for the running program.
    std::map<std::pair<HINSTANCE, UINT>, std::vector<platform::MenuTemplateItem>> resources;
};

Menus& menus()
{
    // Allocated once and not freed, so menus can still be used while other static objects are
    // being destroyed at exit.
    static auto* m = new Menus;
    return *m;
}

std::uintptr_t key(HMENU menu) { return reinterpret_cast<std::uintptr_t>(menu); }

// Null for a handle the table does not hold, the null handle included. The caller holds the lock,
// and must keep it for as long as it uses the result.
Menu* find_locked(HMENU menu)
{
    auto& m = menus();
    auto it = m.table.find(key(menu));
    return it == m.table.end() ? nullptr : &it->second;
}

HMENU create(bool popup)
{
    auto& m = menus();
    std::lock_guard guard(m.lock);
    // The first menu gets 0x4D0010, the second 0x4D0020, and so on.
    HMENU h = reinterpret_cast<HMENU>(m.next);
    m.next += 0x10;
    m.table[key(h)].popup = popup;
    return h;
}

// Destroys a menu and the popups below it, depth first. An unknown handle is passed over quietly,
// so an item whose popup is already gone does no harm.
void destroy_locked(HMENU menu)
{
    Menu* x = find_locked(menu);
    if (!x)
        return;
    // The popup handles are copied out first, because the erase below frees the items that hold
    // them.
    std::vector<HMENU> popups;
    for (auto& i : x->items)
        if (i.popup)
            popups.push_back(i.popup);
    // The menu leaves the table before its popups are visited, so a popup that leads back to it
    // finds nothing and the recursion ends.
    menus().table.erase(key(menu));
    for (HMENU p : popups)
        destroy_locked(p);
}

// The menu that really holds the item, which may be a popup far below the one asked about. It is
// good only under the lock and until that menu's items are inserted or erased.
struct Place {
    Menu* menu { nullptr };
    size_t index { 0 };
};

// By position, or by command through the popups too (depth first, as the platform searches).
std::optional<Place> locate_locked(HMENU menu, UINT item, UINT flags)
{
    Menu* x = find_locked(menu);
    if (!x)
        return std::nullopt;
    // A position counts in this menu alone and does not reach into popups; separators count too.
    if (flags & MF_BYPOSITION) {
        if (item >= x->items.size())
            return std::nullopt;
        return Place { x, item };
    }
    for (size_t i = 0; i < x->items.size(); ++i) {
        const Item& it = x->items[i];
        // A popup entry is searched through but does not match by command itself, so it can be
        // addressed only by position. The first match in depth-first order wins when an id occurs
        // twice.
        if (it.popup) {
            if (auto inner = locate_locked(it.popup, item, flags))
                return inner;
        } else if (it.type != MFT_SEPARATOR && it.id == item) {
            // Separators were left out above because their id is normally 0, and a search for
            // command 0 would otherwise stop at one.
            return Place { x, i };
        }
    }
    return std::nullopt;
}

// Sets the last error and gives false, which turns into FALSE where a BOOL is returned, so a call
// can refuse in one statement.
bool fail(DWORD error)
{
    SetLastError(error);
    return false;
}

// An item as AppendMenuW and its kin describe it.
std::optional<Item> make_item(UINT flags, UINT_PTR id, LPCWSTR text)
{
    Item it;
    // Other bits, such as MF_BYPOSITION, say how to find the place and are not kept in the item.
    // For example, MF_POPUP | MF_GRAYED (0x11) leaves state 0x1.
    it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE);
    it.type = flags & MFT_RADIOCHECK;
    if (flags & MF_SEPARATOR) {
        it.type |= MFT_SEPARATOR;
        return it;
    }
    if (text)
        it.text = text;
    if (flags & MF_POPUP) {
        // With MF_POPUP the id argument carries a menu handle. It must name a living menu,
        // otherwise there is no item and the callers report an invalid handle; the lookup needs
        // the lock held.
        HMENU popup = reinterpret_cast<HMENU>(id);
        if (!find_locked(popup))
            return std::nullopt;
        it.popup = popup;
    } else {
        it.id = static_cast<UINT>(id);
    }
    return it;
}

// The program's own module handle and null become the same key, so a resource registered under one
// is found under the other.
HINSTANCE resource_module(HINSTANCE module)
{
    return module == GetModuleHandleW(nullptr) ? nullptr : module;
}

const std::vector<platform::MenuTemplateItem>* find_resource_locked(HINSTANCE module, UINT id)
{
    auto& r = menus().resources;
    auto it = r.find({ resource_module(module), id });
    // The program's table is the second choice only for a module that module_name has no name for.
    // A named module without this id gets null.
    if (it == r.end() && module && platform::module_name(module).empty())
        it = r.find({ nullptr, id });
    return it == r.end() ? nullptr : &it->second;
}

// Builds the entries in template order, going down into a popup before attaching it. It works
// through the public calls, which take the lock themselves, so the caller need not hold it.
void fill_from_template(HMENU menu, const std::vector<platform::MenuTemplateItem>& items)
{
    for (auto& t : items) {
        if (t.flags & MF_SEPARATOR) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else if (!t.items.empty() || (t.flags & MF_POPUP)) {
            // The popup must exist before AppendMenuW, which refuses a handle that is not in the
            // table; once appended it is destroyed along with its parent.
            HMENU popup = CreatePopupMenu();
            fill_from_template(popup, t.items);
            AppendMenuW(menu, MF_POPUP | (t.flags & (MF_GRAYED | MF_CHECKED)), reinterpret_cast<UINT_PTR>(popup),
                t.text.c_str());
        } else {
            AppendMenuW(menu, t.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED), t.id, t.text.c_str());
        }
    }
}

// Copies a menu into a template tree, the reverse of fill_from_template. Highlight and radio marks
// are not carried over, and an unknown handle gives an empty list.
std::vector<platform::MenuTemplateItem> describe_locked(HMENU menu)
{
    std::vector<platform::MenuTemplateItem> out;
    Menu* x = find_locked(menu);
    if (!x)
        return out;
    for (auto& it : x->items) {
        platform::MenuTemplateItem t;
        t.text = it.text;
        t.id = it.id;
        t.flags = (it.type & MFT_SEPARATOR) | (it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
        if (it.popup) {
            // Set explicitly so that a popup with no entries still differs from a command.
            t.flags |= MF_POPUP;
            t.items = describe_locked(it.popup);
        }
        out.push_back(std::move(t));
    }
    return out;
}

}

namespace platform {

void register_menu_resource(HINSTANCE module, UINT id, std::vector<MenuTemplateItem> items)
{
    auto& m = menus();
    std::lock_guard guard(m.lock);
    // The same key twice replaces the earlier template; menus already loaded from it are separate
    // copies and do not change.
    m.resources[{ resource_module(module), id }] = std::move(items);
}

bool has_menu_resource(HINSTANCE module, UINT id)
{
    auto& m = menus();
    std::lock_guard guard(m.lock);
    return find_resource_locked(module, id) != nullptr;
}

std::vector<MenuTemplateItem> describe_menu(HMENU menu)
{
    auto& m = menus();
    std::lock_guard guard(m.lock);
    return describe_locked(menu);
}

}

HMENU CreateMenu() { return create(false); }

HMENU CreatePopupMenu() { return create(true); }

BOOL DestroyMenu(HMENU menu)
{
    auto& m = menus();
    std::lock_guard guard(m.lock);
    if (!find_locked(menu))
        return fail(ERROR_INVALID_MENU_HANDLE);
    destroy_locked(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    auto& m = menus();
    std::lock_guard guard(m.lock);
    return find_locked(menu) ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text)
{
    // The largest UINT lies past the end of the list, so the lookup by position fails and
    // InsertMenuW appends.
    return InsertMenuW(menu, 0xFFFFFFFFu, flags | MF_BYPOSITION, id, text);
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text)
{
    auto& m = menus();
    std::lock_guard guard(m.lock);
    Menu* x = find_locked(menu);
    if (!x)
        return fail(ERROR_INVALID_MENU_HANDLE);
    auto it = make_item(flags, id, text);
    if (!it)
        return fail(ERROR_INVALID_MENU_HANDLE);
    // Before the item at the position (or with the command); a position past the end appends.
    if (auto place = locate_locked(menu, position, flags & MF_BYPOSITION)) {
        auto& items = place->menu->items;
        // Inserts into the menu that holds the match, not necessarily the one passed in: by
        // command, the new item may land inside a popup. By position 1 in a menu of three, it
        // becomes the second of four.
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(place->index), std::move(*it));
    } else if (flags & MF_BYPOSITION || position == 0xFFFFFFFFu) {
        x->items.push_back(std::move(*it));
    } else {
        return fail(ERROR_MENU_ITEM_NOT_FOUND);
    }
    return TRUE;
}

// Replaces type, state, id, text and popup together, so state flags the caller leaves out are
// cleared. The new item is built and checked before the old one is touched, and a failure changes
// nothing.
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text)
{
    auto& m = menus();
    std::lock_guard guard(m.lock);
    auto place = locate_locked(menu, position, flags & MF_BYPOSITION);
    if (!place)
        return fail(find_locked(menu) ? ERROR_MENU_ITEM_NOT_FOUND : ERROR_INVALID_MENU_HANDLE);
    auto it = make_item(flags, id, text);
    if (!it)
        return fail(ERROR_INVALID_MENU_HANDLE);
    Item& old = place->menu->items[place->index];
    // A popup replaced by something else goes with the old entry.
    HMENU gone = old.popup && old.popup != it->popup ? old.popup : nullptr;
    // The flags and arguments of this call have no room for the item data, so it is taken over
    // from the old entry.
    it->data = old.data;
    old = std::move(*it);
    // Passing the same popup again keeps it alive; only a popup that the new entry no longer
    // refers to is destroyed, and only after the entry has stopped pointing at it.
    if (gone)
        destroy_locked(gone);
    return TRUE;
}

namespace {

// The shared body of DeleteMenu and RemoveMenu, which differ only in what becomes of a popup. Its
// handle is read before the erase, since the item is gone afterwards.
BOOL take_out(HMENU menu, UINT position, UINT flags, bool destroy)
{
    auto& m = menus();
    std::lock_guard guard(m.lock);
    auto place = locate_locked(menu, position, flags & MF_BYPOSITION);
    if (!place)
        return fail(find_locked(menu) ? ERROR_MENU_ITEM_NOT_FOUND : ERROR_INVALID_MENU_HANDLE);
    auto& items = place->menu->items;
    HMENU popup = items[place->index].popup;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(place->index));
    if (destroy && popup)
        destroy_locked(popup);
    return TRUE;
}

}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return take_out(menu, position, flags, true); }

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return take_out(menu, position, flags, false); }

namespace {

// Sets the state bits of mask to those of flags; the old bits, or none for no such item.
std::optional<UINT> change_state(HMENU menu, UINT id, UINT flags, UINT mask)
{
    auto& m = menus();
    std::lock_guard guard(m.lock);
    auto place = locate_locked(menu, id, flags & MF_BYPOSITION);
    if (!place)
        return std::nullopt;
    Item& it = place->menu->items[place->index];
    UINT old = it.state & mask;
    // Bits outside the mask stay as they were. Checking a grayed item turns state 0x1 into 0x9 and
    // answers 0, as it was not checked before.
    it.state = (it.state & ~mask) | (flags & mask);
    return old;
}

}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags)
{
    return change_state(menu, id, flags, MF_CHECKED).value_or(0xFFFFFFFFu);
}

BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags)
{
    auto old = change_state(menu, id, flags, MF_GRAYED | MF_DISABLED);
    // 0 means the item was enabled before, so it cannot stand for a missing item; that is -1.
    return old ? static_cast<BOOL>(*old) : -1;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags)
{
    auto& m = menus();
    std::lock_guard guard(m.lock);
    auto place = locate_locked(menu, id, flags & MF_BYPOSITION);
    if (!place)
        return 0xFFFFFFFFu;
    const Item& it = place->menu->items[place->index];
    UINT state = it.state | it.type;
    if (it.popup) {
        Menu* p = find_locked(it.popup);
        // A popup entry reports its number of entries in the second byte: three entries and no
        // other bits give 0x310. A popup that no longer exists counts as 0.
        state |= MF_POPUP | (static_cast<UINT>(p ? p->items.size() : 0) << 8);
    }
    return state;
}

int GetMenuItemCount(HMENU menu)
{
    auto& m = menus();
    std::lock_guard guard(m.lock);
    Menu* x = find_locked(menu);
    if (!x) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return -1;
    }
    return static_cast<int>(x->items.size());
}

HMENU GetSubMenu(HMENU menu, int position)
{
    auto& m = menus();
    std::lock_guard guard(m.lock);
    Menu* x = find_locked(menu);
    if (!x || position < 0 || static_cast<size_t>(position) >= x->items.size())
        return nullptr;
    // Null for an entry that is not a popup, just as for a position out of range.
    return x->items[static_cast<size_t>(position)].popup;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    auto& m = menus();
    std::lock_guard guard(m.lock);
    Menu* x = find_locked(menu);
    if (!x || position < 0 || static_cast<size_t>(position) >= x->items.size())
        return 0xFFFFFFFFu;
    const Item& it = x->items[static_cast<size_t>(position)];
    return it.popup ? 0xFFFFFFFFu : it.id;
}

int GetMenuStringW(HMENU menu, UINT id, LPWSTR buffer, int capacity, UINT flags)
{
    auto& m = menus();
    std::lock_guard guard(m.lock);
    auto place = locate_locked(menu, id, flags & MF_BYPOSITION);
    if (!place) {
        // The buffer is emptied so that a caller that ignores the result does not read old
        // contents.
        if (buffer && capacity > 0)
            buffer[0] = 0;
        return 0;
    }
    const std::u16string& text = place->menu->items[place->index].text;
    // Without a usable buffer the answer is the full length, not counting the terminator. With
    // one, it is the length of what was really copied, which may be cut short.
    if (!buffer || capacity <= 0)
        return static_cast<int>(text.size());
    platform::wcopy(buffer, static_cast<size_t>(capacity), text);
    return static_cast<int>(platform::wlen(buffer));
}

namespace {

// The device's size of the record; ours is larger where pointers are.
constexpr UINT kItemInfoDeviceSize = 44;

// The item an item-information call names (the lock held); null, with the last error set, when there is none.
Item* info_item_locked(HMENU menu, UINT item, BOOL by_position, UINT size)
{
    // A larger size is accepted, since the record grows with the pointer size; only one below 44
    // is refused.
    if (size < kItemInfoDeviceSize) {
        fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto place = locate_locked(menu, item, by_position ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!place) {
        fail(find_locked(menu) ? ERROR_MENU_ITEM_NOT_FOUND : ERROR_INVALID_MENU_HANDLE);
        return nullptr;
    }
    return &place->menu->items[place->index];
}

}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, LPMENUITEMINFOW info)
{
    if (!info)
        return fail(ERROR_INVALID_PARAMETER);
    auto& m = menus();
    std::lock_guard guard(m.lock);
    const Item* found = info_item_locked(menu, item, by_position, info->cbSize);
    if (!found)
        return FALSE;
    const Item& it = *found;
    if (info->fMask & MIIM_TYPE) {
        info->fType = it.type;
        if (!(it.type & MFT_SEPARATOR)) {
            if (info->dwTypeData && info->cch > 0)
                platform::wcopy(info->dwTypeData, info->cch, it.text);
            // cch goes in as the buffer's capacity and comes out as the full text length, even
            // when the copy was cut short. A caller can pass a null dwTypeData to learn the
            // length, then allocate one more for the terminator. For a separator it is left alone.
            info->cch = static_cast<UINT>(it.text.size());
        }
    }
    if (info->fMask & MIIM_STATE)
        info->fState = it.state;
    if (info->fMask & MIIM_ID)
        info->wID = it.id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = it.popup;
    if (info->fMask & MIIM_DATA)
        info->dwItemData = it.data;
    return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, LPCMENUITEMINFOW info)
{
    if (!info)
        return fail(ERROR_INVALID_PARAMETER);
    auto& m = menus();
    std::lock_guard guard(m.lock);
    Item* found = info_item_locked(menu, item, by_position, info->cbSize);
    if (!found)
        return FALSE;
    // Checked before any field is written, so a bad popup handle leaves the item unchanged. A null
    // handle is allowed and makes the entry a plain one.
    if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu && !find_locked(info->hSubMenu))
        return fail(ERROR_INVALID_MENU_HANDLE);
    Item& it = *found;
    if (info->fMask & MIIM_TYPE) {
        it.type = info->fType & (MFT_SEPARATOR | MFT_RADIOCHECK);
        // Type and text change together: MIIM_TYPE with a null dwTypeData, or for a separator,
        // clears the text.
        it.text = !(it.type & MFT_SEPARATOR) && info->dwTypeData ? std::u16string(info->dwTypeData) : std::u16string();
    }
    if (info->fMask & MIIM_STATE)
        it.state = info->fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE);
    if (info->fMask & MIIM_ID)
        it.id = info->wID;
    if (info->fMask & MIIM_SUBMENU)
        it.popup = info->hSubMenu;
    if (info->fMask & MIIM_DATA)
        it.data = info->dwItemData;
    return TRUE;
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name)
{
    std::vector<platform::MenuTemplateItem> items;
    {
        auto& m = menus();
        std::lock_guard guard(m.lock);
        // Only numeric ids are looked up; a name given as a string ends as not found.
        const auto* r = IS_INTRESOURCE(name)
            ? find_resource_locked(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)))
            : nullptr;
        if (!r) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        // Copied while the lock is held, because registering the id again would replace the vector
        // while the menu is being built from it.
        items = *r;
    }
    // Each load makes a new, independent menu, which the caller releases with DestroyMenu.
    HMENU menu = CreateMenu();
    fill_from_template(menu, items);
    return menu;
}
