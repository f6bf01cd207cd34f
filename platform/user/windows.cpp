/*
 * Implements the window calls that programs use, from classes and creation through styles,
 * stacking, geometry and text to the default message handling. The records live in the shared
 * WindowTree under its one lock. The usual path is to change or copy state under the lock,
 * collecting threads to wake and desktop parts to repaint, then to release it before waking,
 * painting and sending messages, because window procedures call back into these same functions. A
 * message may destroy the window, so a record pointer must not be kept across one; the handle is
 * looked up again.
 */
#include "platform/user/windows.h"

#include "platform/core/errors.h"
#include "platform/core/wtext.h"
#include "platform/user/WindowTree.h"
#include "platform/user/input.h"
#include "platform/user/DrawingSeam.h"
#include "platform/user/NonClient.h"
#include "platform/user/caret.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/layer.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"

#include <unistd.h>

using namespace platform;

namespace {

WindowTree& tree() { return WindowTree::instance(); }

// Runs fn on the window record under the tree lock; false (last error set) when there is none.
template<class Fn>
bool with_window(HWND hwnd, Fn fn)
{
    std::lock_guard guard(tree().lock());
    Window* w = tree().find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // fn runs with the lock held, so it should only read or change records and copy values out,
    // and leave messages to the caller. The true result means just that the window existed, even
    // if fn returned early.
    fn(*w);
    return true;
}

// A small integer passed in place of a string pointer must not be read as an address, so it yields
// empty text, as null does.
std::u16string text_of(LPCWSTR s) { return s && !IS_INTRESOURCE(s) ? std::u16string(s) : std::u16string(); }

int copy_out(const std::u16string& text, LPWSTR buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    // One place is kept for the terminator: "hello" with a capacity of 4 stores "hel" plus the
    // zero and returns 3.
    size_t n = std::min<size_t>(text.size(), static_cast<size_t>(capacity - 1));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

// Client origin in the parent's client coordinates (screen for top-level windows), as WM_MOVE reports it.
POINT client_origin_in_parent(const Window& w)
{
    Insets i = w.insets();
    return { w.rect.left + i.left, w.rect.top + i.top };
}

void send_size_and_move(HWND hwnd, bool sized, bool moved)
{
    int cw = 0, ch = 0;
    POINT origin {};
    // The geometry is read once for both messages, so if a WM_SIZE handler moves the window, the
    // WM_MOVE sent here still carries the earlier origin.
    if (!with_window(hwnd, [&](Window& w) {
            cw = w.client_width();
            ch = w.client_height();
            origin = client_origin_in_parent(w);
        }))
        return;
    if (sized)
        send_message(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(cw), static_cast<WORD>(ch)), INFINITE,
            nullptr);
    if (moved)
        send_message(hwnd, WM_MOVE, 0, point_lparam(origin.x, origin.y), INFINITE, nullptr);
}

// The whole window and everything in it paints again.
void invalidate_tree_locked(HWND hwnd, std::vector<DWORD>& wake)
{
    tree().walk_from(hwnd, [&](Window& w) {
        if (w.has_non_client())
            w.frame_dirty = true;
        tree().invalidate(w, nullptr, true, false, wake);
    });
}

// Goes from the parent down. The child list is read after the parent's handler has run, so
// children which that handler destroyed are not visited, and it is copied because further handlers
// may change it.
void send_destroy(HWND hwnd)
{
    call_window(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> kids;
    with_window(hwnd, [&](Window& w) { kids = w.children; });
    for (HWND c : kids)
        send_destroy(c);
}

// Goes from the children up, the reverse of send_destroy, so a window's record is still there
// while its children receive their last message. The handle is valid during WM_NCDESTROY and gone
// after it.
void send_nc_destroy(HWND hwnd)
{
    std::vector<HWND> kids;
    DWORD thread = 0;
    if (!with_window(hwnd, [&](Window& w) {
            kids = w.children;
            thread = w.thread_id;
        }))
        return;
    for (HWND c : kids)
        send_nc_destroy(c);
    forget_window_timers(hwnd, thread);
    forget_window_hot_keys(hwnd);
    forget_non_client_press(hwnd);
    forget_caret_of(hwnd);
    call_window(hwnd, WM_NCDESTROY, 0, 0);
    HRGN region = nullptr;
    {
        std::lock_guard guard(tree().lock());
        // The region is read only now because the WM_NCDESTROY handler could still have changed
        // it, and before the removal because the record may go with it. The handle is then deleted
        // without the lock.
        if (Window* w = tree().find(hwnd))
            region = w->region_handle;
        tree().remove(hwnd);
    }
    if (region && drawing_seam().delete_region)
        drawing_seam().delete_region(region);
}

// A null name matches every class. A small integer is compared as an atom, and a real string is
// compared without regard to case.
bool class_matches(const Window& w, LPCWSTR class_name)
{
    if (!class_name)
        return true;
    if (IS_INTRESOURCE(class_name))
        return w.cls->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(class_name));
    return same_class_name(w.cls->name, class_name);
}

}

namespace platform {

void set_hit_through(HWND hwnd, bool through)
{
    with_window(hwnd, [&](Window& w) { w.hit_through = through; });
}

void set_see_through(HWND hwnd, bool through)
{
    with_window(hwnd, [&](Window& w) { w.see_through = through; });
}

void forget_thread_windows(DWORD thread_id)
{
    // Only the records go: no window procedure is called and no message is sent. Handles are
    // collected first because removing records during the walk would change the structure being
    // walked.
    std::lock_guard guard(tree().lock());
    std::vector<HWND> doomed;
    tree().walk([&](Window& w) {
        if (w.thread_id == thread_id)
            doomed.push_back(w.handle);
    });
    // Children first, so no record is left behind under a parent that went.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        tree().remove(*it);
}

// The hiding step of DestroyWindow. It differs from ShowWindow with SW_HIDE in that no
// WM_SHOWWINDOW is sent.
void hide_for_destroy(HWND hwnd)
{
    std::vector<DWORD> wake;
    std::vector<RECT> desktop;
    bool was_active = false;
    {
        std::lock_guard guard(tree().lock());
        Window* w = tree().find(hwnd);
        if (!w)
            return;
        // Visibility and the screen rectangle have to be read before the style bit is cleared.
        // Only a window that was really visible has uncovered something to repaint.
        if (tree().visible(*w)) {
            RECT r = tree().window_screen_rect(*w);
            w->style &= ~WS_VISIBLE;
            tree().expose(r, wake, desktop);
        } else {
            w->style &= ~WS_VISIBLE;
        }
        was_active = tree().active == hwnd;
    }
    wake_threads(wake);
    paint_desktop(desktop);
    // Deactivation comes first; a focus still inside the window goes after it.
    if (was_active)
        activate_other_than(hwnd);
    move_focus_out_of(hwnd);
}

}

ATOM RegisterClassW(const WNDCLASSW* wc)
{
    // The name must be a real, non-empty string. An integer in its place is an atom, which can
    // refer to a class but cannot name a new one.
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->class_extra = std::max(0, wc->cbClsExtra);
    cls->window_extra = std::max(0, wc->cbWndExtra);
    cls->instance = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    if (wc->lpszMenuName) {
        // An integer menu id is only flagged, since copying it as a string would read from a bogus
        // address.
        cls->menu_is_id = IS_INTRESOURCE(wc->lpszMenuName);
        if (!cls->menu_is_id)
            cls->menu_name = wc->lpszMenuName;
    }
    std::lock_guard guard(tree().lock());
    if (!tree().add_class(cls)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    return cls->atom;
}

BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE)
{
    std::lock_guard guard(tree().lock());
    // The class is looked up before the removal so that a missing class and one that still has
    // windows give different errors.
    if (!tree().find_class(class_name)) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (!tree().remove_class(class_name)) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR class_name, LPWNDCLASSW wc)
{
    // Done before the lock is taken, so the built-in classes can be found even if the program has
    // not created a window yet.
    platform::register_system_classes();
    std::lock_guard guard(tree().lock());
    auto cls = tree().find_class(class_name);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // The name and menu strings point into the class record and are not copies, so a caller must
    // not use them once the class is unregistered.
    if (wc) {
        *wc = WNDCLASSW { cls->style, cls->proc, cls->class_extra, cls->window_extra, cls->instance, cls->icon,
            cls->cursor, cls->background, cls->menu_name.empty() ? nullptr : cls->menu_name.c_str(), cls->name.c_str() };
    }
    return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int capacity)
{
    std::u16string name;
    // Remote handles are answered through remote_window_info; the local tree is asked only for the
    // others.
    if (is_remote_window(hwnd)) {
        if (!remote_window_info(hwnd, &name, nullptr, nullptr))
            return 0;
        return copy_out(name, buffer, capacity);
    }
    if (!with_window(hwnd, [&](Window& w) { name = w.cls->name; }))
        return 0;
    return copy_out(name, buffer, capacity);
}

bool platform::same_class_name(std::u16string_view a, std::u16string_view b) { return equal_nocase(a, b); }

bool platform::is_window_of_class(HWND hwnd, std::u16string_view name)
{
    std::u16string own;
    if (is_remote_window(hwnd)) {
        if (!remote_window_info(hwnd, &own, nullptr, nullptr))
            return false;
    } else if (!with_window(hwnd, [&](Window& w) { own = w.cls->name; })) {
        return false;
    }
    return same_class_name(own, name);
}

// Creates the record hidden, then runs WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE, and shows the
// window last. Each step can run program code that destroys the window, hence the IsWindow checks
// before a handle is returned.
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    platform::register_system_classes();
    auto win = std::make_shared<Window>();
    HWND hwnd = nullptr;
    HWND given_parent = parent;
    {
        std::lock_guard guard(tree().lock());
        auto cls = tree().find_class(class_name);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        // The desktop counts as no parent, so a WS_CHILD window asked for on it fails below. The
        // creation messages still carry the parent as the caller gave it.
        if (parent && tree().is_desktop(parent))
            parent = nullptr;
        if (parent && !tree().find(parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (style & WS_CHILD) {
            if (!parent) {
                SetLastError(ERROR_TLW_WITH_WSCHILD);
                return nullptr;
            }
            win->parent = parent;
            // For a child the menu argument carries its id: a value of 101 cast to HMENU becomes
            // the id that GetDlgItem looks for.
            win->id = reinterpret_cast<LONG_PTR>(menu);
        } else if (parent) {
            // Top-level windows are owned by top-level windows.
            win->owner = tree().root(parent);
        }
        if (!(style & WS_CHILD)) {
            RECT wa = work_area();
            // A default x overrides y as well, and a default width overrides the height. With a
            // work area from 0,0 to 1920,1040, both defaults give a window at 0,0 of 1920 by 1040,
            // whatever y and height were. For children the defaults are zero.
            if (x == CW_USEDEFAULT) {
                x = wa.left;
                y = wa.top;
            }
            if (y == CW_USEDEFAULT)
                y = wa.top;
            if (width == CW_USEDEFAULT) {
                width = wa.right - wa.left;
                height = wa.bottom - wa.top;
            }
            if (height == CW_USEDEFAULT)
                height = wa.bottom - wa.top;
        } else {
            if (x == CW_USEDEFAULT)
                x = y = 0;
            if (y == CW_USEDEFAULT)
                y = 0;
            if (width == CW_USEDEFAULT)
                width = height = 0;
            if (height == CW_USEDEFAULT)
                height = 0;
        }
        // Negative sizes become 0, so the right and bottom edges never lie before the left and top
        // ones.
        win->rect = { x, y, x + std::max(0, width), y + std::max(0, height) };
        win->cls = cls;
        win->proc = cls->proc;
        // The visible bit is held back so that ShowWindow at the end sees a real change, sends
        // WM_SHOWWINDOW and invalidates the window. The creation messages still carry the style as
        // requested.
        win->style = style & ~WS_VISIBLE;
        win->ex_style = ex_style;
        win->instance = instance;
        win->thread_id = current_thread_id();
        hwnd = tree().add(win);
    }
    own_queue();

    // The structure takes height before width and y before x. The position and size are the ones
    // left after the defaults were filled in.
    CREATESTRUCTW cs { param, instance, menu, given_parent, height, width, y, x, static_cast<LONG>(style), window_name,
        class_name, ex_style };
    // A refusal here ends with WM_NCDESTROY alone and a direct removal, without WM_DESTROY. A -1
    // from WM_CREATE goes through the full DestroyWindow sequence instead.
    if (!call_window(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        call_window(hwnd, WM_NCDESTROY, 0, 0);
        std::lock_guard guard(tree().lock());
        tree().remove(hwnd);
        return nullptr;
    }
    if (call_window(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // A handler may have destroyed the window and still reported success, so nothing more is sent
    // to a dead handle.
    if (!IsWindow(hwnd))
        return nullptr;
    send_size_and_move(hwnd, true, true);
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    if (!(style & WS_CHILD))
        ensure_remote_endpoint();
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Takes the window down in a fixed order: owned windows, hiding, with activation and focus moved
// away, capture, WM_DESTROY from the top down, then WM_NCDESTROY from the bottom up. Only the
// thread that created the window may call it.
BOOL DestroyWindow(HWND hwnd)
{
    std::vector<HWND> owned;
    {
        std::lock_guard guard(tree().lock());
        Window* w = tree().find(hwnd);
        if (!w || tree().is_desktop(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->thread_id != current_thread_id()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A nested call, for example from a WM_DESTROY handler, finds the mark and reports
        // success, so the sequence neither recurses nor sends its messages twice.
        if (w->destroying)
            return TRUE;
        // The whole subtree is marked, so a handler that destroys a child of this window during
        // the sequence also gets the early return above.
        tree().walk_from(hwnd, [](Window& x) { x.destroying = true; });
        for (HWND t : tree().top_level()) {
            Window* o = tree().find(t);
            // Only directly owned windows of the same thread are gathered; those they own in turn
            // are handled by the recursive call. The list is completed before any call, as each
            // one changes the top-level list.
            if (o && o->owner == hwnd && o->thread_id == w->thread_id)
                owned.push_back(t);
        }
    }
    for (HWND o : owned)
        DestroyWindow(o);
    hide_for_destroy(hwnd);
    bool had_capture = false;
    {
        std::lock_guard guard(tree().lock());
        // Capture held by a child counts too. It is released while the windows still exist, so the
        // holder can still be reached.
        had_capture = tree().capture && tree().is_ancestor(hwnd, tree().capture);
    }
    if (had_capture)
        ReleaseCapture();
    send_destroy(hwnd);
    send_nc_destroy(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    if (is_remote_window(hwnd))
        return TRUE;
    std::lock_guard guard(tree().lock());
    return tree().find(hwnd) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    std::lock_guard guard(tree().lock());
    Window* w = tree().find(hwnd);
    // Climbs one parent at a time and stops at the first window that is not a child, so a popup
    // does not count as a child of its owner. A window is not its own child.
    while (w && w->is_child() && w->parent) {
        if (w->parent == parent)
            return TRUE;
        w = tree().find(w->parent);
    }
    return FALSE;
}

HWND GetDesktopWindow()
{
    std::lock_guard guard(tree().lock());
    return tree().desktop();
}

LONG_PTR GetWindowLongW(HWND hwnd, int index)
{
    LONG_PTR value = 0;
    bool ok = true;
    with_window(hwnd, [&](Window& w) {
        switch (index) {
        case GWL_WNDPROC: value = reinterpret_cast<LONG_PTR>(w.proc); break;
        case GWL_HINSTANCE: value = reinterpret_cast<LONG_PTR>(w.instance); break;
        case GWL_HWNDPARENT: value = reinterpret_cast<LONG_PTR>(w.parent ? w.parent : w.owner); break;
        case GWL_ID: value = w.id; break;
        case GWL_STYLE: value = static_cast<LONG_PTR>(w.style); break;
        case GWL_EXSTYLE: value = static_cast<LONG_PTR>(w.ex_style); break;
        case GWL_USERDATA: value = w.user_data; break;
        default:
            // An offset must leave room for 4 bytes: with window_extra 8, offsets 0 to 4 pass and
            // 5 fails.
            if (index < 0 || index + 4 > w.cls->window_extra) {
                ok = false;
                break;
            }
            // Extra values are stored whole under their exact offset, not as raw bytes. An offset
            // that was never written reads as 0.
            if (auto it = w.extra.find(index); it != w.extra.end())
                value = it->second;
        }
    });
    if (!ok)
        SetLastError(ERROR_INVALID_INDEX);
    return value;
}

LONG_PTR SetWindowLongW(HWND hwnd, int index, LONG_PTR value)
{
    LONG_PTR old = 0;
    bool ok = true;
    // Cleared first because a return of 0 may simply be the old value; the caller can then tell a
    // failure by a last error that is no longer zero.
    SetLastError(ERROR_SUCCESS);
    with_window(hwnd, [&](Window& w) {
        switch (index) {
        case GWL_WNDPROC:
            old = reinterpret_cast<LONG_PTR>(w.proc);
            w.proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWL_HINSTANCE:
            old = reinterpret_cast<LONG_PTR>(w.instance);
            w.instance = reinterpret_cast<HINSTANCE>(value);
            break;
        case GWL_HWNDPARENT:
            old = reinterpret_cast<LONG_PTR>(w.parent ? w.parent : w.owner);
            // Only the owner can be changed here. A window that has a parent keeps it, and
            // SetParent is the call that moves it in the tree.
            if (!w.parent)
                w.owner = reinterpret_cast<HWND>(value);
            break;
        case GWL_ID:
            old = w.id;
            w.id = value;
            break;
        case GWL_STYLE:
            old = static_cast<LONG_PTR>(w.style);
            // Stores the bits and nothing more: no message, repaint or activation follows, unlike
            // ShowWindow and EnableWindow.
            w.style = static_cast<DWORD>(value);
            break;
        case GWL_EXSTYLE:
            old = static_cast<LONG_PTR>(w.ex_style);
            w.ex_style = static_cast<DWORD>(value);
            break;
        case GWL_USERDATA:
            old = w.user_data;
            w.user_data = value;
            break;
        default:
            if (index < 0 || index + 4 > w.cls->window_extra) {
                ok = false;
                break;
            }
            old = w.extra[index];
            w.extra[index] = value;
        }
    });
    if (!ok)
        SetLastError(ERROR_INVALID_INDEX);
    return old;
}

HWND GetParent(HWND hwnd)
{
    if (is_remote_window(hwnd)) {
        HWND owner = nullptr;
        remote_window_info(hwnd, nullptr, nullptr, &owner);
        return owner;
    }
    HWND result = nullptr;
    with_window(hwnd, [&](Window& w) {
        // A child gives its parent and a popup its owner. A plain overlapped window gives null
        // even when it has an owner, which GetWindow with GW_OWNER would return.
        if (w.is_child())
            result = w.parent;
        else if (w.style & WS_POPUP)
            result = w.owner;
    });
    return result;
}

HWND SetParent(HWND hwnd, HWND new_parent)
{
    HWND old = nullptr;
    std::vector<DWORD> wake;
    {
        std::lock_guard guard(tree().lock());
        Window* w = tree().find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (new_parent && tree().is_desktop(new_parent))
            new_parent = nullptr;
        // Refuses a new parent that lies inside the window itself, since that would close a loop
        // which the climbs to the root could never leave.
        if (new_parent && (!tree().find(new_parent) || tree().is_ancestor(hwnd, new_parent))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // A window without a parent reports the desktop, so null is left to mean failure.
        old = w->parent ? w->parent : tree().desktop();
        // The window must leave the old list before its parent changes, because siblings_of picks
        // the list by the current parent. It then enters the new list at the front, the place
        // GW_HWNDFIRST returns.
        std::erase(tree().siblings_of(*w), hwnd);
        w->parent = new_parent;
        auto& sibs = tree().siblings_of(*w);
        sibs.insert(sibs.begin(), hwnd);
        invalidate_tree_locked(hwnd, wake);
    }
    wake_threads(wake);
    return old;
}

HWND GetWindow(HWND hwnd, UINT relation)
{
    HWND result = nullptr;
    with_window(hwnd, [&](Window& w) {
        if (relation == GW_CHILD) {
            result = w.children.empty() ? nullptr : w.children.front();
            return;
        }
        if (relation == GW_OWNER) {
            result = w.owner;
            return;
        }
        // Siblings run from first to last: for A, B, C, the next of B is C, the previous is A, and
        // the next of C is null.
        auto& sibs = tree().siblings_of(w);
        auto it = std::find(sibs.begin(), sibs.end(), hwnd);
        switch (relation) {
        case GW_HWNDFIRST: result = sibs.empty() ? nullptr : sibs.front(); break;
        case GW_HWNDLAST: result = sibs.empty() ? nullptr : sibs.back(); break;
        case GW_HWNDNEXT: result = (it != sibs.end() && it + 1 != sibs.end()) ? *(it + 1) : nullptr; break;
        case GW_HWNDPREV: result = (it != sibs.end() && it != sibs.begin()) ? *(it - 1) : nullptr; break;
        default: SetLastError(ERROR_INVALID_PARAMETER);
        }
    });
    return result;
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    std::lock_guard guard(tree().lock());
    Window* w = tree().find(hwnd);
    if (!w || tree().is_desktop(hwnd))
        return nullptr;
    switch (flags) {
    // Unlike GetParent, this never returns an owner; a window without a parent gives the desktop.
    case GA_PARENT: return w->parent ? w->parent : tree().desktop();
    case GA_ROOT: return tree().root(hwnd);
    case GA_ROOTOWNER: {
        HWND r = tree().root(hwnd);
        // Follows owners up from the root. For a button in a dialog owned by a main window,
        // GA_ROOT gives the dialog and GA_ROOTOWNER the main window.
        for (Window* o = tree().find(r); o && o->owner; o = tree().find(o->owner))
            r = o->owner;
        return r;
    }
    default: return nullptr;
    }
}

HWND GetDlgItem(HWND parent, int id)
{
    HWND result = nullptr;
    with_window(parent, [&](Window& w) {
        // Looks at direct children only, and with duplicate ids the first in sibling order wins.
        // No last error is set when the id is not found.
        for (HWND c : w.children) {
            Window* cw = tree().find(c);
            if (cw && static_cast<int>(cw->id) == id) {
                result = c;
                return;
            }
        }
    });
    return result;
}

int GetDlgCtrlID(HWND hwnd)
{
    int id = 0;
    with_window(hwnd, [&](Window& w) { id = w.is_child() ? static_cast<int>(w.id) : 0; });
    return id;
}

// Sends WM_SHOWWINDOW, flips the visible bit, repaints, and moves activation and focus to match.
// The result is the earlier state of the window's own visible bit, not a sign of success.
BOOL ShowWindow(HWND hwnd, int command)
{
    // The minimizing commands are treated as hiding; every other command shows the window.
    const bool show = !(command == SW_HIDE || command == SW_MINIMIZE || command == SW_SHOWMINIMIZED
        || command == SW_SHOWMINNOACTIVE);
    const bool activating = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE
        || command == SW_MAXIMIZE;
    bool was = false;
    bool top = false;
    bool can_activate = false;
    if (!with_window(hwnd, [&](Window& w) {
            was = (w.style & WS_VISIBLE) != 0;
            top = !w.is_child();
            can_activate = !(w.style & WS_DISABLED) && !(w.ex_style & WS_EX_NOACTIVATE);
        }))
        return FALSE;
    if (was != show) {
        send_message(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0, INFINITE, nullptr);
        std::vector<DWORD> wake;
        std::vector<RECT> desktop;
        {
            std::lock_guard guard(tree().lock());
            // WM_SHOWWINDOW went out before the bit changes, and its handler may have destroyed
            // the window, so the record is looked up again.
            Window* w = tree().find(hwnd);
            if (!w)
                return was;
            if (show) {
                w->style |= WS_VISIBLE;
                invalidate_tree_locked(hwnd, wake);
            } else {
                // Both values depend on the window as it still stands and must be read before the
                // bit is cleared.
                bool seen = tree().visible(*w);
                RECT r = tree().window_screen_rect(*w);
                w->style &= ~WS_VISIBLE;
                if (seen)
                    tree().expose(r, wake, desktop);
            }
        }
        wake_threads(wake);
        paint_desktop(desktop);
        if (!show) {
            bool active = false;
            {
                std::lock_guard guard(tree().lock());
                active = tree().active == hwnd;
            }
            // Activation moves first, then a focus still left inside the hidden window, the same
            // order as in hide_for_destroy.
            if (active)
                activate_other_than(hwnd);
            move_focus_out_of(hwnd);
        }
    }
    // Outside the change check on purpose of the command: SW_SHOW on a window already visible
    // still activates it. Disabled, WS_EX_NOACTIVATE and child windows are passed over.
    if (show && top && activating && can_activate)
        activate(hwnd, WA_ACTIVE);
    return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    bool v = false;
    with_window(hwnd, [&](Window& w) { v = tree().visible(w); });
    return v ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    bool was_disabled = false;
    bool changed = false;
    if (!with_window(hwnd, [&](Window& w) {
            was_disabled = (w.style & WS_DISABLED) != 0;
            // Compares opposites: a disabled window (true) being enabled (true) is a change, and
            // so is an enabled one (false) being disabled (false).
            changed = was_disabled == static_cast<bool>(enable);
            if (enable)
                w.style &= ~WS_DISABLED;
            else
                w.style |= WS_DISABLED;
        }))
        return FALSE;
    if (changed && !enable) {
        HWND focus = nullptr;
        {
            std::lock_guard guard(tree().lock());
            // Focus on a child of the window counts too, as it could otherwise keep receiving keys
            // under a disabled parent. It is dropped before WM_ENABLE goes out.
            if (tree().focus && tree().is_ancestor(hwnd, tree().focus))
                focus = tree().focus;
        }
        if (focus)
            SetFocus(nullptr);
    }
    if (changed)
        send_message(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0, INFINITE, nullptr);
    // Tells whether the window was disabled before the call, so FALSE is the normal result for a
    // window that was enabled.
    return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    bool enabled = false;
    with_window(hwnd, [&](Window& w) { enabled = !(w.style & WS_DISABLED); });
    return enabled ? TRUE : FALSE;
}

// Applies position, size and stacking in one step under the lock, then sends the messages, shows
// or hides, and activates. Without SWP_NOACTIVATE, even a call that changes nothing activates a
// visible, enabled top-level window.
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags)
{
    bool moved = false, sized = false, top = false, enabled = false;
    std::vector<DWORD> wake;
    std::vector<RECT> desktop;
    {
        std::lock_guard guard(tree().lock());
        Window* w = tree().find(hwnd);
        if (!w || tree().is_desktop(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        top = !w->is_child();
        enabled = !(w->style & WS_DISABLED) && !(w->ex_style & WS_EX_NOACTIVATE);
        // Taken before anything changes, since this is the area that must be repainted where the
        // window used to be.
        RECT old_screen = tree().window_screen_rect(*w);
        RECT r = w->rect;
        // The move shifts the whole rectangle, and the size is then measured from the new corner.
        // A window at 10,10 to 110,60 moved to 30,40 with size 200 by 100 passes through 30,40 to
        // 130,90 and ends at 30,40 to 230,140.
        if (!(flags & SWP_NOMOVE))
            r = rect_offset(r, x - r.left, y - r.top);
        if (!(flags & SWP_NOSIZE)) {
            r.right = r.left + std::max(0, width);
            r.bottom = r.top + std::max(0, height);
        }
        moved = r.left != w->rect.left || r.top != w->rect.top;
        sized = (r.right - r.left) != w->width() || (r.bottom - r.top) != w->height();
        bool restacked = false;
        if (!(flags & SWP_NOZORDER)) {
            // A copy of the order, not a reference, so the comparison below can tell a real
            // restacking from a request that left the order as it was.
            auto before = tree().siblings_of(*w);
            // HWND_TOPMOST raises just as HWND_TOP does, and HWND_NOTOPMOST leaves the order
            // alone.
            if (insert_after == HWND_TOP || insert_after == HWND_TOPMOST)
                tree().raise(hwnd);
            else if (insert_after == HWND_BOTTOM)
                tree().lower(hwnd);
            else if (insert_after != HWND_NOTOPMOST)
                tree().place_after(hwnd, insert_after);
            restacked = before != tree().siblings_of(*w);
        }
        w->rect = r;
        if ((moved || sized || restacked) && !(flags & SWP_NOREDRAW) && tree().visible(*w)) {
            tree().expose(old_screen, wake, desktop);
            invalidate_tree_locked(hwnd, wake);
        }
    }
    wake_threads(wake);
    paint_desktop(desktop);
    if (sized || moved)
        send_size_and_move(hwnd, sized, moved);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    // Visibility is asked afresh because the flags and handlers above may have changed it; a
    // window destroyed meanwhile reads as not visible.
    if (!(flags & SWP_NOACTIVATE) && top && enabled && IsWindowVisible(hwnd))
        activate(hwnd, WA_ACTIVE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

// SWP_NOACTIVATE is not passed, so a visible, enabled top-level window is activated as well as
// raised.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    return with_window(hwnd, [&](Window& w) {
        if (rect)
            *rect = tree().window_screen_rect(w);
    });
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    return with_window(hwnd, [&](Window& w) {
        if (!rect)
            return;
        RECT screen = tree().client_screen_rect(w);
        *rect = { 0, 0, screen.right - screen.left, screen.bottom - screen.top };
    });
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    return with_window(hwnd, [&](Window& w) {
        if (!point)
            return;
        POINT o = tree().client_screen_origin(w);
        point->x += o.x;
        point->y += o.y;
    });
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    return with_window(hwnd, [&](Window& w) {
        if (!point)
            return;
        POINT o = tree().client_screen_origin(w);
        point->x -= o.x;
        point->y -= o.y;
    });
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT a { 0, 0 }, b { 0, 0 };
    {
        std::lock_guard guard(tree().lock());
        if (from) {
            Window* w = tree().find(from);
            if (!w) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
            a = tree().client_screen_origin(*w);
        }
        if (to) {
            Window* w = tree().find(to);
            if (!w) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
            b = tree().client_screen_origin(*w);
        }
    }
    // A null window stands for the screen, with origin 0,0. From an origin of 100,50 to one of
    // 30,20 the shift is 70,30, so the point 5,5 becomes 75,35.
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Packs the horizontal shift in the low word and the vertical one in the high word. Two
    // windows with the same origin also give 0, so that value alone does not prove a failure.
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD)
{
    if (!rect)
        return FALSE;
    // Grows a wanted client rectangle to the window rectangle around it. Only the style decides
    // the insets; the menu flag and extended style are ignored.
    Insets i = non_client_insets(style);
    rect->left -= i.left;
    rect->top -= i.top;
    rect->right += i.right;
    rect->bottom += i.bottom;
    return TRUE;
}

HWND WindowFromPoint(POINT point)
{
    std::lock_guard guard(tree().lock());
    return tree().hit_test(point);
}

HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    HWND result = nullptr;
    with_window(parent, [&](Window& w) {
        // The point is in the parent's client coordinates. Outside that area the answer is null;
        // inside it, but on no child, the answer is the parent itself.
        if (point.x < 0 || point.y < 0 || point.x >= w.client_width() || point.y >= w.client_height())
            return;
        HWND c = tree().child_at(w, point, false, false);
        result = c ? c : parent;
    });
    return result;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw)
{
    const DrawingSeam& seam = drawing_seam();
    std::vector<RECT> rects;
    // The rectangles are fetched before the window is touched, so a region that cannot be read
    // leaves the old shape in place and stays with the caller.
    if (region && (!seam.region_rects || !seam.region_rects(region, rects)))
        return 0;
    HRGN old = nullptr;
    RECT before {};
    std::vector<DWORD> wake;
    std::vector<RECT> desktop_parts;
    {
        std::lock_guard guard(tree().lock());
        Window* w = tree().find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        old = w->region_handle;
        // From here the window owns the handle: it is deleted when another replaces it or when the
        // window is destroyed, so the caller must not delete it after success. A null region
        // removes the shape.
        w->region_handle = region;
        w->has_region = region != nullptr;
        w->region = std::move(rects);
        before = tree().window_screen_rect(*w);
        if (redraw && tree().visible(*w))
            tree().expose(before, wake, desktop_parts);
    }
    // Setting the same handle again must not delete the region that the window has just taken.
    if (old && old != region && seam.delete_region)
        seam.delete_region(old);
    wake_threads(wake);
    paint_desktop(desktop_parts);
    return 1;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int capacity)
{
    // Emptied first so that a call which fails still leaves a valid, empty string.
    if (buffer && capacity > 0)
        buffer[0] = 0;
    std::u16string text;
    if (is_remote_window(hwnd)) {
        remote_window_info(hwnd, nullptr, &text, nullptr);
        return copy_out(text, buffer, capacity);
    }
    bool own = false;
    if (!with_window(hwnd, [&](Window& w) {
            own = w.thread_id == current_thread_id();
            text = w.text;
        }))
        return 0;
    // The window's own thread asks the window; other threads read the stored title, without waiting.
    if (own)
        return static_cast<int>(call_window(hwnd, WM_GETTEXT, static_cast<WPARAM>(std::max(capacity, 0)),
            reinterpret_cast<LPARAM>(buffer)));
    return copy_out(text, buffer, capacity);
}

// Counts characters without the terminator, so a buffer for GetWindowTextW needs one more.
int GetWindowTextLengthW(HWND hwnd)
{
    std::u16string text;
    bool own = false;
    if (is_remote_window(hwnd)) {
        remote_window_info(hwnd, nullptr, &text, nullptr);
        return static_cast<int>(text.size());
    }
    if (!with_window(hwnd, [&](Window& w) {
            own = w.thread_id == current_thread_id();
            text = w.text;
        }))
        return 0;
    if (own)
        return static_cast<int>(call_window(hwnd, WM_GETTEXTLENGTH, 0, 0));
    return static_cast<int>(text.size());
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The window's own procedure decides what to do with the text; DefWindowProcW is what stores
    // it as the title.
    return send_message(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), INFINITE, nullptr) ? TRUE : FALSE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lparam)
{
    if (!proc)
        return FALSE;
    std::vector<HWND> list;
    {
        std::lock_guard guard(tree().lock());
        // Works on a copy of the list, so the callback runs without the lock and may create or
        // destroy windows. Handles that died meanwhile are skipped, and a callback returning false
        // ends the run with FALSE.
        list = tree().top_level();
    }
    append_remote_top_level_windows(list);
    for (HWND h : list) {
        if (!IsWindow(h))
            continue;
        if (!proc(h, lparam))
            return FALSE;
    }
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam)
{
    if (!proc)
        return FALSE;
    std::vector<HWND> list;
    {
        std::lock_guard guard(tree().lock());
        if (!tree().find(parent))
            return FALSE;
        // The walk covers all descendants, not just direct children, and includes the starting
        // window, which is filtered out.
        tree().walk_from(parent, [&](Window& w) {
            if (w.handle != parent)
                list.push_back(w.handle);
        });
    }
    for (HWND h : list) {
        if (!IsWindow(h))
            continue;
        if (!proc(h, lparam))
            return FALSE;
    }
    return TRUE;
}

HWND FindWindowW(LPCWSTR class_name, LPCWSTR window_name)
{
    {
        std::lock_guard guard(tree().lock());
        // Local windows are tried first, in top-level order, and the lock is released before the
        // remote ones are queried.
        for (HWND h : tree().top_level()) {
            Window* w = tree().find(h);
            if (w && class_matches(*w, class_name) && (!window_name || equal_nocase(w->text, window_name)))
                return h;
        }
    }
    // Remote windows are matched by class name as text, so an integer atom has nothing to be
    // compared with.
    if (class_name && IS_INTRESOURCE(class_name))
        return nullptr;
    std::vector<HWND> remote;
    append_remote_top_level_windows(remote);
    for (HWND h : remote) {
        std::u16string cls, title;
        if (!remote_window_info(h, &cls, &title, nullptr))
            continue;
        if ((!class_name || same_class_name(cls, class_name)) && (!window_name || equal_nocase(title, window_name)))
            return h;
    }
    return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD process_id)
{
    DWORD thread = 0;
    if (!with_window(hwnd, [&](Window& w) { thread = w.thread_id; }))
        return 0;
    if (process_id)
        *process_id = static_cast<DWORD>(getpid());
    return thread;
}

// Offers the message to the painting defaults, then to the non-client defaults, and handles it
// here only if neither claimed it. Messages without a case return 0.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    bool handled = false;
    LRESULT painted = default_paint_message(hwnd, message, wparam, lparam, handled);
    if (handled)
        return painted;
    LRESULT non_client = default_non_client_message(hwnd, message, wparam, lparam, handled);
    if (handled)
        return non_client;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        std::u16string text = cs ? text_of(cs->lpszName) : std::u16string();
        with_window(hwnd, [&](Window& w) { w.text = text; });
        // CreateWindowExW gives up on a zero result, so a procedure that handles WM_NCCREATE
        // itself must also return nonzero or pass it on to here.
        return TRUE;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETTEXT: {
        std::u16string text = text_of(reinterpret_cast<LPCWSTR>(lparam));
        return with_window(hwnd, [&](Window& w) { w.text = text; }) ? TRUE : FALSE;
    }
    case WM_GETTEXT: {
        std::u16string text;
        with_window(hwnd, [&](Window& w) { text = w.text; });
        // wparam is the buffer size including the terminator, and the result is the number of
        // characters copied without it.
        return copy_out(text, reinterpret_cast<LPWSTR>(lparam), static_cast<int>(wparam));
    }
    case WM_GETTEXTLENGTH: {
        size_t n = 0;
        with_window(hwnd, [&](Window& w) { n = w.text.size(); });
        return static_cast<LRESULT>(n);
    }
    case WM_ACTIVATE:
        if (LOWORD(wparam) != WA_INACTIVE) {
            bool inside = false;
            {
                std::lock_guard guard(tree().lock());
                // Focus already inside the window is left where it is, so activating a dialog does
                // not take the focus away from the field that has it.
                inside = tree().focus && tree().is_ancestor(hwnd, tree().focus);
            }
            if (!inside)
                SetFocus(hwnd);
        }
        return 0;
    case WM_SETREDRAW:
        // Off: nothing is invalidated; on again: the owner invalidates what changed.
        with_window(hwnd, [&](Window& w) { w.no_redraw = wparam == FALSE; });
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_MOUSEACTIVATE: return 1;
    default: return 0;
    }
}
