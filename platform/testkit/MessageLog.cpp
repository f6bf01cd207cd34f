/*
 * Records the messages that reach a set of windows, so that tests can compare them with an
 * expected sequence. create() makes windows of a class whose procedure() logs and then handles
 * messages itself; watch() puts hook() in front of an existing window's procedure. Both static
 * procedures find their log in a process-wide table keyed by window. The table and each log have
 * separate locks, and where both are held the table's is taken first.
 */
#include "platform/testkit/MessageLog.h"

#include "platform/user/messages.h"
#include "platform/user/windows.h"

#include <sstream>

namespace testkit {

namespace {

const WCHAR kClass[] = u"RecordingWindow";

// previous is null for a window made by create(); for a watched one it is the procedure to call on
// and to restore.
struct Hooked {
    MessageLog* log { nullptr };
    WNDPROC previous { nullptr };
};

// Window -> its log, for every window a log made or hooks.
std::mutex& table_lock()
{
    static auto* m = new std::mutex;
    return *m;
}

std::map<HWND, Hooked>& table()
{
    static auto* t = new std::map<HWND, Hooked>;
    return *t;
}

// Returns a copy, so the table lock is free before a handler or window procedure runs, which may
// send messages that come back here.
std::optional<Hooked> lookup(HWND hwnd)
{
    std::lock_guard guard(table_lock());
    auto it = table().find(hwnd);
    if (it == table().end())
        return std::nullopt;
    return it->second;
}

void forget(HWND hwnd)
{
    std::lock_guard guard(table_lock());
    table().erase(hwnd);
}

std::string hex(std::uint64_t v)
{
    std::ostringstream s;
    s << "0x" << std::hex << v;
    return s.str();
}

}

MessageLog::MessageLog()
{
    WNDCLASSW wc {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &MessageLog::procedure;
    wc.lpszClassName = kClass;
    RegisterClassW(&wc); // fails harmlessly after the first log
}

MessageLog::~MessageLog()
{
    std::vector<HWND> windows;
    {
        std::lock_guard guard(m_lock);
        windows = m_windows;
    }
    for (HWND h : windows) {
        auto hooked = lookup(h);
        // A destroyed window has left the table, and its handle may since name a window of another
        // log; neither is touched.
        if (!hooked || hooked->log != this)
            continue;
        if (hooked->previous)
            SetWindowLongW(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(hooked->previous));
        // Forgotten before DestroyWindow, so procedure() finds no entry and the messages of this
        // window's destruction are neither logged nor given to handlers.
        forget(h);
        if (!hooked->previous && IsWindow(h))
            DestroyWindow(h);
    }
}

HWND MessageLog::create(const std::string& name, DWORD style, int x, int y, int width, int height, HWND parent,
    DWORD ex_style, LPCWSTR title)
{
    // this reaches procedure() as lpCreateParams. The name is set only after creation, but
    // name_of() resolves it when messages are described, so those logged during creation show it
    // too.
    HWND hwnd = CreateWindowExW(ex_style, kClass, title, style, x, y, width, height, parent, nullptr, nullptr, this);
    if (hwnd) {
        std::lock_guard guard(m_lock);
        m_names[hwnd] = name;
    }
    return hwnd;
}

void MessageLog::watch(const std::string& name, HWND hwnd)
{
    {
        std::lock_guard guard(m_lock);
        m_names[hwnd] = name;
        m_windows.push_back(hwnd);
    }
    // The entry goes in before the swap, since hook() looks up its log there; the former procedure
    // is known only afterwards.
    Hooked h { this, nullptr };
    {
        std::lock_guard guard(table_lock());
        table()[hwnd] = h;
    }
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageLog::hook)));
    std::lock_guard guard(table_lock());
    table()[hwnd].previous = previous;
}

void MessageLog::on(UINT message, Handler handler)
{
    std::lock_guard guard(m_lock);
    // A second handler for a message replaces the first, and an empty one brings back
    // DefWindowProcW.
    m_handlers[message] = std::move(handler);
}

void MessageLog::ignore(std::initializer_list<UINT> messages)
{
    // Applies when a message is recorded: earlier entries stay, and handlers still run for ignored
    // messages.
    std::lock_guard guard(m_lock);
    m_ignored.insert(messages.begin(), messages.end());
}

void MessageLog::clear()
{
    std::lock_guard guard(m_lock);
    m_messages.clear();
}

std::vector<LoggedMessage> MessageLog::messages() const
{
    std::lock_guard guard(m_lock);
    return m_messages;
}

std::string MessageLog::name_of(HWND hwnd) const
{
    std::lock_guard guard(m_lock);
    auto it = m_names.find(hwnd);
    return it == m_names.end() ? hex(reinterpret_cast<std::uintptr_t>(hwnd)) : it->second;
}

void MessageLog::record(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    std::lock_guard guard(m_lock);
    if (!m_ignored.count(message))
        m_messages.push_back({ hwnd, message, wparam, lparam });
}

std::optional<MessageLog::Handler> MessageLog::handler_for(UINT message) const
{
    std::lock_guard guard(m_lock);
    auto it = m_handlers.find(message);
    if (it == m_handlers.end() || !it->second)
        return std::nullopt;
    // A copy, so the handler runs without m_lock and may itself call on() or messages().
    return it->second;
}

LRESULT MessageLog::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* log = static_cast<MessageLog*>(cs->lpCreateParams);
        std::lock_guard guard(table_lock());
        table()[hwnd] = { log, nullptr };
        std::lock_guard guard2(log->m_lock);
        log->m_windows.push_back(hwnd);
    }
    auto hooked = lookup(hwnd);
    if (!hooked)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    MessageLog* log = hooked->log;
    log->record(hwnd, message, wparam, lparam);
    LRESULT result = 0;
    if (auto handler = log->handler_for(message))
        result = (*handler)(hwnd, message, wparam, lparam);
    else
        result = DefWindowProcW(hwnd, message, wparam, lparam);
    // No message follows WM_NCDESTROY, and a later window may get the same handle, so the entry
    // must not outlive it.
    if (message == WM_NCDESTROY)
        forget(hwnd);
    return result;
}

LRESULT MessageLog::hook(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto hooked = lookup(hwnd);
    if (!hooked)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    hooked->log->record(hwnd, message, wparam, lparam);
    if (message == WM_NCDESTROY)
        forget(hwnd);
    return CallWindowProcW(hooked->previous, hwnd, message, wparam, lparam);
}

std::string MessageLog::describe() const
{
    std::ostringstream s;
    for (auto& m : messages())
        s << "  " << name_of(m.hwnd) << ' ' << platform::message_name(m.message) << " w=" << hex(m.wparam)
          << " l=" << hex(static_cast<std::uint64_t>(m.lparam)) << '\n';
    return s.str();
}

::testing::AssertionResult MessageLog::matches(const std::vector<Expected>& expected) const
{
    auto got = messages();
    bool same = got.size() == expected.size();
    for (size_t i = 0; same && i < got.size(); ++i) {
        const Expected& e = expected[i];
        const LoggedMessage& g = got[i];
        // Windows compare by name, one without a name by its hexadecimal handle; an unset wparam
        // or lparam in the expectation matches any value.
        same = name_of(g.hwnd) == e.window && g.message == e.message && (!e.wparam || *e.wparam == g.wparam)
            && (!e.lparam || *e.lparam == g.lparam);
    }
    if (same)
        return ::testing::AssertionSuccess();
    std::ostringstream s;
    s << "message sequence differs\n  expected:\n";
    for (auto& e : expected) {
        s << "    " << e.window << ' ' << platform::message_name(e.message);
        if (e.wparam)
            s << " w=" << hex(*e.wparam);
        if (e.lparam)
            s << " l=" << hex(static_cast<std::uint64_t>(*e.lparam));
        s << '\n';
    }
    s << "  received:\n" << describe();
    return ::testing::AssertionFailure() << s.str();
}

}
