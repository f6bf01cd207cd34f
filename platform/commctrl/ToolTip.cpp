// Tool tips "tooltips_class32".
#include "platform/commctrl/Control.h"
#include "platform/commctrl/Look.h"
#include "platform/commctrl/tooltips.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/look.h"
#include "platform/user/cursors.h"
#include "platform/user/paint.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/timers.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace commctrl {

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// While the pointer is on a tool: has it left the tool's window without a message?
constexpr UINT_PTR kWatchTimer = 3;
constexpr UINT kWatchMs = 100;
constexpr UINT kInitialMs = 1000;
constexpr UINT kAutoPopMs = 10000;
// The pointer rests while it stays this near (at 1x) to where it stopped.
constexpr int kRestSlop = 5;

// A tool is identified by the pair hwnd and id. With TTF_IDISHWND the id is itself the window that
// the tool covers, and hwnd is then just the window that receives the notifications.
struct Tool {
    UINT flags { 0 };
    HWND hwnd { nullptr };
    UINT_PTR id { 0 };
    RECT rect {};
    std::u16string text;
    bool callback { false };
    LPARAM param { 0 };

    HWND window() const { return (flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(id) : hwnd; }
    bool same(const TOOLINFOW& t) const { return t.hwnd == hwnd && t.uId == id; }
    // The tool's area in its window's client coordinates.
    RECT area() const
    {
        if (!(flags & TTF_IDISHWND))
            return rect;
        // Asked afresh each time, so a tool that is a whole window follows its resizing; the
        // stored rect is not used for it.
        RECT r {};
        GetClientRect(window(), &r);
        return r;
    }
};

// Windows whose pointer messages reach tool tips through a subclass (TTF_SUBCLASS).
struct Hook {
    WNDPROC previous { nullptr };
    std::vector<HWND> tips;
};

// The lock guards the map and the hooks inside it. It is not recursive, so it must not be held
// while a message is sent that can lead back to a hooked window.
struct Hooks {
    std::mutex lock;
    std::map<HWND, Hook> windows;
};

Hooks& hooks()
{
    // Allocated once and not destroyed, so hook_procedure can still reach the map while static
    // objects are being torn down at exit.
    static auto* h = new Hooks;
    return *h;
}

bool is_pointer_message(UINT m)
{
    return m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_LBUTTONDBLCLK
        || m == WM_RBUTTONDOWN || m == WM_RBUTTONUP;
}

LRESULT hook_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The entry is copied under the lock and used after its release. A relayed event can make the
    // tip notify its owner, whose window may be hooked too and would then come back here and wait
    // for the same lock.
    Hook hook;
    {
        std::lock_guard guard(hooks().lock);
        auto it = hooks().windows.find(hwnd);
        if (it == hooks().windows.end())
            return DefWindowProcW(hwnd, message, wparam, lparam);
        hook = it->second;
        // WM_NCDESTROY is the last message of a window, so its entry goes now, before the handle
        // can be reused. The copy still holds the previous procedure for the call below.
        if (message == WM_NCDESTROY)
            hooks().windows.erase(it);
    }
    if (is_pointer_message(message)) {
        MSG msg { hwnd, message, wparam, lparam, 0, {} };
        for (HWND tip : hook.tips)
            if (IsWindow(tip))
                SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    return CallWindowProcW(hook.previous, hwnd, message, wparam, lparam);
}

void hook_window(HWND window, HWND tip)
{
    if (!IsWindow(window))
        return;
    std::lock_guard guard(hooks().lock);
    auto [it, made] = hooks().windows.try_emplace(window);
    // Subclassing happens only when the entry is new. Doing it again would store hook_procedure as
    // its own predecessor, and the call at its end would recurse without end.
    if (made)
        it->second.previous = reinterpret_cast<WNDPROC>(SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(hook_procedure)));
    auto& tips = it->second.tips;
    // Several tools can share a window and a tool can be added again; a tip listed twice would
    // receive each pointer message twice.
    if (std::find(tips.begin(), tips.end(), tip) == tips.end())
        tips.push_back(tip);
}

void unhook_window(HWND window, HWND tip)
{
    std::lock_guard guard(hooks().lock);
    auto it = hooks().windows.find(window);
    if (it == hooks().windows.end())
        return;
    // An entry left without tips keeps the previous procedure, so a later hook_window can add a
    // tip to it without subclassing again.
    std::erase(it->second.tips, tip);
    if (!it->second.tips.empty())
        return;
    // Only while nobody has subclassed the window after us; otherwise the hook stays, passing everything on.
    if (IsWindow(window) && GetWindowLongW(window, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(hook_procedure)) {
        SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
        hooks().windows.erase(it);
    }
}

HFONT tip_font() { return default_font(); }

// Pointer messages reach relay(), through a hook or TTM_RELAYEVENT, and it records the tool under
// the pointer and starts the show and watch timers. The show timer leads to show(), which fetches
// the text, sizes and places the window and starts the pop timer. The watch timer polls for a
// pointer that left unannounced. m_current is an index into m_tools, so changes to that list must
// keep it in step.
class ToolTip final : public Control {
public:
    static constexpr std::u16string_view kClassName = TOOLTIPS_CLASSW;

    ToolTip(HWND hwnd, const CREATESTRUCTW&)
        : Control(hwnd)
    {
    }

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    // A null pointer gives -1 like an unknown tool, so the message handlers may read the structure
    // once the result is not negative.
    int find(const TOOLINFOW* t) const
    {
        if (!t)
            return -1;
        for (size_t i = 0; i < m_tools.size(); ++i)
            if (m_tools[i].same(*t))
                return static_cast<int>(i);
        return -1;
    }
    int tool_at(HWND window, POINT client) const;
    void relay(const MSG& msg);
    void wait_again(POINT screen);
    void show();
    void pop();
    void forget_pointer();
    void watch();
    bool pointer_on_current() const;
    std::u16string text_for(const Tool& t);
    LRESULT tell(const Tool& t, UINT code);
    void paint();

    std::vector<Tool> m_tools;
    bool m_active { true };
    UINT m_initial { kInitialMs };
    UINT m_autopop { kAutoPopMs };
    int m_current { -1 }; // the tool under the pointer
    POINT m_rest {};      // screen point where the pointer came to rest
    bool m_shown { false };
    // Kept from show() for paint(), so that a callback tool is not asked for its text again at
    // each repaint.
    std::u16string m_text;
};

// Where tools of one window overlap, the one earliest in the list wins.
int ToolTip::tool_at(HWND window, POINT client) const
{
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const Tool& t = m_tools[i];
        if (t.window() != window)
            continue;
        RECT r = t.area();
        if (platform::rect_contains(r, client.x, client.y))
            return static_cast<int>(i);
    }
    return -1;
}

void ToolTip::wait_again(POINT screen)
{
    pop();
    m_rest = screen;
    // Setting a running timer restarts its count, so the full delay runs from the latest call. An
    // inactive tip gets no show timer but is still watched, which keeps m_current truthful.
    if (m_active)
        SetTimer(hwnd(), kShowTimer, m_initial, nullptr);
    SetTimer(hwnd(), kWatchTimer, kWatchMs, nullptr);
}

void ToolTip::forget_pointer()
{
    // Must come before m_current is cleared, since pop() uses it to find the tool that receives
    // TTN_POP.
    pop();
    m_current = -1;
    KillTimer(hwnd(), kShowTimer);
    KillTimer(hwnd(), kWatchTimer);
}

void ToolTip::relay(const MSG& msg)
{
    if (!is_pointer_message(msg.message) || !IsWindow(msg.hwnd))
        return;
    // The coordinates are signed: a window that has captured the mouse gets negative ones when the
    // pointer is above or left of it.
    POINT client { GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam) };
    POINT screen = client;
    ClientToScreen(msg.hwnd, &screen);
    const int t = tool_at(msg.hwnd, client);
    if (msg.message != WM_MOUSEMOVE) {
        // A press ends the tip; it comes back only after the pointer rests again somewhere else.
        pop();
        KillTimer(hwnd(), kShowTimer);
        // With the tool and the point recorded, moves within the slop count as no change and start
        // no new delay after the press.
        m_current = t;
        m_rest = screen;
        return;
    }
    if (t < 0) {
        forget_pointer();
        return;
    }
    const int slop = kRestSlop * scale();
    // The distance is measured from where the current wait began, not from the last message, so
    // slow drift adds up: at scale 1, five single-pixel moves are ignored and the sixth starts a
    // new wait.
    if (t != m_current || std::abs(screen.x - m_rest.x) > slop || std::abs(screen.y - m_rest.y) > slop) {
        m_current = t;
        wait_again(screen);
    }
}

// A callback tool's owner is asked by TTN_GETDISPINFOW and may write into szText or point lpszText
// at its own string. An empty result makes show() display nothing.
std::u16string ToolTip::text_for(const Tool& t)
{
    if (!t.callback)
        return t.text;
    NMTTDISPINFOW info {};
    info.hdr.hwndFrom = hwnd();
    info.hdr.idFrom = t.id;
    info.hdr.code = TTN_GETDISPINFOW;
    info.lParam = t.param;
    info.uFlags = t.flags;
    SendMessageW(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&info));
    // The search for the terminator stops after 79 characters, so a buffer filled without one is
    // cut there.
    if (info.lpszText == info.szText || !info.lpszText)
        return std::u16string(info.szText, std::find(info.szText, info.szText + 79, u'\0'));
    // These values are a marker and a resource number, not addresses of text, and must not be read
    // as strings.
    if (info.lpszText == LPSTR_TEXTCALLBACKW || IS_INTRESOURCE(info.lpszText))
        return {};
    return info.lpszText;
}

LRESULT ToolTip::tell(const Tool& t, UINT code)
{
    NMHDR head { hwnd(), t.id, code };
    return IsWindow(t.hwnd) ? SendMessageW(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&head)) : 0;
}

void ToolTip::show()
{
    KillTimer(hwnd(), kShowTimer);
    if (!m_active)
        return;
    // The pointer may have moved away between the start of the timer and its expiry, perhaps onto
    // a window whose messages do not reach the tip.
    if (!pointer_on_current()) {
        forget_pointer();
        return;
    }
    // A copy, because the owner can add or delete tools while answering text_for(), which would
    // invalidate a reference into the vector.
    const Tool tool = m_tools[static_cast<size_t>(m_current)];
    std::u16string text = text_for(tool);
    // The owner may also have destroyed the tip while it was being asked.
    if (gone())
        return;
    if (text.empty()) {
        pop();
        return;
    }
    m_text = text;
    const int k = scale();
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, tip_font());
    SIZE size {};
    GetTextExtentPoint32W(dc, m_text.c_str(), static_cast<int>(m_text.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The 10 units of extra width match the insets of 5 on either side in paint().
    const int w = size.cx + 10 * k, h = size.cy + 4 * k;
    POINT at {};
    GetCursorPos(&at);
    // Above and left of the pointer; at the pointer where that would leave the screen.
    int x = at.x - w, y = at.y - h;
    if (x < 0)
        x = at.x;
    if (y < 0)
        y = at.y;
    // Pulls the tip back from the right edge: on an 800-pixel screen, a width of 700 with the
    // pointer at 150 first gives -550, then 150, and finally 100. The outer max() makes a tip
    // wider than the screen start at 0.
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - w));
    y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - h));
    m_shown = true;
    SetWindowPos(hwnd(), HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(hwnd(), nullptr, FALSE);
    tell(tool, TTN_SHOW);
    // The owner may have hidden or destroyed the tip during TTN_SHOW. An auto-pop time of 0 starts
    // no timer, so the tip does not end by itself.
    if (!gone() && m_shown && m_autopop)
        SetTimer(hwnd(), kPopTimer, m_autopop, nullptr);
}

void ToolTip::pop()
{
    KillTimer(hwnd(), kPopTimer);
    if (!m_shown)
        return;
    // Cleared before the notification, so a pop() made by the owner in response returns early and
    // sends no second TTN_POP.
    m_shown = false;
    ShowWindow(hwnd(), SW_HIDE);
    if (m_current >= 0 && m_current < static_cast<int>(m_tools.size()))
        tell(m_tools[static_cast<size_t>(m_current)], TTN_POP);
}

// Compares the real pointer position with the recorded tool, without relying on messages. The
// tool's window must be visible and topmost at that point, apart from the tip itself, and
// tool_at() must still find the same index.
bool ToolTip::pointer_on_current() const
{
    if (m_current < 0 || m_current >= static_cast<int>(m_tools.size()))
        return false;
    const Tool& t = m_tools[static_cast<size_t>(m_current)];
    POINT p {};
    GetCursorPos(&p);
    HWND window = t.window();
    if (!IsWindow(window) || !IsWindowVisible(window))
        return false;
    // The tip itself may stand under the pointer; it hides nothing of the tool then.
    HWND under = WindowFromPoint(p);
    RECT screen {};
    GetWindowRect(window, &screen);
    if (under != window && !(under == hwnd() && platform::rect_contains(screen, p.x, p.y)))
        return false;
    ScreenToClient(window, &p);
    return tool_at(window, p) == m_current;
}

void ToolTip::watch()
{
    if (!pointer_on_current())
        forget_pointer();
}

void ToolTip::paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd(), &ps);
    if (dc) {
        const int k = scale();
        RECT c;
        GetClientRect(hwnd(), &c);
        fill(dc, c, GetSysColor(COLOR_INFOBK));
        platform::look::frame(dc, c, GetSysColor(COLOR_INFOTEXT), k);
        HGDIOBJ old = SelectObject(dc, tip_font());
        // The right edge gets one unit back, making the label slightly wider than the measured
        // text, so that rounding does not bring up the ellipsis.
        draw_label(dc, m_text, { c.left + 5 * k, c.top + k, c.right - 5 * k + k, c.bottom - k }, GetSysColor(COLOR_INFOTEXT));
        SelectObject(dc, old);
    }
    EndPaint(hwnd(), &ps);
}

LRESULT ToolTip::handle(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_CREATE:
        // A tip never takes the activation from the window the pointer is over.
        SetWindowLongW(hwnd(), GWL_EXSTYLE, GetWindowLongW(hwnd(), GWL_EXSTYLE) | WS_EX_NOACTIVATE | WS_EX_TOPMOST);
        return 0;
    case WM_LBUTTONDOWN: forget_pointer(); return 0;
    case WM_TIMER:
        switch (wparam) {
        case kShowTimer: show(); return 0;
        case kPopTimer: pop(); return 0;
        case kWatchTimer: watch(); return 0;
        default: return 0;
        }
    case WM_DESTROY:
        // The tools are the record of which windows were hooked, so unhooking comes before the
        // list is cleared. Several tools on one window are no problem, as unhook_window accepts a
        // tip already removed.
        for (const Tool& t : m_tools)
            if (t.flags & TTF_SUBCLASS)
                unhook_window(t.window(), hwnd());
        m_tools.clear();
        return 0;
    case TTM_ADDTOOLW: {
        auto* in = reinterpret_cast<const TOOLINFOW*>(lparam);
        // A caller's structure may be shorter by the size of lParam; the field is read below only
        // if cbSize covers it, and is 0 otherwise.
        if (!in || in->cbSize < sizeof(TOOLINFOW) - sizeof(LPARAM))
            return FALSE;
        Tool t;
        t.flags = in->uFlags;
        t.hwnd = in->hwnd;
        t.id = in->uId;
        t.rect = in->rect;
        t.param = in->cbSize >= sizeof(TOOLINFOW) ? in->lParam : 0;
        t.callback = in->lpszText == LPSTR_TEXTCALLBACKW;
        if (!t.callback && in->lpszText && !IS_INTRESOURCE(in->lpszText))
            t.text = in->lpszText;
        // Adding a known tool replaces it in place, which leaves the other indices and m_current
        // valid.
        if (int at = find(in); at >= 0)
            m_tools[static_cast<size_t>(at)] = t;
        else
            m_tools.push_back(t);
        if (t.flags & TTF_SUBCLASS)
            hook_window(t.window(), hwnd());
        return TRUE;
    }
    case TTM_DELTOOLW: {
        const int at = find(reinterpret_cast<const TOOLINFOW*>(lparam));
        if (at < 0)
            return 0;
        // The tip is ended while the tool is still in the list. For a tool before the current one
        // the index moves down: with 3 current, deleting 1 makes it 2.
        if (at == m_current)
            forget_pointer();
        else if (m_current > at)
            --m_current;
        const Tool t = m_tools[static_cast<size_t>(at)];
        m_tools.erase(m_tools.begin() + at);
        // Looked up after the removal, so the deleted tool does not count itself; the hook stays
        // while another subclassing tool needs the window.
        const bool still_used = std::any_of(m_tools.begin(), m_tools.end(),
            [&](const Tool& o) { return (o.flags & TTF_SUBCLASS) && o.window() == t.window(); });
        if ((t.flags & TTF_SUBCLASS) && !still_used)
            unhook_window(t.window(), hwnd());
        return 0;
    }
    case TTM_NEWTOOLRECTW: {
        auto* in = reinterpret_cast<const TOOLINFOW*>(lparam);
        if (int at = find(in); at >= 0)
            m_tools[static_cast<size_t>(at)].rect = in->rect;
        return 0;
    }
    case TTM_UPDATETIPTEXTW: {
        auto* in = reinterpret_cast<const TOOLINFOW*>(lparam);
        const int at = find(in);
        if (at < 0)
            return 0;
        Tool& t = m_tools[static_cast<size_t>(at)];
        t.callback = in->lpszText == LPSTR_TEXTCALLBACKW;
        t.text = !t.callback && in->lpszText && !IS_INTRESOURCE(in->lpszText) ? std::u16string(in->lpszText) : std::u16string();
        // Running show() again measures and places the tip for the new text, or hides it if the
        // text is now empty.
        if (m_shown && at == m_current)
            show();
        return 0;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(m_tools.size());
    case TTM_ACTIVATE:
        m_active = wparam != 0;
        // The tool and the rest point are kept, so after reactivation a tip comes only once the
        // pointer moves beyond the slop or onto another tool.
        if (!m_active) {
            pop();
            KillTimer(hwnd(), kShowTimer);
        }
        return 0;
    case TTM_SETDELAYTIME: {
        // The low word is taken as signed, so 65535 reads as -1 and restores the default.
        const int ms = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lparam)));
        switch (wparam) {
        case TTDT_INITIAL: m_initial = ms < 0 ? kInitialMs : static_cast<UINT>(ms); break;
        case TTDT_AUTOPOP: m_autopop = ms < 0 ? kAutoPopMs : static_cast<UINT>(ms); break;
        case TTDT_AUTOMATIC:
            m_initial = ms < 0 ? kInitialMs : static_cast<UINT>(ms);
            // The automatic setting derives both times from one: 500 gives a delay of 500 and a
            // display time of 5000.
            m_autopop = ms < 0 ? kAutoPopMs : 10 * static_cast<UINT>(ms);
            break;
        default: break;
        }
        return 0;
    }
    case TTM_POP: pop(); return 0;
    case TTM_RELAYEVENT:
        if (auto* msg = reinterpret_cast<const MSG*>(lparam))
            relay(*msg);
        return 0;
    default: return DefWindowProcW(hwnd(), message, wparam, lparam);
    }
}

}

void register_tool_tip_class() { register_control_class<ToolTip>(); }

}
