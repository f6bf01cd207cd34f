/*
 * Works out where a window's border, caption, close box and scroll bars lie, and uses that one
 * layout for hit testing, painting and presses, so that what is drawn and what reacts agree. A
 * button-down on the caption, the close box or a bar records a press for the window and takes the
 * capture. The pointer and timer messages that follow go through non_client_press_consumes, which
 * moves the window, tracks the close box or drives the bar, and drops the press when the stylus
 * comes up. Window data is read under the tree lock, presses under a lock of their own.
 */
#include "platform/user/NonClient.h"

#include "platform/user/ControlsSeam.h"
#include "platform/user/DrawingSeam.h"
#include "platform/user/WindowTree.h"
#include "platform/user/input.h"
#include "platform/user/layer.h"
#include "platform/user/messages.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/timers.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

namespace {

WindowTree& tree() { return WindowTree::instance(); }

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a window with
// a plain border has no caption.
bool has_caption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

int border_of(DWORD style) { return (style & (WS_BORDER | WS_DLGFRAME)) ? 1 : 0; }

// Null until a seam is installed, then the most recently installed one.
std::atomic<const ControlsSeam*> g_controls { nullptr };

bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Reads the window's live fields, so a caller that found the window in the tree keeps the tree
// lock until this returns. The pressed parts and the active flag are not set here;
// non_client_layout adds them.
void fill_layout(const Window& w, NonClientLayout& out)
{
    const Insets i = w.insets();
    const int b = border_of(w.style);
    out.size = { w.width(), w.height() };
    out.border = b;
    out.caption = has_caption(w.style);
    if (out.caption) {
        out.caption_rect = { b, b, w.width() - b, i.top };
        const int k = screen_scale();
        const int h = out.caption_rect.bottom - out.caption_rect.top;
        out.close_box = (w.style & WS_SYSMENU) != 0;
        if (out.close_box) {
            // The box is a square with a margin of two scaled pixels inside the caption. At scale
            // 1, a window 100 wide with a border of 1 and a caption 18 high has a caption from
            // (1,1) to (99,19), a side of 14 and a box from (83,3) to (97,17).
            const int side = h - 4 * k;
            out.close_rect = { out.caption_rect.right - 2 * k - side, out.caption_rect.top + 2 * k,
                out.caption_rect.right - 2 * k, out.caption_rect.top + 2 * k + side };
        }
    }
    out.title = w.text;
    out.vbar = (w.style & WS_VSCROLL) != 0;
    out.hbar = (w.style & WS_HSCROLL) != 0;
    out.vscroll = w.vscroll;
    out.hscroll = w.hscroll;
    const int right = w.width() - b, bottom = w.height() - b;
    // With both bars present each stops short of the other, which leaves the corner square that
    // neither covers.
    if (out.vbar)
        out.vgeometry = scroll_geometry({ right - GetSystemMetrics(SM_CXVSCROLL), i.top, right,
                                            out.hbar ? bottom - GetSystemMetrics(SM_CYHSCROLL) : bottom },
            true, w.vscroll);
    if (out.hbar)
        out.hgeometry = scroll_geometry({ b, bottom - GetSystemMetrics(SM_CYHSCROLL),
                                            out.vbar ? right - GetSystemMetrics(SM_CXVSCROLL) : right, bottom },
            false, w.hscroll);
    if (out.vbar && out.hbar)
        out.corner = { out.vgeometry.bar.left, out.hgeometry.bar.top, right, bottom };
}

// A press that started in the non-client area.
struct Press {
    int hit { HTNOWHERE };
    ScrollPress scroll;
    POINT start {};   // screen
    RECT start_rect {}; // the window's rectangle in its parent's coordinates
    // Whether the stylus is on the close box at this moment; it starts true because the press
    // began there.
    bool over { true };
};

std::mutex& press_lock()
{
    static std::mutex lock;
    return lock;
}

// Guarded by press_lock(), one press per window. The map is allocated once and not destroyed at
// exit.
std::map<HWND, std::shared_ptr<Press>>& presses()
{
    static auto* map = new std::map<HWND, std::shared_ptr<Press>>;
    return *map;
}

// Hands out a shared pointer, so a press in use outlives its removal from the map and the lock
// need not be held while it is worked on.
std::shared_ptr<Press> press_of(HWND hwnd)
{
    std::lock_guard guard(press_lock());
    auto it = presses().find(hwnd);
    return it == presses().end() ? nullptr : it->second;
}

void forget_press(HWND hwnd)
{
    std::lock_guard guard(press_lock());
    presses().erase(hwnd);
}

// Screen point to window coordinates.
bool window_point(HWND hwnd, POINT screen, POINT& out, NonClientLayout* layout = nullptr)
{
    std::lock_guard guard(tree().lock());
    Window* w = tree().find(hwnd);
    if (!w)
        return false;
    RECT r = tree().window_screen_rect(*w);
    out = { screen.x - r.left, screen.y - r.top };
    // The layout is copied out under the lock; callers go on with this snapshot after the lock is
    // released.
    if (layout)
        fill_layout(*w, *layout);
    return true;
}

ScrollState* bar_state(Window& w, int hit) { return hit == HTVSCROLL ? &w.vscroll : &w.hscroll; }

}

void forget_non_client_press(HWND hwnd) { forget_press(hwnd); }

void install_controls_seam(const ControlsSeam& seam)
{
    static std::mutex lock;
    // Every installed seam is kept, because controls_seam() hands out references without a lock
    // and an earlier one may still be in use.
    static auto* installed = new std::vector<std::unique_ptr<ControlsSeam>>;
    std::lock_guard guard(lock);
    installed->push_back(std::make_unique<ControlsSeam>(seam));
    g_controls.store(installed->back().get());
}

const ControlsSeam& controls_seam()
{
    // Before any install, callers get this default seam rather than a null reference.
    static const ControlsSeam none;
    const ControlsSeam* s = g_controls.load();
    return s ? *s : none;
}

int caption_height() { return GetSystemMetrics(SM_CYCAPTION); }

Insets non_client_insets(DWORD style)
{
    Insets i;
    const int b = border_of(style);
    i.left = i.top = i.right = i.bottom = b;
    if (has_caption(style))
        i.top += caption_height();
    if (style & WS_VSCROLL)
        i.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        i.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return i;
}

bool non_client_layout(HWND hwnd, NonClientLayout& out)
{
    {
        std::lock_guard guard(tree().lock());
        Window* w = tree().find(hwnd);
        if (!w)
            return false;
        fill_layout(*w, out);
        // A child window with a caption counts as active when the top-level window above it is.
        out.active = tree().active == tree().root(hwnd);
    }
    // The tree lock is already released here, so the two locks are not nested. A close box shows
    // as pressed only while the stylus is over it.
    if (auto p = press_of(hwnd)) {
        out.close_pressed = p->hit == HTCLOSE && p->over;
        if (p->hit == HTVSCROLL)
            out.vpressed = p->scroll.shown_pressed();
        if (p->hit == HTHSCROLL)
            out.hpressed = p->scroll.shown_pressed();
    }
    return true;
}

// Needs the window to stay put during the call; WM_NCHITTEST holds the tree lock around it. The
// client area is tested first, and the close box before the caption because it lies inside the
// caption's rectangle. What no part claims counts as border.
int non_client_hit(const Window& w, POINT p)
{
    if (p.x < 0 || p.y < 0 || p.x >= w.width() || p.y >= w.height())
        return HTNOWHERE;
    NonClientLayout l;
    fill_layout(w, l);
    const Insets i = w.insets();
    if (p.x >= i.left && p.y >= i.top && p.x < w.width() - i.right && p.y < w.height() - i.bottom)
        return HTCLIENT;
    if (l.close_box && inside(l.close_rect, p))
        return HTCLOSE;
    if (l.caption && inside(l.caption_rect, p))
        return HTCAPTION;
    if (l.vbar && inside(l.vgeometry.bar, p))
        return HTVSCROLL;
    if (l.hbar && inside(l.hgeometry.bar, p))
        return HTHSCROLL;
    return HTBORDER;
}

void paint_non_client_now(HWND hwnd) { call_window(hwnd, WM_NCPAINT, 1, 0); }

void paint_non_client(HWND hwnd)
{
    NonClientLayout layout;
    if (!non_client_layout(hwnd, layout))
        return;
    if (!layout.border && !layout.caption && !layout.vbar && !layout.hbar)
        return;
    const DrawingSeam& seam = drawing_seam();
    if (!seam.get_dc || !seam.release_dc)
        return;
    HDC dc = seam.get_dc(hwnd, true, nullptr);
    if (!dc)
        return;
    // Without a painter from the controls only the frame is drawn; a caption or bar then keeps its
    // space but has no look.
    if (auto paint = controls_seam().paint_non_client)
        paint(dc, layout);
    else if (seam.frame_rect && layout.border)
        seam.frame_rect(dc, { 0, 0, layout.size.cx, layout.size.cy }, GetSysColor(COLOR_WINDOWFRAME));
    seam.release_dc(hwnd, dc);
}

LRESULT default_non_client_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool& handled)
{
    handled = true;
    switch (message) {
    case WM_NCPAINT: paint_non_client(hwnd); return 0;
    case WM_NCHITTEST: {
        POINT screen { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        std::lock_guard guard(tree().lock());
        Window* w = tree().find(hwnd);
        if (!w)
            return HTNOWHERE;
        RECT r = tree().window_screen_rect(*w);
        return non_client_hit(*w, { screen.x - r.left, screen.y - r.top });
    }
    case WM_NCLBUTTONDOWN: {
        const int hit = static_cast<int>(wparam);
        POINT screen { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        auto press = std::make_shared<Press>();
        press->hit = hit;
        press->start = screen;
        POINT wp {};
        NonClientLayout layout;
        if (!window_point(hwnd, screen, wp, &layout))
            return 0;
        if (hit == HTVSCROLL || hit == HTHSCROLL) {
            const bool vertical = hit == HTVSCROLL;
            {
                // The press is recorded before begin() runs, so whatever begin() sets off already
                // finds it. When begin() refuses the press, the record is taken out again and no
                // capture is taken.
                std::lock_guard guard(press_lock());
                presses()[hwnd] = press;
            }
            if (!press->scroll.begin(hwnd, hwnd, vertical ? WM_VSCROLL : WM_HSCROLL, nullptr,
                    vertical ? layout.vgeometry : layout.hgeometry, vertical ? layout.vscroll : layout.hscroll, wp)) {
                forget_press(hwnd);
                return 0;
            }
        } else if (hit == HTCAPTION || hit == HTCLOSE) {
            {
                std::lock_guard guard(tree().lock());
                Window* w = tree().find(hwnd);
                if (!w)
                    return 0;
                // The rectangle at the start of the press is kept as the base of the drag; every
                // later move is measured from it.
                press->start_rect = w->rect;
            }
            std::lock_guard guard(press_lock());
            presses()[hwnd] = press;
        } else {
            return 0;
        }
        // The capture brings later moves and the release to this window even when the stylus
        // leaves it, and the press is looked up by the message's window.
        SetCapture(hwnd);
        paint_non_client(hwnd);
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits are masked off before comparing, so 0xF063 closes as 0xF060 does.
        if ((wparam & 0xFFF0) == SC_CLOSE)
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    default: handled = false; return 0;
    }
}

// True means the message was used up by a press on its window; messages for windows without a
// press come back false.
bool non_client_press_consumes(const MSG& msg)
{
    if (!msg.hwnd)
        return false;
    auto press = press_of(msg.hwnd);
    if (!press)
        return false;
    const HWND hwnd = msg.hwnd;
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    // The stylus may come up before the press took the capture.
    case WM_NCLBUTTONUP: {
        POINT wp {};
        NonClientLayout layout;
        // The window is gone, so its press is dropped and the message is left to the caller.
        if (!window_point(hwnd, msg.pt, wp, &layout)) {
            forget_press(hwnd);
            return false;
        }
        const bool up = msg.message != WM_MOUSEMOVE;
        if (press->hit == HTVSCROLL || press->hit == HTHSCROLL) {
            const bool vertical = press->hit == HTVSCROLL;
            // The bar works on a copy, without the tree lock. Afterwards the window is looked up
            // again and only the tracking fields are written back, so a position or range changed
            // in the meantime is not overwritten.
            ScrollState state = vertical ? layout.vscroll : layout.hscroll;
            press->scroll.move(vertical ? layout.vgeometry : layout.hgeometry, state, wp);
            if (up)
                press->scroll.end(state);
            {
                std::lock_guard guard(tree().lock());
                if (Window* w = tree().find(hwnd)) {
                    ScrollState* s = bar_state(*w, press->hit);
                    s->track = state.track;
                    s->tracking = state.tracking;
                }
            }
        } else if (press->hit == HTCAPTION) {
            // The offset counts from the start of the press, not from the last move, so clamping
            // at a screen edge does not add up. A window at x 20 pressed at 50 and dragged to 80
            // goes to 50.
            const int dx = msg.pt.x - press->start.x, dy = msg.pt.y - press->start.y;
            int x = press->start_rect.left + dx, y = press->start_rect.top + dy;
            // A window dragged by its caption stays wholly on the screen (its top left when it is larger).
            if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) {
                const int w = press->start_rect.right - press->start_rect.left;
                const int h = press->start_rect.bottom - press->start_rect.top;
                // The right edge is limited first and zero wins last: on a screen 240 wide, a
                // window 100 wide asked to go to 160 stops at 140, and one 300 wide stays at 0.
                x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - w));
                y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - h));
            }
            SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (press->hit == HTCLOSE) {
            // Sliding off the box and back on again arms it again; only where the stylus is lifted
            // counts.
            press->over = inside(layout.close_rect, wp);
        }
        if (up) {
            const bool close = press->hit == HTCLOSE && press->over;
            // The press goes before the capture is released, so a capture change that the release
            // brings no longer finds a press.
            forget_press(hwnd);
            if (GetCapture() == hwnd)
                ReleaseCapture();
            paint_non_client(hwnd);
            // Posted rather than sent, so the close runs from the queue after the press is fully
            // wound up.
            if (close)
                PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, point_lparam(msg.pt.x, msg.pt.y));
        } else {
            paint_non_client(hwnd);
        }
        return true;
    }
    case WM_TIMER:
        // Only the repeat timer of a scroll bar press is taken; the window's other timers pass
        // through to normal dispatch.
        if (msg.wParam != ScrollPress::kTimerId || !(press->hit == HTVSCROLL || press->hit == HTHSCROLL))
            return false;
        {
            NonClientLayout layout;
            POINT wp {};
            if (!window_point(hwnd, msg.pt, wp, &layout))
                return true;
            const bool vertical = press->hit == HTVSCROLL;
            press->scroll.repeat(vertical ? layout.vgeometry : layout.hgeometry, vertical ? layout.vscroll : layout.hscroll);
            paint_non_client(hwnd);
        }
        return true;
    // A second button-down during a press is swallowed, so it cannot start another press or reach
    // the window.
    case WM_LBUTTONDOWN: return true;
    default: return false;
    }
}

}
