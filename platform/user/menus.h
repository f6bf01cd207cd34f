// Menus: menu objects and their items, menu resources of the layer's own
// tables, and popup menus tracked in a modal loop of their own. A tracked menu
// is drawn by the layer and takes taps and keys (Up, Down, Left, Right, Enter,
// Escape); tests answer it by script through the menu observer.
#pragma once

#include "platform/core/windef.h"

#include <functional>
#include <string>
#include <vector>

#define MF_INSERT 0x00000000u
#define MF_CHANGE 0x00000080u
#define MF_APPEND 0x00000100u
#define MF_DELETE 0x00000200u
#define MF_REMOVE 0x00001000u
#define MF_BYCOMMAND 0x00000000u
#define MF_BYPOSITION 0x00000400u
#define MF_SEPARATOR 0x00000800u
#define MF_ENABLED 0x00000000u
#define MF_GRAYED 0x00000001u
#define MF_DISABLED 0x00000002u
#define MF_UNCHECKED 0x00000000u
#define MF_CHECKED 0x00000008u
#define MF_STRING 0x00000000u
#define MF_POPUP 0x00000010u
#define MF_MENUBARBREAK 0x00000020u
#define MF_MENUBREAK 0x00000040u
#define MF_HILITE 0x00000080u
#define MF_UNHILITE 0x00000000u

#define MFT_STRING MF_STRING
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RADIOCHECK 0x00000200u
#define MFS_ENABLED MF_ENABLED
#define MFS_GRAYED 0x00000003u
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_UNCHECKED MF_UNCHECKED

#define MIIM_STATE 0x00000001u
#define MIIM_ID 0x00000002u
#define MIIM_SUBMENU 0x00000004u
#define MIIM_CHECKMARKS 0x00000008u
#define MIIM_TYPE 0x00000010u
#define MIIM_DATA 0x00000020u

#define TPM_LEFTBUTTON 0x0000u
#define TPM_RIGHTBUTTON 0x0002u
#define TPM_LEFTALIGN 0x0000u
#define TPM_CENTERALIGN 0x0004u
#define TPM_RIGHTALIGN 0x0008u
#define TPM_TOPALIGN 0x0000u
#define TPM_VCENTERALIGN 0x0010u
#define TPM_BOTTOMALIGN 0x0020u
#define TPM_HORIZONTAL 0x0000u
#define TPM_VERTICAL 0x0040u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u

#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_MENU_ITEM_NOT_FOUND 1456L
#define ERROR_POPUP_ALREADY_ACTIVE 1446L

struct MENUITEMINFOW {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPWSTR dwTypeData;
    UINT cch;
};
using LPMENUITEMINFOW = MENUITEMINFOW*;
using LPCMENUITEMINFOW = const MENUITEMINFOW*;

struct TPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
};
using LPTPMPARAMS = TPMPARAMS*;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and every popup it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// With MF_POPUP, id is the popup menu, which then belongs to this menu.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text);
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text);
// DeleteMenu destroys a popup it takes out; RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Both answer the previous state (MF_CHECKED, MF_GRAYED) or -1 when there is no such item.
// By command, the popups are searched too.
DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags);
UINT GetMenuState(HMENU menu, UINT id, UINT flags);
int GetMenuItemCount(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
// -1 (as UINT) for a popup entry or no entry.
UINT GetMenuItemID(HMENU menu, int position);
int GetMenuStringW(HMENU menu, UINT id, LPWSTR buffer, int capacity, UINT flags);
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, LPMENUITEMINFOW info);
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, LPCMENUITEMINFOW info);
// From the layer's menu resources (platform::register_menu_resource).
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);

// Shows the popup at (x, y) in screen coordinates and waits for a choice. With
// TPM_RETURNCMD the chosen id is returned (0 when dismissed); otherwise the
// choice is posted to the owner as WM_COMMAND and the result is TRUE.
// WM_INITMENUPOPUP goes to the owner before each popup opens (not with TPM_NONOTIFY).
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

namespace platform {

// One entry of a menu resource: a command, a separator or a popup with its entries.
struct MenuTemplateItem {
    std::u16string text;
    UINT id { 0 };
    // MF_SEPARATOR, MF_GRAYED, MF_CHECKED; MF_POPUP is implied by items.
    UINT flags { 0 };
    std::vector<MenuTemplateItem> items;
};

// Menu resources are the layer's own tables. A null module stands for the
// running program; lookups with a module that has no table of its own use the
// program's. Registering an id again replaces it.
void register_menu_resource(HINSTANCE module, UINT id, std::vector<MenuTemplateItem> items);
bool has_menu_resource(HINSTANCE module, UINT id);

// What a menu holds now, popups included, as a tree of template items.
std::vector<MenuTemplateItem> describe_menu(HMENU menu);

// One level of a tracked menu, as it is shown.
struct MenuShown {
    HMENU menu { nullptr };
    HWND window { nullptr };
    HWND owner { nullptr };
    int level { 0 };
    // Screen rectangles of the entries, one per entry (separators included).
    std::vector<RECT> item_rects;
    std::vector<MenuTemplateItem> items;
};

// Called once for every level of a tracked menu, from inside its loop, when
// the level is up and the queue has nothing more to do. Returns the previous observer.
using MenuObserver = std::function<void(const MenuShown& shown)>;
MenuObserver set_menu_observer(MenuObserver observer);
// True while a popup menu is tracked on some thread.
bool menu_tracking();

// As TrackPopupMenuEx with TPM_RETURNCMD, with init_lparam as the long
// parameter of the first WM_INITMENUPOPUP (menu bars send the id of the button
// whose popup opens). failed tells a menu that could not be shown from a dismissed one.
UINT track_popup_menu(HMENU menu, UINT flags, int x, int y, HWND owner, LPARAM init_lparam, bool* failed = nullptr);

}
