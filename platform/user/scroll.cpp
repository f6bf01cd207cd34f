/*
 * Turns scroll ranges into bar layouts, and presses on a bar into scroll messages. scroll_geometry
 * lays out arrows, thumb and page areas from a ScrollState, scroll_part_at finds the part under a
 * point, and ScrollPress follows one press from begin through move and repeat to end. ScrollPress
 * never writes the position itself; it only reports to the target and records the dragged value.
 * The global functions change or read a window's own bars under the tree lock, and pass SB_CTL
 * requests on to the control.
 */
#include "platform/user/scroll.h"

#include "platform/core/errors.h"
#include "platform/user/NonClient.h"
#include "platform/user/ScrollBarLogic.h"
#include "platform/user/WindowTree.h"
#include "platform/user/input.h"
#include "platform/user/layer.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/timers.h"
#include "platform/user/windows.h"

#include <algorithm>

namespace platform {

// Highest position that still shows a full page: range 0..99 with page 10 stops at 90. Pages 0 and
// 1 both allow 99. The page is capped before the cast so a huge UINT can't turn negative.
int scroll_limit(const ScrollState& s)
{
    int page = static_cast<int>(std::min<UINT>(s.page, 0x7FFFFFFF));
    return std::max(s.min, s.max - std::max(page - 1, 0));
}

bool scroll_can_move(const ScrollState& s) { return !s.disabled && scroll_limit(s) > s.min; }

namespace {

int along(const RECT& r, bool vertical, bool start) { return vertical ? (start ? r.top : r.bottom) : (start ? r.left : r.right); }

int coord(POINT p, bool vertical) { return vertical ? p.y : p.x; }

// A span [a, b) along the bar as a rectangle across its whole thickness.
RECT span(const ScrollGeometry& g, int a, int b)
{
    // An empty span becomes a zero rectangle, which inside() never matches, so a part without
    // length can't be hit.
    if (b <= a)
        return { 0, 0, 0, 0 };
    return g.vertical ? RECT { g.bar.left, a, g.bar.right, b } : RECT { a, g.bar.top, b, g.bar.bottom };
}

bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}

ScrollGeometry scroll_geometry(const RECT& bar, bool vertical, const ScrollState& s)
{
    ScrollGeometry g;
    g.bar = bar;
    g.vertical = vertical;
    const int start = along(bar, vertical, true), end = along(bar, vertical, false);
    const int length = std::max(0, end - start);
    const int thickness = vertical ? bar.right - bar.left : bar.bottom - bar.top;
    // On a short bar the arrows share the length: 20 long and 16 thick gives two arrows of 10 and
    // no track.
    const int arrow = std::min(thickness, length / 2);
    g.arrow1 = span(g, start, start + arrow);
    g.arrow2 = span(g, end - arrow, end);
    g.track_start = start + arrow;
    g.track_length = std::max(0, length - 2 * arrow);
    const int limit = scroll_limit(s);
    int thumb = 0;
    if (scroll_can_move(s) && g.track_length > 0) {
        // Widened because a range such as 0..INT_MAX has one more value than int can hold.
        const long long range = static_cast<long long>(s.max) - s.min + 1;
        // The thumb takes the page's share of the track. A vertical bar {0,0,16,200} has a track
        // of 168, so page 10 of 0..99 gives 168 * 10 / 100 = 16. Without a page the thumb is as
        // long as the bar is thick.
        thumb = s.page == 0 ? thickness : static_cast<int>(g.track_length * static_cast<long long>(s.page) / range);
        thumb = std::max(thumb, std::min(thickness / 2 + 2, g.track_length));
        // A thumb that leaves no pixel to move in is dropped, and the whole track then becomes
        // page1.
        if (thumb > g.track_length || g.track_length - thumb < 1)
            thumb = 0;
    }
    g.thumb_length = thumb;
    if (thumb == 0) {
        g.page1 = span(g, g.track_start, g.track_start + g.track_length);
        return g;
    }
    // During a drag the thumb follows the dragged value, since the owner may not have set the new
    // position yet.
    const int pos = std::clamp(s.tracking ? s.track : s.pos, s.min, limit);
    const int room = g.track_length - thumb;
    // Continuing that example, position 45 of limit 90 with room 152 gives offset 76, so the thumb
    // covers 92 to 108.
    const int offset = static_cast<int>(static_cast<long long>(pos - s.min) * room / std::max(1, limit - s.min));
    const int t = g.track_start + offset;
    g.thumb = span(g, t, t + thumb);
    g.page1 = span(g, g.track_start, t);
    g.page2 = span(g, t + thumb, g.track_start + g.track_length);
    return g;
}

ScrollPart scroll_part_at(const ScrollGeometry& g, POINT p)
{
    if (inside(g.arrow1, p))
        return ScrollPart::Arrow1;
    if (inside(g.arrow2, p))
        return ScrollPart::Arrow2;
    if (inside(g.thumb, p))
        return ScrollPart::Thumb;
    if (inside(g.page1, p))
        return ScrollPart::Page1;
    if (inside(g.page2, p))
        return ScrollPart::Page2;
    return ScrollPart::None;
}

void apply_scroll_info(ScrollState& s, const SCROLLINFO& info)
{
    // The order matters: the page is capped by the new range, and the position is then clamped
    // against both.
    if (info.fMask & SIF_RANGE) {
        s.min = info.nMin;
        s.max = std::max(info.nMin, info.nMax);
    }
    if (info.fMask & SIF_PAGE)
        s.page = std::min<UINT>(info.nPage, static_cast<UINT>(s.max - s.min + 1));
    if (info.fMask & SIF_POS)
        s.pos = info.nPos;
    // Done even without SIF_POS, because a new range or page can strand the old position: 80
    // becomes 40 when 0..99 shrinks to 0..49 with page 10.
    s.pos = std::clamp(s.pos, s.min, scroll_limit(s));
}

void read_scroll_info(const ScrollState& s, SCROLLINFO& info)
{
    if (info.fMask & SIF_RANGE) {
        info.nMin = s.min;
        info.nMax = s.max;
    }
    if (info.fMask & SIF_PAGE)
        info.nPage = s.page;
    if (info.fMask & SIF_POS)
        info.nPos = s.pos;
    // Outside a drag the track position reads as the plain position.
    if (info.fMask & SIF_TRACKPOS)
        info.nTrackPos = s.tracking ? s.track : s.pos;
}

// Thumb and None have no repeating code; begin and repeat leave before asking for one.
int ScrollPress::code_of(ScrollPart part) const
{
    switch (part) {
    case ScrollPart::Arrow1: return SB_LINEUP;
    case ScrollPart::Arrow2: return SB_LINEDOWN;
    case ScrollPart::Page1: return SB_PAGEUP;
    case ScrollPart::Page2: return SB_PAGEDOWN;
    default: return -1;
    }
}

// Sends one scroll message and returns false if a window was lost meanwhile, which also drops the
// press. The position travels in 16 bits, so 70000 arrives as 4464; a handler that needs the full
// value during a drag reads nTrackPos.
bool ScrollPress::report(int code, int pos)
{
    SendMessageW(m_target, m_message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
        reinterpret_cast<LPARAM>(m_control));
    // The report may have ended the bar or its window.
    if (IsWindow(m_timer_window) && (!m_control || IsWindow(m_control)))
        return true;
    m_part = ScrollPart::None;
    m_over = false;
    return false;
}

bool ScrollPress::begin(HWND timer_window, HWND target, UINT message, HWND control, const ScrollGeometry& g,
    const ScrollState& s, POINT p)
{
    ScrollPart part = scroll_can_move(s) ? scroll_part_at(g, p) : ScrollPart::None;
    if (part == ScrollPart::None)
        return false;
    // Stored before the first report, which sends through these members.
    m_timer_window = timer_window;
    m_target = target;
    m_message = message;
    m_control = control;
    m_part = part;
    m_over = true;
    m_last = p;
    // A thumb released without moving then reports the current position.
    m_track = s.pos;
    if (part == ScrollPart::Thumb) {
        // Distance from the thumb's start to the press point, kept so the thumb doesn't jump under
        // the pointer.
        m_grab = coord(p, g.vertical) - along(g.thumb, g.vertical, true);
        return true;
    }
    // Arrows and page areas act at once; the repeat timer starts only if the windows survived that
    // report.
    if (!report(code_of(part), 0))
        return false;
    SetTimer(m_timer_window, kTimerId, kFirstDelayMs, nullptr);
    return true;
}

void ScrollPress::move(const ScrollGeometry& g, ScrollState& s, POINT p)
{
    m_last = p;
    if (m_part != ScrollPart::Thumb) {
        m_over = scroll_part_at(g, p) == m_part;
        return;
    }
    const int room = g.track_length - g.thumb_length;
    const int limit = scroll_limit(s);
    const int offset = std::clamp(coord(p, g.vertical) - m_grab - g.track_start, 0, std::max(room, 0));
    // Reverses scroll_geometry, rounding to the nearest position: offset 76 with room 152 and
    // limit 90 gives (6840 + 76) / 152 = 45.
    const int pos = room > 0 ? s.min + static_cast<int>((static_cast<long long>(offset) * (limit - s.min) + room / 2) / room)
                             : s.pos;
    s.tracking = true;
    // Skips repeats of the same value. s.track is compared too, as it may still hold an earlier
    // drag's value.
    if (pos == m_track && s.track == pos)
        return;
    m_track = pos;
    // Set before reporting, so the handler already reads the new track position.
    s.track = pos;
    report(SB_THUMBTRACK, pos);
}

void ScrollPress::repeat(const ScrollGeometry& g, const ScrollState&)
{
    if (m_part == ScrollPart::None || m_part == ScrollPart::Thumb)
        return;
    // Replaces the longer first delay, and comes before the report because the handler may destroy
    // the window.
    SetTimer(m_timer_window, kTimerId, kRepeatMs, nullptr);
    // A page area repeats until the thumb reaches the stylus.
    m_over = scroll_part_at(g, m_last) == m_part;
    // Leaving the part only pauses the repeat; the timer runs on, and reports resume once the
    // pointer is back.
    if (m_over)
        report(code_of(m_part), 0);
}

void ScrollPress::end(ScrollState& s)
{
    if (m_part == ScrollPart::None)
        return;
    KillTimer(m_timer_window, kTimerId);
    const bool thumb = m_part == ScrollPart::Thumb;
    // Cleared before the reports, so a handler that calls end again gets no second round.
    m_part = ScrollPart::None;
    m_over = false;
    const bool alive = !thumb || report(SB_THUMBPOSITION, m_track);
    // Tracking ends only after SB_THUMBPOSITION, so that handler can still read the dragged value.
    s.tracking = false;
    if (alive)
        report(SB_ENDSCROLL, 0);
}

int scroll_code_for_key(UINT vk, bool vertical)
{
    // Arrow keys across the bar's direction give -1; the paging, Home and End keys serve both
    // directions.
    switch (vk) {
    case VK_UP: return vertical ? SB_LINEUP : -1;
    case VK_DOWN: return vertical ? SB_LINEDOWN : -1;
    case VK_LEFT: return vertical ? -1 : SB_LINELEFT;
    case VK_RIGHT: return vertical ? -1 : SB_LINERIGHT;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return -1;
    }
}

}

using namespace platform;

namespace {

WindowTree& tree() { return WindowTree::instance(); }

bool window_bar(int bar) { return bar == SB_HORZ || bar == SB_VERT; }

// Applies info to a window bar; the bar shows or hides with its range. Returns the position.
int set_window_bar(HWND hwnd, int bar, const SCROLLINFO& info, bool redraw)
{
    bool resized = false, own = false;
    int pos = 0;
    {
        // The lock covers only the state change. The messages and painting below run after its
        // release, as a window procedure may call back into these functions.
        std::lock_guard guard(tree().lock());
        Window* w = tree().find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        ScrollState& s = bar == SB_HORZ ? w->hscroll : w->vscroll;
        const DWORD flag = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
        apply_scroll_info(s, info);
        pos = s.pos;
        const bool was = (w->style & flag) != 0;
        // SIF_DISABLENOSCROLL keeps a visible bar but doesn't reveal a hidden one until its range
        // exceeds the page.
        const bool show = (info.fMask & SIF_DISABLENOSCROLL) ? was || scroll_limit(s) > s.min : scroll_limit(s) > s.min;
        if (show != was) {
            w->style = show ? (w->style | flag) : (w->style & ~flag);
            resized = true;
        }
        w->frame_dirty = true;
        own = w->thread_id == current_thread_id();
    }
    // Showing or hiding a bar changes the client area, so the window is told its new size and
    // repainted in full.
    if (resized) {
        RECT client;
        GetClientRect(hwnd, &client);
        send_message(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)),
            INFINITE, nullptr);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    // Only the window's own thread paints the frame at once; for others it just stays marked
    // dirty.
    if ((redraw || resized) && own)
        paint_non_client_now(hwnd);
    return pos;
}

}

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (!info)
        return 0;
    if (bar == SB_CTL)
        return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    if (!window_bar(bar))
        return 0;
    return set_window_bar(hwnd, bar, *info, redraw != FALSE);
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info)
{
    if (!info)
        return FALSE;
    if (bar == SB_CTL)
        return SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
    if (!window_bar(bar))
        return FALSE;
    std::lock_guard guard(tree().lock());
    Window* w = tree().find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    read_scroll_info(bar == SB_HORZ ? w->hscroll : w->vscroll, *info);
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    // Read first, because the call returns the previous position, not the clamped new one.
    const int old = GetScrollPos(hwnd, bar);
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0 };
    SetScrollInfo(hwnd, bar, &info, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0 };
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw)
{
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE, min, max, 0, 0, 0 };
    SetScrollInfo(hwnd, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max)
{
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0 };
    // On failure the caller's values stay untouched.
    if (!GetScrollInfo(hwnd, bar, &info))
        return FALSE;
    if (min)
        *min = info.nMin;
    if (max)
        *max = info.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    if (bar == SB_CTL)
        return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
    DWORD flags = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    bool changed = false;
    {
        std::lock_guard guard(tree().lock());
        Window* w = tree().find(hwnd);
        if (!w)
            return FALSE;
        // Only the style changes, not the range, so a later SetScrollInfo may hide or show the bar
        // again.
        DWORD style = show ? (w->style | flags) : (w->style & ~flags);
        changed = style != w->style;
        w->style = style;
        w->frame_dirty = true;
    }
    if (changed) {
        RECT client;
        GetClientRect(hwnd, &client);
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows)
{
    if (bar == SB_CTL)
        return SendMessageW(hwnd, SBM_ENABLE_ARROWS, arrows, 0) ? TRUE : FALSE;
    std::lock_guard guard(tree().lock());
    Window* w = tree().find(hwnd);
    if (!w)
        return FALSE;
    // The state is kept per bar, not per arrow. A disabled bar fails scroll_can_move, so it gets
    // no thumb and begin refuses presses on it.
    const bool disabled = arrows == ESB_DISABLE_BOTH;
    if (bar == SB_HORZ || bar == SB_BOTH)
        w->hscroll.disabled = disabled;
    if (bar == SB_VERT || bar == SB_BOTH)
        w->vscroll.disabled = disabled;
    w->frame_dirty = true;
    return TRUE;
}
