// Every window and window class of the process, the z-order of top-level
// windows and the input state (active, focus, capture), under one lock.
// Methods expect the lock held; none of them calls a window procedure.
#pragma once

#include "platform/user/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {

class WindowTree {
public:
    static WindowTree& instance();

    std::mutex& lock() { return m_lock; }

    // Classes.
    std::shared_ptr<const WindowClass> find_class(LPCWSTR name_or_atom) const;
    bool add_class(std::shared_ptr<WindowClass> cls);
    bool remove_class(LPCWSTR name_or_atom);

    // Windows.
    Window* find(HWND hwnd) const;
    std::shared_ptr<Window> find_shared(HWND hwnd) const;
    HWND add(std::shared_ptr<Window> window);
    void remove(HWND hwnd);
    bool is_desktop(HWND hwnd) const { return hwnd == desktop(); }
    HWND desktop() const { return m_desktop; }

    // Tree.
    std::vector<HWND>& siblings_of(const Window& w);
    const std::vector<HWND>& top_level() const { return m_top; }
    HWND root(HWND hwnd) const;
    bool is_ancestor(HWND ancestor, HWND hwnd) const;
    // Parent before children, siblings in z-order, top-level windows first to last.
    void walk(const std::function<void(Window&)>& visit) const;
    void walk_from(HWND hwnd, const std::function<void(Window&)>& visit) const;
    // Puts the window at the top of its siblings; owned top-level windows stay above their owner.
    void raise(HWND hwnd);
    void lower(HWND hwnd);
    void place_after(HWND hwnd, HWND after);

    // Geometry, all in screen coordinates unless said.
    bool visible(const Window& w) const;
    RECT window_screen_rect(const Window& w) const;
    POINT client_screen_origin(const Window& w) const;
    RECT client_screen_rect(const Window& w) const;
    // The parts of the client area (or whole window) not covered by anything above it.
    std::vector<RECT> visible_rects(const Window& w, bool whole_window) const;
    // The deepest visible window at the point; disabled children pass the point to their parent.
    HWND hit_test(POINT screen) const;
    HWND child_at(const Window& parent, POINT client, bool skip_hidden, bool skip_disabled) const;
    // Whether a point in the parent's client coordinates is on the window (its region, when it has one).
    bool region_contains(const Window& w, POINT in_parent) const;
    // The screen area the window takes: its rectangle, or its region's part of it.
    std::vector<RECT> shape_of(const Window& w) const;

    // Paint bookkeeping. Returns the queue threads to wake.
    void invalidate(Window& w, const RECT* client_rect, bool erase, bool children, std::vector<DWORD>& wake);
    // A screen area no longer covered by what was there: everything under it repaints.
    void expose(const RECT& screen, std::vector<DWORD>& wake, std::vector<RECT>& desktop_parts);
    // The first window of the thread with something to paint (filter: that window or one inside it).
    HWND paint_candidate(DWORD thread_id, HWND filter) const;

    // Input state.
    HWND active { nullptr };
    HWND focus { nullptr };
    HWND capture { nullptr };

private:
    WindowTree();

    mutable std::mutex m_lock;
    std::unordered_map<std::uintptr_t, std::shared_ptr<Window>> m_windows;
    std::vector<std::shared_ptr<WindowClass>> m_classes;
    std::vector<HWND> m_top;
    HWND m_desktop { nullptr };
    std::uintptr_t m_next_handle { 0x10000 };
    ATOM m_next_atom { 0xC000 };
};

// Wakes the queues of the listed threads (call without the tree lock).
void wake_threads(const std::vector<DWORD>& threads);
// Fills screen areas that no window covers with the desktop colour.
void paint_desktop(const std::vector<RECT>& parts);

}
