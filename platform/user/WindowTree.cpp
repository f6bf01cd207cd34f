/*
 * Keeps the windows in a map by handle, and the z-order as lists of handles, topmost first: a
 * parent's children, or m_top for windows without a parent. A child's rectangle is relative to its
 * parent's client area, so screen positions are worked out by climbing the parents, and clipping
 * and hit testing build on that. invalidate and expose only record what must be painted and
 * collect thread ids; the caller passes these to wake_threads after releasing the tree lock, and
 * paint_candidate later finds the windows with work.
 */
#include "platform/user/WindowTree.h"

#include "platform/core/wtext.h"
#include "platform/host/Screen.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/layer.h"
#include "platform/user/rects.h"
#include "platform/user/windows.h"

#include <algorithm>

namespace platform {

namespace {

RECT screen_rect()
{
    auto& s = host::Screen::instance();
    return { 0, 0, s.width(), s.height() };
}

}

WindowTree& WindowTree::instance()
{
    // Never destroyed: windows may be looked at from static destructors and other threads at exit.
    static auto* tree = new WindowTree;
    return *tree;
}

WindowTree::WindowTree()
{
    // From the first use of windows on, host input becomes window messages.
    host::set_input_sink(route_input);
    auto desktop = std::make_shared<Window>();
    auto cls = std::make_shared<WindowClass>();
    cls->name = u"Desktop";
    desktop->cls = cls;
    desktop->style = WS_VISIBLE;
    desktop->text = u"Desktop";
    // The desktop takes the first handle, 0x10000, and the next window gets 0x10004. It is in the
    // map but not in m_top, so walk, hit_test and expose do not meet it as a top-level window.
    m_desktop = reinterpret_cast<HWND>(m_next_handle);
    desktop->handle = m_desktop;
    m_windows.emplace(m_next_handle, desktop);
    m_next_handle += 4;
}

std::shared_ptr<const WindowClass> WindowTree::find_class(LPCWSTR name_or_atom) const
{
    if (!name_or_atom)
        return nullptr;
    // Must come before the name is read: an atom such as 0xC000 arrives in the pointer's place and
    // does not point to any text.
    if (IS_INTRESOURCE(name_or_atom)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name_or_atom));
        for (auto& c : m_classes)
            if (c->atom == atom)
                return c;
        return nullptr;
    }
    std::u16string_view name(name_or_atom);
    for (auto& c : m_classes)
        if (same_class_name(c->name, name))
            return c;
    return nullptr;
}

bool WindowTree::add_class(std::shared_ptr<WindowClass> cls)
{
    // A duplicate name is refused before an atom is used up.
    if (find_class(cls->name.c_str()))
        return false;
    cls->atom = m_next_atom++;
    m_classes.push_back(std::move(cls));
    return true;
}

bool WindowTree::remove_class(LPCWSTR name_or_atom)
{
    auto cls = find_class(name_or_atom);
    if (!cls)
        return false;
    // A class stays listed while any window in the map still uses it.
    for (auto& [value, w] : m_windows)
        if (w->cls == cls)
            return false;
    std::erase_if(m_classes, [&](const std::shared_ptr<WindowClass>& c) { return c == cls; });
    return true;
}

Window* WindowTree::find(HWND hwnd) const
{
    auto it = m_windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == m_windows.end() ? nullptr : it->second.get();
}

std::shared_ptr<Window> WindowTree::find_shared(HWND hwnd) const
{
    // The shared pointer keeps the record alive after the lock is released, even if remove takes
    // the window out meanwhile; the plain pointer from find does not.
    auto it = m_windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == m_windows.end() ? nullptr : it->second;
}

HWND WindowTree::add(std::shared_ptr<Window> window)
{
    HWND hwnd = reinterpret_cast<HWND>(m_next_handle);
    m_next_handle += 4;
    window->handle = hwnd;
    if (window->parent) {
        if (Window* p = find(window->parent))
            p->children.insert(p->children.begin(), hwnd);
    } else {
        // A new window starts on top of its siblings.
        m_top.insert(m_top.begin(), hwnd);
    }
    m_windows.emplace(reinterpret_cast<std::uintptr_t>(hwnd), std::move(window));
    return hwnd;
}

void WindowTree::remove(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return;
    // Must run while the record still exists, since its parent tells which list holds it. Windows
    // it owned stay and become unowned; its children's records are not touched here.
    std::erase(siblings_of(*w), hwnd);
    for (auto& [value, other] : m_windows)
        if (other->owner == hwnd)
            other->owner = nullptr;
    if (active == hwnd)
        active = nullptr;
    if (focus == hwnd)
        focus = nullptr;
    if (capture == hwnd)
        capture = nullptr;
    m_windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
}

// Returns the live list, not a copy, so raise, lower and place_after reorder the tree through it.
// A window whose parent is not found is treated as top-level.
std::vector<HWND>& WindowTree::siblings_of(const Window& w)
{
    if (w.parent)
        if (Window* p = find(w.parent))
            return p->children;
    return m_top;
}

HWND WindowTree::root(HWND hwnd) const
{
    Window* w = find(hwnd);
    // Follows parents, not owners, so an owned top-level window is its own root.
    while (w && w->parent) {
        Window* p = find(w->parent);
        if (!p)
            break;
        w = p;
    }
    return w ? w->handle : nullptr;
}

bool WindowTree::is_ancestor(HWND ancestor, HWND hwnd) const
{
    // The climb starts at hwnd itself, so a window counts as its own ancestor; paint_candidate
    // needs this to accept the filter window.
    for (Window* w = find(hwnd); w; w = w->parent ? find(w->parent) : nullptr)
        if (w->handle == ancestor)
            return true;
    return false;
}

void WindowTree::walk_from(HWND hwnd, const std::function<void(Window&)>& visit) const
{
    Window* w = find(hwnd);
    if (!w)
        return;
    visit(*w);
    // A copy: the visitor may not change the tree, but keep the walk safe anyway.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        walk_from(c, visit);
}

void WindowTree::walk(const std::function<void(Window&)>& visit) const
{
    std::vector<HWND> tops = m_top;
    for (HWND h : tops)
        walk_from(h, visit);
}

void WindowTree::raise(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return;
    auto& sibs = siblings_of(*w);
    if (w->parent) {
        std::erase(sibs, hwnd);
        sibs.insert(sibs.begin(), hwnd);
        return;
    }
    // The window and every window it owns (directly or not) go to the top, keeping their order.
    std::vector<HWND> group;
    // Each owner chain starts at the window itself, so hwnd joins its own group. With the order X,
    // D, M and D owned by M, raising M collects D and M and gives D, M, X.
    for (HWND h : sibs) {
        for (HWND o = h; o; o = find(o) ? find(o)->owner : nullptr) {
            if (o == hwnd) {
                group.push_back(h);
                break;
            }
        }
    }
    std::erase_if(sibs, [&](HWND h) { return std::find(group.begin(), group.end(), h) != group.end(); });
    sibs.insert(sibs.begin(), group.begin(), group.end());
}

void WindowTree::lower(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return;
    auto& sibs = siblings_of(*w);
    // Unlike raise, this moves only the one window; those it owns keep their places.
    std::erase(sibs, hwnd);
    sibs.push_back(hwnd);
}

void WindowTree::place_after(HWND hwnd, HWND after)
{
    Window* w = find(hwnd);
    if (!w || hwnd == after)
        return;
    auto& sibs = siblings_of(*w);
    // Taken out before the search, because erasing later would invalidate the iterator. Placing A
    // after C in A, B, C gives B, C, A; an after that is null or no sibling puts the window on
    // top.
    std::erase(sibs, hwnd);
    auto it = std::find(sibs.begin(), sibs.end(), after);
    if (it == sibs.end())
        sibs.insert(sibs.begin(), hwnd);
    else
        sibs.insert(it + 1, hwnd);
}

bool WindowTree::visible(const Window& w) const
{
    // A hidden ancestor hides the window even when its own WS_VISIBLE is set; owners are not
    // asked.
    for (const Window* p = &w; p; p = p->parent ? find(p->parent) : nullptr)
        if (!(p->style & WS_VISIBLE))
            return false;
    return true;
}

RECT WindowTree::window_screen_rect(const Window& w) const
{
    if (w.handle == m_desktop)
        return screen_rect();
    if (!w.parent)
        return w.rect;
    Window* p = find(w.parent);
    if (!p)
        return w.rect;
    // Recurses through client_screen_origin up to the top-level window. With a parent at (100, 50)
    // whose insets are 1 left and 20 top, a child at (10, 10) lands at (111, 80).
    POINT o = client_screen_origin(*p);
    return rect_offset(w.rect, o.x, o.y);
}

POINT WindowTree::client_screen_origin(const Window& w) const
{
    RECT r = window_screen_rect(w);
    Insets i = w.insets();
    return { r.left + i.left, r.top + i.top };
}

RECT WindowTree::client_screen_rect(const Window& w) const
{
    POINT o = client_screen_origin(w);
    // The desktop's own rect stays all zero, so its size has to come from the screen.
    if (w.handle == m_desktop)
        return screen_rect();
    return { o.x, o.y, o.x + w.client_width(), o.y + w.client_height() };
}

std::vector<RECT> WindowTree::visible_rects(const Window& w, bool whole_window) const
{
    if (w.handle == m_desktop)
        return { screen_rect() };
    if (!visible(w))
        return {};
    RECT area = whole_window ? window_screen_rect(w) : client_screen_rect(w);
    area = rect_intersection(area, screen_rect());
    // Each ancestor's client area clips the result, so a child never shows over a parent's frame
    // or beyond its edges.
    for (Window* p = w.parent ? find(w.parent) : nullptr; p; p = p->parent ? find(p->parent) : nullptr)
        area = rect_intersection(area, client_screen_rect(*p));
    if (rect_empty(area))
        return {};
    std::vector<RECT> rects { area };
    if (w.has_region) {
        // Only the window's own region of it.
        std::vector<RECT> shaped;
        for (const RECT& s : shape_of(w)) {
            RECT part = rect_intersection(s, area);
            if (!rect_empty(part))
                shaped.push_back(part);
        }
        rects = shaped;
    }
    // Without WS_CLIPCHILDREN the window may paint under its children, so their area stays in.
    if (!whole_window && (w.style & WS_CLIPCHILDREN)) {
        for (HWND c : w.children) {
            Window* cw = find(c);
            if (cw && (cw->style & WS_VISIBLE))
                for (const RECT& s : shape_of(*cw))
                    rects = rects_subtract(rects, s);
        }
    }
    // Siblings above, at every level up to the top-level windows (siblings always clip each other).
    for (const Window* cur = &w; cur; cur = cur->parent ? find(cur->parent) : nullptr) {
        const std::vector<HWND>& sibs = cur->parent ? find(cur->parent)->children : m_top;
        // The list runs topmost first, so the siblings before cur are those above it, and reaching
        // cur ends the scan. A see_through sibling covers nothing.
        for (HWND s : sibs) {
            if (s == cur->handle)
                break;
            Window* sw = find(s);
            if (sw && (sw->style & WS_VISIBLE) && !sw->see_through)
                for (const RECT& s : shape_of(*sw))
                    rects = rects_subtract(rects, s);
        }
        if (rects.empty())
            break;
    }
    return rects;
}

bool WindowTree::region_contains(const Window& w, POINT in_parent) const
{
    if (!rect_contains(w.rect, in_parent.x, in_parent.y))
        return false;
    if (!w.has_region)
        return true;
    // Region rectangles are relative to the window's corner: for a window at (10, 10), the point
    // (15, 12) is tested as (5, 2). The rectangle test above comes first, so a region can only
    // shrink the window.
    const int x = in_parent.x - w.rect.left, y = in_parent.y - w.rect.top;
    for (const RECT& r : w.region)
        if (rect_contains(r, x, y))
            return true;
    return false;
}

std::vector<RECT> WindowTree::shape_of(const Window& w) const
{
    RECT wr = window_screen_rect(w);
    if (!w.has_region)
        return { wr };
    std::vector<RECT> out;
    for (const RECT& r : w.region) {
        // Clipped to the window's rectangle. A window with an empty region yields no rectangles
        // and so covers nothing.
        RECT s = rect_intersection(rect_offset(r, wr.left, wr.top), wr);
        if (!rect_empty(s))
            out.push_back(s);
    }
    return out;
}

HWND WindowTree::child_at(const Window& parent, POINT client, bool skip_hidden, bool skip_disabled) const
{
    for (HWND c : parent.children) {
        Window* cw = find(c);
        if (!cw)
            continue;
        if (skip_hidden && !(cw->style & WS_VISIBLE))
            continue;
        if (skip_disabled && (cw->style & WS_DISABLED))
            continue;
        // Skipped whatever the flags say, so the point goes on to a sibling beneath or, failing
        // that, to the parent.
        if (cw->hit_through || cw->see_through)
            continue;
        if (region_contains(*cw, client))
            return c;
    }
    return nullptr;
}

HWND WindowTree::hit_test(POINT screen) const
{
    for (HWND h : m_top) {
        Window* w = find(h);
        if (!w || !(w->style & WS_VISIBLE) || !region_contains(*w, screen))
            continue;
        // Goes one level deeper on each pass and stops on a frame, where no child is hit, or at a
        // disabled child.
        for (;;) {
            RECT client = client_screen_rect(*w);
            if (!rect_contains(client, screen.x, screen.y))
                return w->handle;
            POINT local { screen.x - client.left, screen.y - client.top };
            // Disabled children are not skipped here: one lying in front still blocks the siblings
            // beneath it, and its parent gets the point.
            HWND c = child_at(*w, local, true, false);
            Window* cw = c ? find(c) : nullptr;
            // A disabled child leaves the point to its parent.
            if (!cw || (cw->style & WS_DISABLED))
                return w->handle;
            w = cw;
        }
    }
    return nullptr;
}

void WindowTree::invalidate(Window& w, const RECT* client_rect, bool erase, bool children, std::vector<DWORD>& wake)
{
    RECT whole { 0, 0, w.client_width(), w.client_height() };
    RECT r = client_rect ? rect_intersection(*client_rect, whole) : whole;
    if (rect_empty(r) || w.no_redraw)
        return;
    // One bounding rectangle stands for all parts: (0, 0, 10, 10) joined with (90, 90, 100, 100)
    // becomes (0, 0, 100, 100). An erase request likewise stays set when a later call does not ask
    // for one.
    w.update = rect_empty(w.update) ? r : rect_union(w.update, r);
    w.update_erase = w.update_erase || erase;
    wake.push_back(w.thread_id);
    if (!children || (w.style & WS_CLIPCHILDREN))
        return;
    // This window paints under its children, so they paint again over it.
    for (HWND c : w.children) {
        Window* cw = find(c);
        if (!cw || !(cw->style & WS_VISIBLE))
            continue;
        RECT part = rect_intersection(r, cw->rect);
        if (rect_empty(part))
            continue;
        Insets ci = cw->insets();
        // From this window's client coordinates to the child's: with the child at (20, 30) and
        // insets of 1, the point (25, 35) becomes (4, 4). Parts over the child's frame turn
        // negative and are clipped by the recursive call.
        RECT local = rect_offset(part, -(cw->rect.left + ci.left), -(cw->rect.top + ci.top));
        invalidate(*cw, &local, erase, true, wake);
    }
}

void WindowTree::expose(const RECT& screen, std::vector<DWORD>& wake, std::vector<RECT>& desktop_parts)
{
    RECT area = rect_intersection(screen, screen_rect());
    if (rect_empty(area))
        return;
    walk([&](Window& w) {
        if (!visible(w))
            return;
        RECT wr = window_screen_rect(w);
        if (rect_empty(rect_intersection(wr, area)))
            return;
        // The frame is marked as a whole, even when only the client area was uncovered.
        if (w.has_non_client())
            w.frame_dirty = true;
        RECT cr = client_screen_rect(w);
        RECT part = rect_intersection(cr, area);
        if (rect_empty(part))
            return;
        RECT local = rect_offset(part, -cr.left, -cr.top);
        // Children are left out because walk visits them itself; passing true would mark them
        // again for each ancestor.
        invalidate(w, &local, true, false, wake);
    });
    // Starts as the whole area and loses each visible top-level window; their rectangles are
    // already in screen coordinates. What remains is added to the caller's list.
    std::vector<RECT> bare { area };
    for (HWND h : m_top) {
        Window* w = find(h);
        if (w && (w->style & WS_VISIBLE))
            bare = rects_subtract(bare, w->rect);
    }
    desktop_parts.insert(desktop_parts.end(), bare.begin(), bare.end());
}

HWND WindowTree::paint_candidate(DWORD thread_id, HWND filter) const
{
    HWND found = nullptr;
    walk([&](Window& w) {
        // walk cannot be stopped, so once a window is found the remaining visits return at once.
        // Parents come before children, so a parent is painted first.
        if (found || w.thread_id != thread_id)
            return;
        if (filter && !is_ancestor(filter, w.handle))
            return;
        if ((rect_empty(w.update) && !w.internal_paint) || !visible(w))
            return;
        found = w.handle;
    });
    return found;
}

void wake_threads(const std::vector<DWORD>& threads)
{
    std::vector<DWORD> done;
    for (DWORD t : threads) {
        // invalidate adds an id for each window it marks, so a thread may be listed often; it is
        // woken once. A thread without a queue is passed over.
        if (std::find(done.begin(), done.end(), t) != done.end())
            continue;
        done.push_back(t);
        if (auto q = queue_of(t))
            q->wake();
    }
}

void paint_desktop(const std::vector<RECT>& parts)
{
    auto& screen = host::Screen::instance();
    for (const RECT& part : parts) {
        {
            std::lock_guard guard(screen.lock());
            // Clipping keeps the fill inside the pixel buffer. Rows follow each other without
            // gaps: at width 320, row 2 from column 5 starts at pixel 645.
            RECT r = rect_intersection(part, screen_rect());
            for (int y = r.top; y < r.bottom; ++y)
                std::fill_n(screen.pixels() + static_cast<size_t>(y) * screen.width() + r.left, r.right - r.left,
                    host::Screen::kDesktopColour);
        }
        screen.changed({ part.left, part.top, part.right, part.bottom });
    }
}

}
