/*
 * Moves messages between threads and windows through per-thread queues. Posting finds the window's
 * owning thread in the window tree and leaves a record in that thread's queue; sending calls the
 * window procedure directly on the owning thread, or hands the call over and waits for its result.
 * GetMessageW and PeekMessageW both go through retrieve, which scans the calling thread's queue,
 * and DispatchMessageW passes what it took to a timer or window procedure. The queue's serial and
 * seen counters tell the waiting functions whether anything arrived after the last look. The
 * tree's lock is taken before a queue's lock or on its own, and both are released before window
 * procedures run.
 */
#include "platform/user/messages.h"

#include "platform/core/errors.h"
#include "platform/core/sync.h"
#include "platform/core/threads.h"
#include "platform/host/Clock.h"
#include "platform/user/WindowTree.h"
#include "platform/user/NonClient.h"
#include "platform/user/layer.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// The handle value -1 as a filter selects messages whose window is null; it is compared but not
// looked up in the tree.
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

// Both bounds are inclusive, and 0 with 0 means no limit. With 0x0100 to 0x0108, WM_CHAR (0x0102)
// passes and WM_TIMER (0x0113) does not.
bool in_range(UINT message, UINT min, UINT max)
{
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

// What a filter takes: nothing but thread messages, everything, or a window and the windows inside it.
struct Filter {
    HWND hwnd { nullptr };
    // Handles of the filter window and its descendants, filled by retrieve. It stays empty for the
    // other two kinds of filter, which do not consult it.
    std::vector<HWND> family;

    bool matches(HWND message_hwnd) const
    {
        if (hwnd == kThreadMessagesOnly)
            return message_hwnd == nullptr;
        return !hwnd || std::find(family.begin(), family.end(), message_hwnd) != family.end();
    }
};

// Picks the due timer with the earliest due time, and the lower order number on a tie, so timers
// take turns by lateness and not by place in the list. The result points into q.timers, so the
// caller must hold the queue's lock for as long as it uses it.
ThreadTimer* due_timer(ThreadQueue& q, const Filter& filter, std::uint64_t now)
{
    ThreadTimer* best = nullptr;
    for (auto& t : q.timers) {
        if (t.due > now || !filter.matches(t.hwnd))
            continue;
        if (!best || t.due < best->due || (t.due == best->due && t.order < best->order))
            best = &t;
    }
    return best;
}

// Gives the nearest due time among matching timers, even one already past, or nothing when none
// matches. Callers hold the queue's lock and turn the result into a wait length.
std::optional<std::uint64_t> earliest_timer(const ThreadQueue& q, const Filter& filter)
{
    std::optional<std::uint64_t> due;
    for (auto& t : q.timers)
        if (filter.matches(t.hwnd) && (!due || t.due < *due))
            due = t.due;
    return due;
}

// Takes the next message for the filter: messages sent by other threads are run
// first, then come posted messages, the quit request, paints and timers.
// 1 with a message, 0 without, -1 for a filter window that does not exist.
int retrieve(MSG* out, HWND hwnd_filter, UINT min, UINT max, bool remove, bool wait)
{
    auto q = own_queue();
    auto& tree = WindowTree::instance();
    Filter filter { hwnd_filter, {} };
    // The family is looked up before the queue is locked: the tree's lock comes first.
    if (hwnd_filter && hwnd_filter != kThreadMessagesOnly) {
        std::lock_guard guard(tree.lock());
        if (!tree.find(hwnd_filter)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
        // The family is collected once per call, so the scans below compare handles without
        // needing the tree's lock.
        tree.walk_from(hwnd_filter, [&](Window& w) { filter.family.push_back(w.handle); });
    }
    for (;;) {
        // Runs with no lock held, because window procedures are called from here and may post,
        // send or change windows. It is repeated on each pass, since a sent message is also what
        // can end the wait below.
        q->run_sent_messages();
        std::uint64_t start_serial = 0;
        {
            std::unique_lock lk(q->lock);
            // The serial is remembered under the same lock as the scan. Paints and timers are
            // checked after that lock is released, and comparing the serial again before waiting
            // catches whatever arrived in between.
            start_serial = q->serial;
            // Marks everything up to now as looked at, even if the filter skips it. WaitMessage
            // then waits for something newer, and the signal is told the same for
            // MsgWaitForMultipleObjects.
            q->seen = q->serial;
            q->signal->looked();
            for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
                if (!filter.matches(it->msg.hwnd) || !in_range(it->msg.message, min, max))
                    continue;
                *out = it->msg;
                // Copied now because the erase below makes the iterator invalid.
                bool input = it->input;
                if (remove) {
                    // Only messages that carry a recorded key state replace the remembered one;
                    // modifiers_of_taken_key reads it later.
                    if (it->keys & kKeysKnown)
                        q->taken_keys = it->keys;
                    q->posted.erase(it);
                }
                // Released before activate_on_click, which works on windows and so must not run
                // under the queue's lock.
                lk.unlock();
                q->last_time = out->time;
                q->last_pos = out->pt;
                if (remove && input && (out->message == WM_LBUTTONDOWN || out->message == WM_LBUTTONDBLCLK || out->message == WM_NCLBUTTONDOWN))
                    activate_on_click(out->hwnd);
                return 1;
            }
            // The quit request comes whatever the filter, once no posted message is left for it.
            if (q->quit) {
                *out = MSG { nullptr, WM_QUIT, static_cast<WPARAM>(q->quit_code), 0, tick_count(), pointer_position() };
                if (remove)
                    q->quit = false;
                return 1;
            }
        }
        // Paints are not queued records: the tree is asked for a window that needs one. Nothing is
        // marked as taken here, whatever remove says; the window's update area is cleared by
        // BeginPaint, so a program that does not paint or validate can be given the same WM_PAINT
        // again.
        if (in_range(WM_PAINT, min, max) && hwnd_filter != kThreadMessagesOnly) {
            HWND target = nullptr;
            {
                std::lock_guard guard(tree.lock());
                target = tree.paint_candidate(q->thread_id(), hwnd_filter);
            }
            if (target) {
                *out = MSG { target, WM_PAINT, 0, 0, tick_count(), pointer_position() };
                return 1;
            }
        }
        // The clock is read only when the thread has a timer.
        if (in_range(WM_TIMER, min, max)) {
            std::lock_guard guard(q->lock);
            std::uint64_t now = q->timers.empty() ? 0 : host::clock_ms();
            // With due 100 and period 50, a tick taken at 120 moves due to 150, while one taken at
            // 400 moves it to 450, dropping the ticks missed. A look without removal leaves the
            // timer due.
            if (ThreadTimer* t = q->timers.empty() ? nullptr : due_timer(*q, filter, now)) {
                *out = MSG { t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc), static_cast<DWORD>(now),
                    q->last_pos };
                // The next tick follows the last; a timer that fell behind does not pile up ticks.
                if (remove)
                    t->due = t->due + t->period > now ? t->due + t->period : now + t->period;
                return 1;
            }
        }
        if (!wait)
            return 0;
        std::unique_lock lk(q->lock);
        // Something came in after the scan, perhaps posted by a procedure run on this thread.
        // Waiting now could sleep through it, so the scan starts over.
        if (q->serial != start_serial || !q->incoming.empty())
            continue;
        DWORD timeout = INFINITE;
        // Timers shorten the wait only when the caller's range would accept WM_TIMER; otherwise
        // waking for one would find nothing to return.
        if (in_range(WM_TIMER, min, max)) {
            if (auto due = earliest_timer(*q, filter)) {
                std::uint64_t now = host::clock_ms();
                // The cap keeps a distant due time from being cut off by the cast or from turning
                // into INFINITE. Waking early is harmless, as the loop computes the rest again.
                timeout = *due > now ? static_cast<DWORD>(std::min<std::uint64_t>(*due - now, 0x7FFFFFFF)) : 0;
            }
        }
        // The outcome is not examined: after an arrival or a timeout alike, the next pass looks at
        // everything in order again.
        host::wait_on_clock(lk, q->cv, timeout, [&] { return q->serial != start_serial || !q->incoming.empty(); });
    }
}

}

DWORD tick_count() { return GetTickCount(); }

// Calls a window procedure on the owning thread. The procedure pointer is copied under the tree's
// lock and called after its release, since the procedure may itself create, destroy or search for
// windows. A window that is gone or belongs to another thread gives 0 without a call.
LRESULT call_window(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    WNDPROC proc = nullptr;
    {
        auto& tree = WindowTree::instance();
        std::lock_guard guard(tree.lock());
        Window* w = tree.find(hwnd);
        if (!w || w->thread_id != current_thread_id())
            return 0;
        proc = w->proc;
    }
    if (!proc)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    return proc(hwnd, message, wparam, lparam);
}

// Sends and returns the procedure's result, or 0 when the message could not be delivered or its
// time ran out. A window of the calling thread is called directly, so no time limit applies there.
// For another thread's window, the message goes into that thread's queue and this one waits,
// serving its own sent messages meanwhile.
LRESULT send_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, DWORD timeout_ms, bool* timed_out)
{
    if (timed_out)
        *timed_out = false;
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> tops;
        {
            auto& tree = WindowTree::instance();
            std::lock_guard guard(tree.lock());
            tops = tree.top_level();
        }
        // Works on a copy of the handles, so a window destroyed along the way merely fails its own
        // send. The limit applies to each window separately: 500 ms over three windows of other
        // threads that do not answer can take 1500 ms.
        for (HWND h : tops)
            send_message(h, message, wparam, lparam, timeout_ms, nullptr);
        return 0;
    }
    if (is_remote_window(hwnd))
        return send_to_remote_window(hwnd, message, wparam, lparam);
    DWORD thread = 0;
    {
        auto& tree = WindowTree::instance();
        std::lock_guard guard(tree.lock());
        Window* w = tree.find(hwnd);
        if (!w || tree.is_desktop(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        thread = w->thread_id;
    }
    if (thread == current_thread_id())
        return call_window(hwnd, message, wparam, lparam);

    auto target = queue_of(thread);
    auto me = own_queue();
    // Shared by both threads, so the record outlives whichever of them lets go of it first.
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wparam = wparam;
    sent->lparam = lparam;
    // The end is waited for under this thread's queue lock and on its condition variable, so the
    // record carries this queue along.
    sent->sender = me;
    if (!target || !target->deliver_sent(sent))
        return 0;
    const bool bounded = timeout_ms != INFINITE;
    // The end is fixed once, so serving other messages does not extend it: at clock 1000 with a
    // limit of 250 the deadline is 1250, and a pass at 1100 waits at most 150 more.
    const std::uint64_t deadline = host::clock_ms() + (bounded ? timeout_ms : 0);
    bool waiting_for_end = false;
    for (;;) {
        // While waiting, run what other threads send here, so two threads that send to each other go on.
        me->run_sent_messages();
        std::unique_lock lk(me->lock);
        if (sent->done)
            return sent->result;
        DWORD left = INFINITE;
        if (bounded && !waiting_for_end) {
            std::uint64_t now = host::clock_ms();
            if (now >= deadline) {
                // This thread's queue lock is dropped before the target's queue is touched. Two
                // threads timing out on each other would otherwise each hold one queue while
                // wanting the other.
                lk.unlock();
                if (target->withdraw_sent(sent)) {
                    if (timed_out)
                        *timed_out = true;
                    SetLastError(ERROR_TIMEOUT);
                    return 0;
                }
                // Already running: its parameters are in use, so wait for its end.
                waiting_for_end = true;
                continue;
            }
            left = static_cast<DWORD>(deadline - now);
        }
        // An incoming message ends the wait as well, so the next pass can run it; the sender may
        // be the very thread this one is waiting for.
        host::wait_on_clock(lk, me->cv, left, [&] { return sent->done || !me->incoming.empty(); });
    }
}

// Finds the owning thread under the tree's lock, then posts to its queue after releasing it. The
// time and pointer position are those of the moment of posting, not of retrieval. A desktop window
// is refused like an unknown one.
bool post_to_window(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool input, std::uint8_t keys)
{
    DWORD thread = 0;
    {
        auto& tree = WindowTree::instance();
        std::lock_guard guard(tree.lock());
        Window* w = tree.find(hwnd);
        if (!w || tree.is_desktop(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        thread = w->thread_id;
    }
    auto q = queue_of(thread);
    if (!q) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return q->post({ MSG { hwnd, message, wparam, lparam, tick_count(), pointer_position() }, input, keys });
}

// Gives the key state stored with the last taken message, but only while another posted message
// with a recorded state is still waiting. On false, keys is left as it was.
bool modifiers_of_taken_key(std::uint8_t& keys)
{
    // A thread without a queue has taken no key.
    auto q = queue_of(current_thread_id());
    if (!q)
        return false;
    std::lock_guard guard(q->lock);
    if (!(q->taken_keys & kKeysKnown))
        return false;
    for (const auto& m : q->posted) {
        if (m.keys & kKeysKnown) {
            keys = q->taken_keys;
            return true;
        }
    }
    return false;
}

std::string message_name(UINT message)
{
    struct Name {
        UINT number;
        const char* name;
    };
    static const Name names[] = {
        { WM_NULL, "WM_NULL" }, { WM_CREATE, "WM_CREATE" }, { WM_DESTROY, "WM_DESTROY" }, { WM_MOVE, "WM_MOVE" },
        { WM_SIZE, "WM_SIZE" }, { WM_ACTIVATE, "WM_ACTIVATE" }, { WM_SETFOCUS, "WM_SETFOCUS" },
        { WM_KILLFOCUS, "WM_KILLFOCUS" }, { WM_ENABLE, "WM_ENABLE" }, { WM_SETTEXT, "WM_SETTEXT" },
        { WM_GETTEXT, "WM_GETTEXT" }, { WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH" }, { WM_PAINT, "WM_PAINT" },
        { WM_CLOSE, "WM_CLOSE" }, { WM_QUIT, "WM_QUIT" }, { WM_ERASEBKGND, "WM_ERASEBKGND" },
        { WM_SHOWWINDOW, "WM_SHOWWINDOW" }, { WM_SETTINGCHANGE, "WM_SETTINGCHANGE" }, { WM_CANCELMODE, "WM_CANCELMODE" },
        { WM_SETCURSOR, "WM_SETCURSOR" }, { WM_COPYDATA, "WM_COPYDATA" }, { WM_NOTIFY, "WM_NOTIFY" },
        { WM_NCCREATE, "WM_NCCREATE" }, { WM_NCDESTROY, "WM_NCDESTROY" }, { WM_NCPAINT, "WM_NCPAINT" },
        { WM_KEYDOWN, "WM_KEYDOWN" }, { WM_KEYUP, "WM_KEYUP" }, { WM_CHAR, "WM_CHAR" },
        { WM_SYSKEYDOWN, "WM_SYSKEYDOWN" }, { WM_SYSKEYUP, "WM_SYSKEYUP" }, { WM_SYSCHAR, "WM_SYSCHAR" },
        { WM_COMMAND, "WM_COMMAND" }, { WM_TIMER, "WM_TIMER" }, { WM_HSCROLL, "WM_HSCROLL" },
        { WM_VSCROLL, "WM_VSCROLL" }, { WM_MOUSEMOVE, "WM_MOUSEMOVE" }, { WM_LBUTTONDOWN, "WM_LBUTTONDOWN" },
        { WM_LBUTTONUP, "WM_LBUTTONUP" }, { WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK" },
        { WM_CAPTURECHANGED, "WM_CAPTURECHANGED" }, { WM_HOTKEY, "WM_HOTKEY" },
    };
    for (auto& n : names)
        if (n.number == message)
            return n.name;
    // Numbers outside the table come out in hex with at least four digits, so WM_APP + 1 gives
    // "0x8001". Eight digits, the prefix and the terminator need 11 characters, which fit.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04X", message);
    return buffer;
}

}

using namespace platform;

// A broadcast reports TRUE even when single windows refuse the message, as they may vanish after
// the handles were copied. A null window becomes a thread message, which only an unfiltered or
// thread-only retrieval returns.
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!hwnd)
        return PostThreadMessageW(current_thread_id(), message, wparam, lparam);
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> tops;
        {
            auto& tree = WindowTree::instance();
            std::lock_guard guard(tree.lock());
            tops = tree.top_level();
        }
        for (HWND h : tops)
            post_to_window(h, message, wparam, lparam, false);
        return TRUE;
    }
    return post_to_window(hwnd, message, wparam, lparam, false) ? TRUE : FALSE;
}

BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto q = queue_of(thread_id);
    if (!q) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    // A thread message has no window and carries position 0, 0 instead of the pointer's.
    MSG m { nullptr, message, wparam, lparam, tick_count(), { 0, 0 } };
    if (!q->post({ m, false })) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

// Sets a request instead of queueing a message: retrieve turns it into WM_QUIT, with the code in
// wParam, once no posted message matches its filter.
void PostQuitMessage(int exit_code) { own_queue()->post_quit(exit_code); }

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    return send_message(hwnd, message, wparam, lparam, INFINITE, nullptr);
}

LRESULT SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT flags, UINT timeout_ms,
    DWORD_PTR* result)
{
    bool timed_out = false;
    // Success and failure are told apart by the last error below, so one left over from an earlier
    // call must not be there.
    SetLastError(ERROR_SUCCESS);
    LRESULT r = send_message(hwnd, message, wparam, lparam, timeout_ms, &timed_out);
    // Written on failure too, where the value is 0; the return value is what tells a failure from
    // a procedure that answered 0.
    if (result)
        *result = static_cast<DWORD_PTR>(r);
    if (timed_out || GetLastError() == ERROR_INVALID_WINDOW_HANDLE)
        return 0;
    return 1;
}

BOOL InSendMessage() { return own_queue()->in_send > 0 ? TRUE : FALSE; }

// The BOOL carries three values, so a loop that tests only for nonzero also goes on after -1. The
// check is on the message number, so a WM_QUIT posted by hand ends a loop as well.
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max)
{
    if (!msg)
        return -1;
    int r = retrieve(msg, hwnd, filter_min, filter_max, true, true);
    if (r < 0)
        return -1;
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove)
{
    if (!msg)
        return FALSE;
    // Only a result of 1 counts as a message, so an invalid filter window reads as "none" here,
    // unlike in GetMessageW. PM_REMOVE is the only flag bit examined.
    return retrieve(msg, hwnd, filter_min, filter_max, (remove & PM_REMOVE) != 0, false) == 1 ? TRUE : FALSE;
}

BOOL WaitMessage()
{
    auto q = own_queue();
    for (;;) {
        q->run_sent_messages();
        std::unique_lock lk(q->lock);
        // Something arrived after the last look, so there is no wait even if that look happened in
        // an earlier call.
        if (q->serial != q->seen)
            break;
        DWORD timeout = INFINITE;
        if (auto due = earliest_timer(*q, Filter {})) {
            std::uint64_t now = host::clock_ms();
            if (*due <= now)
                break;
            timeout = static_cast<DWORD>(std::min<std::uint64_t>(*due - now, 0x7FFFFFFF));
        }
        std::uint64_t seen = q->seen;
        // A sent message is run and the wait goes on; anything else ends it.
        if (!host::wait_on_clock(lk, q->cv, timeout, [&] { return q->serial != seen || !q->incoming.empty(); }))
            break;
    }
    std::lock_guard guard(q->lock);
    // Records the arrivals as seen, so the next call waits for something newer instead of
    // returning at once.
    q->seen = q->serial;
    return TRUE;
}

// Posts WM_CHAR for WM_KEYDOWN and WM_SYSCHAR for WM_SYSKEYDOWN, keeping the key's window, lParam,
// time and position. TRUE means the message was a key press, even when the key gives no character.
BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    WCHAR ch = character_for_key(static_cast<UINT>(msg->wParam));
    if (ch) {
        UINT char_message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
        // The character is the very next message, ahead of anything queued meanwhile.
        own_queue()->post({ MSG { msg->hwnd, char_message, ch, msg->lParam, msg->time, msg->pt }, true }, true);
    }
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure given to SetTimer is called: a posted WM_TIMER cannot name any address.
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        if (is_timer_proc_of(msg->hwnd, msg->wParam, proc))
            proc(msg->hwnd, WM_TIMER, msg->wParam, tick_count());
        // A timer message with a procedure ends here even if that procedure was not recognised;
        // the window procedure does not get it.
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    // Frame presses are offered to the non-client code first, and the window procedure sees only
    // what that code leaves.
    if (non_client_press_consumes(*msg))
        return 0;
    return call_window(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD timeout_ms, DWORD)
{
    std::vector<std::shared_ptr<Waitable>> objects;
    // One of the waitable places is kept for the queue's signal, hence the limit of one less than
    // the maximum.
    if (count > MAXIMUM_WAIT_OBJECTS - 1 || (count && !handles) || !lookup_waitables(count, handles, objects)) {
        if (GetLastError() == ERROR_SUCCESS)
            SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    auto q = own_queue();
    // Added last, so its index is count, which yields the documented WAIT_OBJECT_0 + count when
    // the queue wakes the wait.
    objects.push_back(q->signal);
    const std::uint64_t start = host::clock_ms();
    for (;;) {
        // A timer that falls due is queue content too, though nothing arrives for it.
        std::optional<std::uint64_t> due;
        {
            std::lock_guard guard(q->lock);
            due = earliest_timer(*q, Filter {});
        }
        const std::uint64_t now = host::clock_ms();
        if (due && *due <= now)
            return WAIT_OBJECT_0 + count;
        DWORD left = INFINITE;
        if (timeout_ms != INFINITE)
            left = start + timeout_ms > now ? static_cast<DWORD>(start + timeout_ms - now) : 0;
        DWORD slice = left;
        // Sleeps until the timeout or the next timer, whichever is sooner. With 500 ms left and a
        // timer due in 200, the slice is 200; when it runs out, the next pass finds the timer due
        // and reports queue content.
        if (due)
            slice = std::min<std::uint64_t>(left, *due - now);
        DWORD r = wait_for_objects(objects, wait_all != FALSE, slice);
        if (r != WAIT_TIMEOUT)
            return r;
        // The slice was the whole remaining time, so the caller's timeout has ended. A shorter
        // slice ended for a timer, and the loop goes round.
        if (slice == left)
            return WAIT_TIMEOUT;
    }
}

DWORD GetMessageTime() { return own_queue()->last_time; }

DWORD GetMessagePos()
{
    POINT p = own_queue()->last_pos;
    // Packs x into the low word and y into the high word: 300, 200 gives 0x00C8012C. Negative
    // coordinates keep their low 16 bits, so readers must take the words as signed.
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!proc)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    return proc(hwnd, message, wparam, lparam);
}
