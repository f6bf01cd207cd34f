// Menu bars and soft keys: the strip under the screen that the shell draws for
// a window (SHCreateMenuBar). It holds tool-bar buttons (platform/shell/toolbar.h)
// and shows them in the look of the device:
// - Pocket PC before version 5: a tool bar, buttons left to right, the input
//   panel's button at the right end;
// - Pocket PC 5 and later, with at most two buttons and no images: two soft
//   keys, the input panel's button between them;
// - Smartphone: two soft keys.
// A tap on a button, or the soft key under it (VK_TSOFT1, VK_TSOFT2), posts its
// command to the bar's window, or, for a drop-down button whose data is a
// popup menu, tracks that menu above the bar (WM_INITMENUPOPUP carries the
// button's command in the low word of its long parameter). Keys that a window
// takes over through SHCMBM_OVERRIDEKEY (the Back key VK_TBACK) reach it as
// WM_HOTKEY (id = the key, long parameter = modifiers | MOD_KEYUP on release, key).
#pragma once

#include "platform/core/windef.h"
#include "platform/shell/toolbar.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#define SHCMBF_EMPTYBAR 0x0001u
#define SHCMBF_HIDDEN 0x0002u
#define SHCMBF_HIDESIPBUTTON 0x0004u
#define SHCMBF_COLORBK 0x0008u
// nToolBarId names a menu resource: each of its entries is a button, its popups drop-downs.
#define SHCMBF_HMENU 0x0010u

#define SHCMBM_SETSUBMENU (WM_USER + 400)
#define SHCMBM_GETSUBMENU (WM_USER + 401)
#define SHCMBM_GETMENU (WM_USER + 402)
#define SHCMBM_OVERRIDEKEY (WM_USER + 403)
#define SHCMBM_SETBKCOLOR (WM_USER + 406)

// SHCMBM_OVERRIDEKEY: wParam the key; lParam MAKELPARAM(which flags change, their values).
#define SHMBOF_NODEFAULT 0x00000001u
#define SHMBOF_NOTIFY 0x00000002u

struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;
    COLORREF clrBk;
};
using PSHMENUBARINFO = SHMENUBARINFO*;

// cbSize is sizeof(SHMENUBARINFO), or 36, the size of the record on the device.
// Fails (FALSE, last error set) for a parent that is no window or a template
// that the layer's tables do not hold.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);

// What the shell does for a window's Back key when the window leaves it alone:
// SHSendBackToFocusWindow hands the key's message to the window with the
// focus (an edit box deletes a character); SHNavigateBack asks the shell for
// the previous program.
void SHSendBackToFocusWindow(UINT message, WPARAM wparam, LPARAM lparam);
void SHNavigateBack();

namespace platform {

// Menu-bar resources are the layer's own tables, as menus are
// (platform::register_menu_resource): a template lists the bar's buttons, and
// a drop-down button names its popup by position in the menu resource of the
// same id. A null module stands for the running program.
struct MenuBarButton {
    int image { I_IMAGENONE };
    UINT command { 0 };
    BYTE state { TBSTATE_ENABLED };
    BYTE style { TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE };
    std::u16string text;
    int popup { -1 };
};
using MenuBarTemplate = std::vector<MenuBarButton>;

void register_menu_bar_resource(HINSTANCE module, UINT id, MenuBarTemplate buttons);
// The shell's resource library "tapres.dll" (template 18100: the Smartphone's
// two soft keys, 18201 on the left and 18200 on the right).
HMODULE shell_resource_module();

enum class MenuBarLook { ToolBar, SoftKeys, Smartphone };

// A bar as it is now, for tests and diagnostics.
struct MenuBarState {
    MenuBarLook look { MenuBarLook::ToolBar };
    struct Button {
        int command { 0 };
        std::u16string text;
        BYTE state { 0 };
        BYTE style { 0 };
        HMENU popup { nullptr };
        RECT rect {}; // screen coordinates; empty for a hidden button
    };
    std::vector<Button> buttons;
    bool input_panel_button { false };
    RECT input_panel_rect {};
};

// The bar last made for the window (or for the top-level window it is in), null when none.
HWND menu_bar_of(HWND hwnd);
std::optional<MenuBarState> menu_bar_state(HWND bar);

// What SHNavigateBack does besides counting the request; the default does nothing more.
void set_navigate_back_handler(std::function<void()> handler);
int navigate_back_requests();

}
