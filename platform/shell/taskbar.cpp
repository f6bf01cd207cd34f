// The top bar ("tray"), the done button and the window helpers of the shell.
#include "platform/shell/taskbar.h"

#include "platform/core/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/ShellParts.h"
#include "platform/shell/menubar.h"
#include "platform/shell/sip.h"
#include "platform/user/MessageBox.h"
#include "platform/user/ShellHooks.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <map>
#include <mutex>

namespace {

const WCHAR kTray[] = u"tray";
// What the Smartphone caption asks of the top bar: show the active window's title again.
constexpr UINT kRefreshTitle = WM_USER;

// The tray window and what windows asked of it. Both maps are keyed by top-level window: done
// holds the last SHDB_ value, full_screen the SHFS_HIDE bits in force. The lock is not recursive,
// so task_bar, refresh_task_bar and done_button_of must not be called while holding it.
struct ShellState {
    std::mutex lock;
    HWND tray { nullptr };
    std::map<HWND, DWORD> done;
    std::map<HWND, DWORD> full_screen;
};

ShellState& state()
{
    static auto* s = new ShellState;
    return *s;
}

// Goes up to the root because the done and full_screen maps are keyed by root windows.
HWND foreground_root()
{
    HWND fg = GetForegroundWindow();
    return fg ? GetAncestor(fg, GA_ROOT) : nullptr;
}

// In the tray's client coordinates.
RECT button_client_rect()
{
    const int k = platform::screen_scale();
    const int W = GetSystemMetrics(SM_CXSCREEN), H = platform::top_bar_height();
    // Used for painting, hit testing and done_button_rect alike, so they agree. On a 240-pixel
    // screen at scale 1 the button runs from x 208 to 237, with 3 pixels free above and below.
    return { W - 32 * k, 3 * k, W - 3 * k, H - 3 * k };
}

void paint_tray(HWND tray)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(tray, &ps);
    if (dc) {
        const int k = platform::screen_scale();
        RECT client;
        GetClientRect(tray, &client);
        platform::shell_fill(dc, client, GetSysColor(COLOR_ACTIVECAPTION));
        HWND fg = foreground_root();
        // With no foreground window, or the tray itself in front, only the background is drawn.
        if (fg && fg != tray) {
            WCHAR title[128] = {};
            GetWindowTextW(fg, title, 128);
            RECT text = client;
            text.left += 6 * k;
            DWORD button = platform::done_button_of(fg);
            // Ends the title just before the button, so a long one gets its ellipsis there and
            // does not run beneath it.
            if (button)
                text.right = button_client_rect().left - 2 * k;
            platform::draw_shell_text(dc, title, text, GetSysColor(COLOR_CAPTIONTEXT), false, true);
            if (button) {
                RECT b = button_client_rect();
                platform::shell_fill(dc, b, GetSysColor(COLOR_CAPTIONTEXT));
                RECT inside = b;
                InflateRect(&inside, -k, -k);
                // Filling a slightly smaller rectangle over the first leaves a frame k pixels
                // wide.
                platform::shell_fill(dc, inside, GetSysColor(COLOR_ACTIVECAPTION));
                platform::draw_shell_text(dc, button == SHDB_SHOWCANCEL ? u"X" : u"ok", b,
                    GetSysColor(COLOR_CAPTIONTEXT), true, true);
            }
        }
    }
    EndPaint(tray, &ps);
}

LRESULT tray_procedure(HWND tray, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: paint_tray(tray); return 0;
    // Claims the erase is done, since paint_tray fills the whole client area itself; a separate
    // erase would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETTINGCHANGE:
        if (wparam == SETTINGCHANGE_RESET)
            MoveWindow(tray, 0, 0, GetSystemMetrics(SM_CXSCREEN), platform::top_bar_height(), TRUE);
        return 0;
    case WM_LBUTTONUP: {
        HWND fg = foreground_root();
        DWORD button = fg ? platform::done_button_of(fg) : 0;
        RECT b = button_client_rect();
        // The button is drawn, not a window, so the tap is tested against its rectangle. The
        // command is posted, so the tray does not wait for the window to act on it.
        if (button && platform::rect_contains(b, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)))
            PostMessageW(fg, WM_COMMAND, MAKEWPARAM(button == SHDB_SHOWCANCEL ? IDCANCEL : IDOK, 0), 0);
        return 0;
    }
    case kRefreshTitle:
        InvalidateRect(tray, nullptr, FALSE);
        return 0;
    case WM_DESTROY: {
        auto& s = state();
        std::lock_guard guard(s.lock);
        // Clears the handle only if it is still this window's, so a late destroy cannot erase a
        // newer tray.
        if (s.tray == tray)
            s.tray = nullptr;
        return 0;
    }
    default: return DefWindowProcW(tray, message, wparam, lparam);
    }
}

void activated(HWND) { platform::refresh_task_bar(); }

// The caller holds the state's lock. Dropping windows that no longer exist keeps the map from
// growing with each closed window.
void prune_locked(std::map<HWND, DWORD>& m)
{
    std::erase_if(m, [](const auto& e) { return !IsWindow(e.first); });
}

}

namespace platform {

void install_shell_input()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ShellHooks hooks;
        hooks.key = menu_bar_key;
        hooks.activated = activated;
        install_shell_hooks(hooks);
    });
}

// Returns the tray, making it on first use or after it was destroyed. The lock is released before
// the window is created, because creation can run window procedures and the refresh afterwards
// takes the same lock.
HWND task_bar()
{
    install_shell_input();
    {
        auto& s = state();
        std::lock_guard guard(s.lock);
        if (s.tray && IsWindow(s.tray))
            return s.tray;
    }
    platform::register_layer_class(kTray, tray_procedure);
    HWND tray = CreateWindowExW(WS_EX_NOACTIVATE, kTray, kTray, WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
        top_bar_height(), nullptr, nullptr, nullptr, nullptr);
    {
        auto& s = state();
        std::lock_guard guard(s.lock);
        s.tray = tray;
    }
    refresh_task_bar();
    return tray;
}

// Brings the tray in line with the foreground window: hidden if that window asked for it through
// SHFullScreen, shown otherwise, then repainted. It runs on each activation and after each change
// of the maps. It does not create a missing tray.
void refresh_task_bar()
{
    HWND tray = nullptr;
    bool hidden = false;
    {
        auto& s = state();
        std::lock_guard guard(s.lock);
        tray = s.tray;
        HWND fg = foreground_root();
        auto it = fg ? s.full_screen.find(fg) : s.full_screen.end();
        hidden = it != s.full_screen.end() && (it->second & SHFS_HIDETASKBAR);
    }
    if (!tray || !IsWindow(tray))
        return;
    // The right side is true when the tray is hidden now, so ShowWindow runs only on a change.
    // SW_SHOWNA shows the tray without activating it, leaving the foreground window in front.
    if (hidden != !IsWindowVisible(tray))
        ShowWindow(tray, hidden ? SW_HIDE : SW_SHOWNA);
    InvalidateRect(tray, nullptr, FALSE);
}

// Accepts a child window too, by going to its root. A stored SHDB_SHOW or SHDB_SHOWCANCEL takes
// precedence over the window's style; 0 means no button.
DWORD done_button_of(HWND hwnd)
{
    HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    if (!root)
        return 0;
    {
        auto& s = state();
        std::lock_guard guard(s.lock);
        if (auto it = s.done.find(root); it != s.done.end() && it->second != SHDB_HIDE)
            return it->second;
    }
    return (static_cast<DWORD>(GetWindowLongW(root, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN) ? SHDB_SHOW : 0;
}

RECT done_button_rect()
{
    HWND tray = task_bar();
    // A hidden tray gives an empty rectangle even if the window has a button, since there is
    // nothing to tap.
    if (!done_button_of(foreground_root()) || !IsWindowVisible(tray))
        return {};
    RECT b = button_client_rect();
    // A null target means screen coordinates; the rectangle is mapped as its two corner points.
    MapWindowPoints(tray, nullptr, reinterpret_cast<POINT*>(&b), 2);
    return b;
}

}

BOOL SHDoneButton(HWND hwnd, DWORD state_flags)
{
    if (!IsWindow(hwnd) || !(state_flags == SHDB_SHOW || state_flags == SHDB_HIDE || state_flags == SHDB_SHOWCANCEL)) {
        SetLastError(IsWindow(hwnd) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Called before the lock is taken, because task_bar locks the same mutex.
    platform::task_bar();
    {
        auto& s = state();
        std::lock_guard guard(s.lock);
        prune_locked(s.done);
        s.done[GetAncestor(hwnd, GA_ROOT)] = state_flags;
    }
    platform::refresh_task_bar();
    return TRUE;
}

BOOL SHFullScreen(HWND hwnd, DWORD flags)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    platform::task_bar();
    {
        auto& s = state();
        std::lock_guard guard(s.lock);
        prune_locked(s.full_screen);
        // A new entry starts at 0 and later calls change only the bits they name. Show is applied
        // after hide, so a call with both SHFS_HIDETASKBAR and SHFS_SHOWTASKBAR ends with the bar
        // shown.
        DWORD& f = s.full_screen[GetAncestor(hwnd, GA_ROOT)];
        if (flags & SHFS_HIDETASKBAR)
            f |= SHFS_HIDETASKBAR;
        if (flags & SHFS_SHOWTASKBAR)
            f &= ~SHFS_HIDETASKBAR;
        if (flags & SHFS_HIDESIPBUTTON)
            f |= SHFS_HIDESIPBUTTON;
        if (flags & SHFS_SHOWSIPBUTTON)
            f &= ~SHFS_HIDESIPBUTTON;
    }
    platform::refresh_task_bar();
    return TRUE;
}

BOOL SHInitDialog(PSHINITDLGINFO info)
{
    if (!info || !(info->dwMask & SHIDIM_FLAGS) || !IsWindow(info->hDlg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HWND dlg = info->hDlg;
    const DWORD f = info->dwFlags;
    // The done button wins when both button flags are given.
    if (f & SHIDIF_DONEBUTTON)
        SHDoneButton(dlg, SHDB_SHOW);
    else if (f & SHIDIF_CANCELBUTTON)
        SHDoneButton(dlg, SHDB_SHOWCANCEL);
    if (f & SHIDIF_SIPDOWN)
        SipShowIM(SIPF_OFF);
    const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    if (f & (SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) {
        int top = platform::top_bar_height();
        // Full screen still leaves the top bar free: on a 320-pixel screen with a 26-pixel bar the
        // dialog starts at 26 and is 294 high. This branch wins over SHIDIF_SIZEDLG, which uses
        // the work area.
        MoveWindow(dlg, 0, top, W, H - top, TRUE);
    } else if (f & SHIDIF_SIZEDLG) {
        RECT wa = platform::work_area();
        MoveWindow(dlg, wa.left, wa.top, wa.right - wa.left, wa.bottom - wa.top, TRUE);
    }
    if (f & SHIDIF_EMPTYMENU) {
        SHMENUBARINFO mb {};
        mb.cbSize = sizeof(mb);
        mb.hwndParent = dlg;
        mb.dwFlags = SHCMBF_EMPTYBAR;
        SHCreateMenuBar(&mb);
    }
    return TRUE;
}

// Call it from the window's WM_ACTIVATE with the same info each time. Deactivation records the
// panel state and focus; activation restores the panel to fSipUp, which SHHandleWMSettingChange
// keeps current.
BOOL SHHandleWMActivate(HWND hwnd, WPARAM wparam, LPARAM, SHACTIVATEINFO* info, DWORD)
{
    if (!info || !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (LOWORD(wparam) == WA_INACTIVE) {
        info->fActive = 0;
        info->fSipOnDeactivation = platform::input_panel_up() ? 1 : 0;
        HWND focus = GetFocus();
        // A focus outside this window is stored as null, so another window's control is not
        // remembered as its own.
        info->hwndLastFocus = focus && IsChild(hwnd, focus) ? focus : nullptr;
    } else {
        info->fActive = 1;
        // Acts only when the wanted and actual states differ, and leaves a device without a panel
        // alone.
        if (SipStatus() == SIP_STATUS_AVAILABLE && static_cast<bool>(info->fSipUp) != platform::input_panel_up())
            SipShowIM(info->fSipUp ? SIPF_ON : SIPF_OFF);
    }
    platform::refresh_task_bar();
    return TRUE;
}

BOOL SHHandleWMSettingChange(HWND hwnd, WPARAM wparam, LPARAM, SHACTIVATEINFO* info)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (wparam != SPI_SETSIPINFO)
        return TRUE;
    const bool active = GetAncestor(hwnd, GA_ROOT) == GetForegroundWindow();
    // The panel change reaches every top-level window, but only the active one records it, so the
    // others keep the state they want back on activation.
    if (info && active)
        info->fSipUp = platform::input_panel_up() ? 1 : 0;
    SIPINFO sip {};
    sip.cbSize = sizeof(sip);
    const bool child = (static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & WS_CHILD) != 0;
    // Children and inactive windows keep their size, as does everything on a Smartphone, where
    // SipGetInfo fails.
    if (active && !child && SipGetInfo(&sip)) {
        RECT r;
        GetWindowRect(hwnd, &r);
        // Only the bottom edge moves: a window at top 26 with the visible desktop ending at 214
        // becomes 188 high. The lower limit of 0 covers a window that starts below that edge.
        MoveWindow(hwnd, r.left, r.top, r.right - r.left, std::max<LONG>(0, sip.rcVisibleDesktop.bottom - r.top), TRUE);
    }
    return TRUE;
}
