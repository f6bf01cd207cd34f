/*
 * Runs the completions of active objects from the message procedure of a hidden window. An object
 * enters the active list by set_active; notify posts a message carrying its pointer, and the
 * procedure hands that to process_actives, which takes the object off the list and calls
 * on_complete. cancel runs a small message loop of its own until the object's completion arrives
 * or a time limit passes. Timers are active objects too: service_timers signals the due ones
 * through notify and arms one system timer for the nearest of the rest.
 */
#include "base/CActiveScheduler.h"

#include "base/CActive.h"
#include "base/FatalError.h"
#include "base/Log.h"
#include "base/TextInserters.h"
#include "base/TimerImpl.h"
#include "platform/core/threads.h"
#include "platform/host/Clock.h"
#include "platform/user/messages.h"
#include "platform/user/timers.h"
#include "platform/user/windows.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

using liba::operator<<;

struct CActiveScheduler::Impl {
    // Objects between set_active and their completion or cancel; the pointers are not owned.
    std::vector<CActive*> active;
    // Completions of other objects that a cancel took off the message queue. Their messages are
    // gone, so they must be run from here.
    std::deque<CActive*> pending;
    // In the order added, not by due time, so service_timers looks through the whole list.
    std::vector<liba::Timer::Impl*> timers;
    // Objects whose completion a cancel stopped waiting for: when it comes late it is
    // dropped without touching the object, which may be gone by then.
    std::map<CActive*, int> abandoned;
    HWND window { nullptr };
};

namespace {

const char16_t kClassName[] = u"CActiveSchedulerClass";
constexpr UINT_PTR kTimerId = 1;

LRESULT scheduler_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Null until the constructor has stored the pointer, so messages sent during window creation
    // get default handling only.
    auto* scheduler = reinterpret_cast<CActiveScheduler*>(GetWindowLongW(hwnd, GWL_USERDATA));
    if (scheduler) {
        if (message == CActiveScheduler::kCompletionMessage)
            scheduler->process_actives(reinterpret_cast<CActive*>(wparam));
        else if (message == WM_TIMER)
            scheduler->service_timers();
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

template<class List, class T>
bool take_out(List& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

template<class List, class T>
bool contains(const List& list, T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Each dropped message uses up one count: after two cancels that gave up on the same object, the
// entry goes with the second late message.
bool drop_abandoned(std::map<CActive*, int>& abandoned, CActive* object)
{
    auto it = abandoned.find(object);
    if (it == abandoned.end())
        return false;
    if (--it->second == 0)
        abandoned.erase(it);
    return true;
}

}

CActiveScheduler::CActiveScheduler(HINSTANCE instance)
    : m_impl(std::make_unique<Impl>())
{
    WNDCLASSW wc {};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = scheduler_procedure;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);
    m_impl->window = CreateWindowExW(0, kClassName, u"CActiveScheduler", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
        nullptr, nullptr, instance, nullptr);
    SetWindowLongW(m_impl->window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CActiveScheduler::~CActiveScheduler()
{
    if (!m_impl->active.empty())
        os::fatal_error(u"", u"Some active objects still live while scheduler is terminating");
    DestroyWindow(m_impl->window);
    m_impl->pending.clear();
    m_impl->timers.clear();
}

HWND CActiveScheduler::window() const { return m_impl->window; }

void CActiveScheduler::set_active(CActive* object)
{
    if (object->m_active.load())
        os::fatal_error(u"CActiveScheduler::set_active", u"Object is already active");
    object->m_active.store(true);
    m_impl->active.push_back(object);
}

void CActiveScheduler::notify(CActive* object)
{
    // Only the atomic flag and the window handle are read here, not the lists, which is what lets
    // a worker call this.
    if (!object->m_active.load())
        os::fatal_error(u"CActiveScheduler::notify()", u"Active object is not active");
    PostMessageW(m_impl->window, kCompletionMessage, reinterpret_cast<WPARAM>(object), 0);
}

void CActiveScheduler::process_actives(CActive* object)
{
    // The list is looked at before the object: a message may name anything.
    if (drop_abandoned(m_impl->abandoned, object))
        return;
    auto it = std::find(m_impl->active.begin(), m_impl->active.end(), object);
    if (it == m_impl->active.end())
        os::fatal_error(u"CActiveScheduler::process_actives()", u"Active object is not in active list");
    if (!object->m_active.load())
        os::fatal_error(u"CActiveScheduler::process_actives()", u"Active object is not marked active");
    // Flag and list entry are cleared before the call, so on_complete may activate the object
    // again or destroy it; nothing touches the object afterwards.
    object->m_active.store(false);
    m_impl->active.erase(it);
    object->on_complete();
}

void CActiveScheduler::cancel(CActive* object)
{
    Impl& s = *m_impl;
    object->DoCancel();
    // A cancel further up the stack may already have taken this completion off the queue. It is
    // then removed from pending and the wait is skipped.
    if (take_out(s.pending, object)) {
        object->m_active.store(false);
        take_out(s.active, object);
        return;
    }
    bool found = false;
    bool quit = false;
    WPARAM quit_code = 0;
    const std::uint64_t deadline = host::clock_ms() + kCancelBoundMs;
    for (;;) {
        MSG msg;
        // Only the completions of the hidden window are taken; messages sent by other threads run meanwhile.
        if (PeekMessageW(&msg, s.window, kCompletionMessage, kCompletionMessage, PM_REMOVE)) {
            // PeekMessage returns WM_QUIT whatever the message filter says.
            if (msg.message == WM_QUIT) {
                // Kept for the loop outside, and given back once the cancel is over.
                quit = true;
                quit_code = msg.wParam;
                continue;
            }
            auto* other = reinterpret_cast<CActive*>(msg.wParam);
            if (drop_abandoned(s.abandoned, other))
                continue;
            if (other == object) {
                found = true;
                break;
            }
            if (!contains(s.active, other) || !other->m_active.load())
                os::fatal_error(u"CActiveScheduler::cancel", u"Object to be added to pending_actives is not marked as active");
            // Running it now would call on_complete in the middle of the wait, so it is kept until
            // this cancel is done.
            s.pending.push_back(other);
            continue;
        }
        std::uint64_t now = host::clock_ms();
        if (now >= deadline)
            break;
        // Waits only for what is left of the bound: after 4000 of the 10000 ms, 6000. Waking for
        // some other message just goes round again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_POSTMESSAGE);
    }
    object->m_active.store(false);
    take_out(s.active, object);
    if (!found) {
        // The promised message may still come; this count makes process_actives or a later cancel
        // drop it.
        ++s.abandoned[object];
        os::get_log() << static_cast<int>(GetTickCount()) << u" CActiveScheduler::cancel: no completion came, the object is let go\n";
    }
    if (quit)
        PostQuitMessage(static_cast<int>(quit_code));
    // on_complete may itself cancel and so change or drain pending. Each entry is therefore popped
    // before it runs, and the front is read afresh every turn.
    while (!s.pending.empty()) {
        CActive* next = s.pending.front();
        s.pending.pop_front();
        process_actives(next);
    }
}

void CActiveScheduler::service_timers()
{
    Impl& s = *m_impl;
    KillTimer(s.window, kTimerId);
    const std::int32_t now = static_cast<std::int32_t>(GetTickCount());
    std::int32_t best = kNothingToWaitFor;
    for (size_t i = 0; i < s.timers.size();) {
        liba::Timer::Impl* timer = s.timers[i];
        // Unsigned subtraction read as signed survives the wrap of the tick count: due 0x10 and
        // now 0xFFFFFFF0 give 32 ms ahead. It holds for distances under 2^31 ms, about 24 days.
        std::int32_t remaining
            = static_cast<std::int32_t>(static_cast<std::uint32_t>(timer->due) - static_cast<std::uint32_t>(now));
        if (remaining <= 0) {
            // The index stays, as the next timer has moved into this place. notify only posts, so
            // no on_complete can change the list during the loop; it is fatal for a timer that was
            // not set active.
            s.timers.erase(s.timers.begin() + static_cast<std::ptrdiff_t>(i));
            notify(timer);
            continue;
        }
        best = std::min(best, remaining);
        ++i;
    }
    // A timer due farther ahead than the longest wait still needs the system timer: it is
    // armed at that wait and comes back here to arm again.
    if (best < kNothingToWaitFor || !s.timers.empty())
        SetTimer(s.window, kTimerId, static_cast<UINT>(best), nullptr);
}

// Does not arm the system timer; that happens in service_timers.
void CActiveScheduler::add_timer(liba::Timer::Impl* timer) { m_impl->timers.push_back(timer); }

bool CActiveScheduler::remove_timer(liba::Timer::Impl* timer) { return take_out(m_impl->timers, timer); }
