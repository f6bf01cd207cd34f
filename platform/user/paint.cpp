/*
 * Keeps track of what each window has to repaint and runs the paint cycle. Invalidation grows a
 * window's single update rectangle in the shared tree and wakes the owning threads; the message
 * loop or UpdateWindow then delivers WM_PAINT, and BeginPaint takes the rectangle over and clears
 * it. Drawing itself goes through an installed table of functions, any of which may be absent.
 * Window state is read and changed under the tree's lock, while thread wake-ups, window procedures
 * and drawing functions are called after its release. Each successful BeginPaint needs its
 * EndPaint, which gives back the device context and lets the caret return.
 */
#include "platform/user/paint.h"

#include "platform/core/errors.h"
#include "platform/user/DrawingSeam.h"
#include "platform/user/WindowTree.h"
#include "platform/user/caret.h"
#include "platform/user/layer.h"
#include "platform/user/messages.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"

#include <atomic>
#include <memory>
#include <mutex>

using namespace platform;

namespace {

WindowTree& tree() { return WindowTree::instance(); }

// Null until a seam is installed. Being atomic, it can be read by painting threads without a lock.
std::atomic<const DrawingSeam*> g_seam { nullptr };

const DrawingSeam& empty_seam()
{
    static const DrawingSeam seam;
    return seam;
}

// Shared edges count as covered: 0, 0, 100, 50 covers 10, 10, 100, 50.
bool covers(const RECT& outer, const RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right
        && outer.bottom >= inner.bottom;
}

// The area (client coordinates of hwnd, null for all of it) in hwnd and every window inside it.
void invalidate_with_descendants(Window& w, const RECT* rect, bool erase, std::vector<DWORD>& wake)
{
    // The caller holds the tree's lock and wakes the collected threads after releasing it. Screen
    // coordinates serve as common ground: with w's client area at 100, 100, a rect of 10, 10, 60,
    // 60 becomes 110, 110, 160, 160. A child whose client area is 130, 120, 230, 220 shares 130,
    // 120, 160, 160 with it, which is 0, 0, 30, 40 in the child's own coordinates.
    RECT client = tree().client_screen_rect(w);
    RECT area = rect ? rect_offset(*rect, client.left, client.top) : client;
    tree().walk_from(w.handle, [&](Window& x) {
        RECT cr = tree().client_screen_rect(x);
        RECT part = rect_intersection(cr, area);
        if (rect_empty(part))
            return;
        RECT local = rect_offset(part, -cr.left, -cr.top);
        // The false keeps invalidate from going into the children, which this walk already visits
        // one by one.
        tree().invalidate(x, &local, erase, false, wake);
    });
}

}

namespace platform {

void install_drawing_seam(const DrawingSeam& seam)
{
    // Earlier copies stay alive (and reachable): a thread may still be reading one.
    static std::mutex lock;
    // The vector holds pointers, so its growth moves those and not the seams that readers may be
    // using.
    static auto* installed = new std::vector<std::unique_ptr<DrawingSeam>>;
    std::lock_guard guard(lock);
    installed->push_back(std::make_unique<DrawingSeam>(seam));
    g_seam.store(installed->back().get());
}

const DrawingSeam& drawing_seam()
{
    const DrawingSeam* s = g_seam.load();
    return s ? *s : empty_seam();
}

// A null window stands for the desktop. whole_window selects the window rectangle with its frame
// instead of the client area, and origin is the top left corner of the chosen one on the screen.
// On false, out is unchanged.
bool paint_geometry(HWND hwnd, bool whole_window, PaintGeometry& out)
{
    std::lock_guard guard(tree().lock());
    Window* w = tree().find(hwnd ? hwnd : tree().desktop());
    if (!w)
        return false;
    RECT wr = tree().window_screen_rect(*w);
    out.bounds = whole_window ? wr : tree().client_screen_rect(*w);
    out.origin = { out.bounds.left, out.bounds.top };
    out.visible = tree().visible_rects(*w, whole_window);
    return true;
}

// A class background may be a system colour index plus one instead of a real brush: the value 6
// means colour 5. The added one keeps colour 0 distinct from a null brush. Larger values are taken
// as brush handles and refused.
bool system_colour_brush(HBRUSH brush, COLORREF& colour)
{
    auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value < 1 || value > COLOR_STATICTEXT + 1)
        return false;
    colour = GetSysColor(static_cast<int>(value - 1));
    return true;
}

// handled tells a message answered with 0 from one that this function does not know.
LRESULT default_paint_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM, bool& handled)
{
    handled = true;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty pair still matters: BeginPaint clears the update area and has the background
        // erased. Without it the window would go on asking for paint.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = nullptr;
        RECT client { 0, 0, 0, 0 };
        {
            // Brush and size are copied under the lock, so the fill below runs without it.
            std::lock_guard guard(tree().lock());
            Window* w = tree().find(hwnd);
            if (!w)
                return 0;
            brush = w->cls->background;
            client = { 0, 0, w->client_width(), w->client_height() };
        }
        // Without a class brush nothing is erased, and the 0 makes BeginPaint set fErase, leaving
        // the background to the painter.
        if (!brush)
            return 0;
        auto dc = reinterpret_cast<HDC>(wparam);
        const DrawingSeam& seam = drawing_seam();
        COLORREF colour = 0;
        if (dc && system_colour_brush(brush, colour)) {
            if (seam.fill_solid)
                seam.fill_solid(dc, client, colour);
        } else if (dc && seam.fill_rect) {
            seam.fill_rect(dc, client, brush);
        }
        return 1;
    }
    default: handled = false; return 0;
    }
}

}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    std::vector<DWORD> wake;
    {
        std::lock_guard guard(tree().lock());
        if (!hwnd || tree().is_desktop(hwnd)) {
            // A null or desktop handle invalidates all top-level windows and their contents in
            // full; rect plays no part.
            for (HWND h : tree().top_level())
                if (Window* w = tree().find(h))
                    invalidate_with_descendants(*w, nullptr, erase, wake);
        } else {
            Window* w = tree().find(hwnd);
            if (!w) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            tree().invalidate(*w, rect, erase != FALSE, true, wake);
        }
    }
    // The threads are woken after the tree's lock is released, so they do not run straight into
    // it.
    wake_threads(wake);
    return TRUE;
}

// Validating 0, 0, 100, 50 of an update area of 0, 0, 100, 100 changes nothing, while a rectangle
// covering all of it clears it. Only a null rect also drops a paint requested without an area.
BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    std::lock_guard guard(tree().lock());
    Window* w = tree().find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The region is one rectangle: a part taken out of it leaves the whole rectangle to paint.
    if (!rect || covers(*rect, w->update)) {
        w->update = { 0, 0, 0, 0 };
        w->update_erase = false;
        if (!rect)
            w->internal_paint = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL)
{
    std::lock_guard guard(tree().lock());
    Window* w = tree().find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Copies the area in client coordinates, even an empty one, without clearing it.
    if (rect)
        *rect = w->update;
    return rect_empty(w->update) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    bool needed = false;
    {
        std::lock_guard guard(tree().lock());
        Window* w = tree().find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        needed = tree().visible(*w) && (!rect_empty(w->update) || w->internal_paint);
    }
    // Sent instead of posted, so the window is painted before this returns, ahead of its posted
    // messages, and on its own thread. The lock is already released because sending looks the
    // window up again.
    if (needed)
        send_message(hwnd, WM_PAINT, 0, 0, INFINITE, nullptr);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags)
{
    // A region is the drawing layer's; its bounding box is not known here, so it stands for the whole window.
    if (region)
        rect = nullptr;
    std::vector<HWND> targets;
    std::vector<DWORD> wake;
    {
        std::lock_guard guard(tree().lock());
        if (!hwnd || tree().is_desktop(hwnd)) {
            targets = tree().top_level();
            flags |= RDW_ALLCHILDREN;
            // The rectangle belongs to one window's coordinates and means nothing across all
            // top-level windows.
            rect = nullptr;
        } else if (tree().find(hwnd)) {
            targets.push_back(hwnd);
        } else {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        for (HWND t : targets) {
            Window* w = tree().find(t);
            if (!w)
                continue;
            if (flags & RDW_INVALIDATE) {
                bool erase = (flags & RDW_ERASE) != 0;
                if (flags & RDW_ALLCHILDREN)
                    invalidate_with_descendants(*w, rect, erase, wake);
                else
                    tree().invalidate(*w, rect, erase, !(flags & RDW_NOCHILDREN), wake);
            }
            if (flags & RDW_INTERNALPAINT) {
                // Asks for a WM_PAINT even with an empty update area; the thread must be woken
                // here because no invalidation does it.
                w->internal_paint = true;
                wake.push_back(w->thread_id);
            }
            if (flags & RDW_VALIDATE) {
                auto clear = [&](Window& x) {
                    if (!rect || covers(*rect, x.update)) {
                        x.update = { 0, 0, 0, 0 };
                        x.update_erase = false;
                    }
                };
                if (flags & RDW_ALLCHILDREN)
                    tree().walk_from(t, clear);
                else
                    clear(*w);
            }
        }
    }
    wake_threads(wake);
    // Both flags lead to a full paint at once. The handles are collected under the lock and
    // painted outside it, since paint procedures may change the tree; a window gone by then only
    // makes its UpdateWindow fail.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        for (HWND t : targets) {
            std::vector<HWND> order;
            {
                std::lock_guard guard(tree().lock());
                if (flags & RDW_ALLCHILDREN)
                    tree().walk_from(t, [&](Window& x) { order.push_back(x.handle); });
                else
                    order.push_back(t);
            }
            for (HWND h : order)
                UpdateWindow(h);
        }
    }
    return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    if (!paint)
        return nullptr;
    *paint = PAINTSTRUCT {};
    RECT area { 0, 0, 0, 0 };
    bool erase = false, frame = false;
    std::vector<DWORD> wake;
    {
        std::lock_guard guard(tree().lock());
        Window* w = tree().find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // Everything is taken and cleared before any procedure runs, so an invalidation made while
        // painting counts towards the next paint and is not wiped by this one.
        area = w->update;
        erase = w->update_erase;
        frame = w->frame_dirty && w->has_non_client();
        w->update = { 0, 0, 0, 0 };
        w->update_erase = false;
        w->internal_paint = false;
        w->frame_dirty = false;
        // A window that paints under its children paints over those that
        // already painted (a child updated at once, before its parent): they
        // paint again after it, whatever the order.
        if (!(w->style & WS_CLIPCHILDREN) && !rect_empty(area)) {
            for (HWND c : w->children) {
                Window* cw = tree().find(c);
                if (!cw || !(cw->style & WS_VISIBLE))
                    continue;
                const RECT part = rect_intersection(area, cw->rect);
                if (rect_empty(part))
                    continue;
                const Insets ci = cw->insets();
                // The child's rectangle is in the parent's client coordinates, and its own client
                // area starts after its insets. For a child at 20, 30 with insets of 2, a part of
                // 40, 50, 100, 100 becomes 18, 18, 78, 68.
                const RECT local = rect_offset(part, -(cw->rect.left + ci.left), -(cw->rect.top + ci.top));
                tree().invalidate(*cw, &local, true, true, wake);
            }
        }
    }
    wake_threads(wake);
    // The frame is drawn first, before the caret is prepared and the client area is erased.
    if (frame)
        call_window(hwnd, WM_NCPAINT, 1, 0);
    // Comes before any client drawing; EndPaint makes the matching call.
    caret_before_paint(hwnd);
    paint->rcPaint = area;
    const DrawingSeam& seam = drawing_seam();
    HDC dc = seam.get_dc ? seam.get_dc(hwnd, false, &area) : nullptr;
    paint->hdc = dc;
    // A nonzero answer means the background was erased, so fErase is TRUE only when the painter
    // still has to do it.
    if (erase)
        paint->fErase = call_window(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    const DrawingSeam& seam = drawing_seam();
    if (paint && paint->hdc && seam.release_dc)
        seam.release_dc(hwnd, paint->hdc);
    // Runs even when there was no device context to release, because BeginPaint prepared the caret
    // regardless.
    caret_after_paint(hwnd);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const DrawingSeam& seam = drawing_seam();
    // The null area means no limit to an update rectangle, unlike in BeginPaint. A null window is
    // passed on for the seam to interpret.
    return seam.get_dc ? seam.get_dc(hwnd, false, nullptr) : nullptr;
}

HDC GetWindowDC(HWND hwnd)
{
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const DrawingSeam& seam = drawing_seam();
    // The true asks for the whole window including its frame, where GetDC asks for the client
    // area.
    return seam.get_dc ? seam.get_dc(hwnd, true, nullptr) : nullptr;
}

// Returns 1 once the context was handed to the seam, and 0 when there is no context or no function
// to take it.
int ReleaseDC(HWND hwnd, HDC dc)
{
    const DrawingSeam& seam = drawing_seam();
    if (!dc || !seam.release_dc)
        return 0;
    seam.release_dc(hwnd, dc);
    return 1;
}
