/*
 * Keeps one caret record per thread and draws it by inverting its rectangle, so inverting the same
 * rectangle again takes it off. The calls that show, hide or move it, and the blink timer's
 * callback, take g_lock, find the calling thread's record and go through show_as, which inverts
 * only when the drawn flag has to change. Position may change only while the caret is off. Around
 * a paint, caret_before_paint takes it off and blocks drawing until caret_after_paint.
 */
#include "platform/user/caret.h"

#include "platform/user/DrawingSeam.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"
#include "platform/user/timers.h"
#include "platform/user/windows.h"

#include <map>
#include <mutex>

namespace {

constexpr UINT_PTR kBlinkTimer = 0xCA7E7;

struct Caret {
    HWND hwnd { nullptr };
    POINT pos {};
    SIZE size {};
    // Counts outstanding hides; the caret shows only at 0. It starts at 1, so one ShowCaret is
    // enough, and two HideCaret calls after that need two more.
    int hidden { 1 };
    bool drawn { false };
    bool painting { false };
};

std::mutex g_lock;
// Each thread has a caret of its own, as each has its own focus; a thread
// reaches only its own.
std::map<DWORD, Caret> g_carets;
UINT g_blink_ms = 500;

Caret* own_caret()
{
    auto it = g_carets.find(platform::current_thread_id());
    return it == g_carets.end() || !it->second.hwnd ? nullptr : &it->second;
}

void invert(const Caret& c)
{
    const platform::DrawingSeam& seam = platform::drawing_seam();
    if (!seam.invert_rect)
        return;
    HDC dc = GetDC(c.hwnd);
    if (!dc)
        return;
    // A caret 2 wide and 16 high at (10, 20) inverts the rectangle (10, 20, 12, 36).
    seam.invert_rect(dc, { c.pos.x, c.pos.y, c.pos.x + c.size.cx, c.pos.y + c.size.cy });
    ReleaseDC(c.hwnd, dc);
}

// Draws or takes off the caret so that it shows exactly when wanted.
void show_as(Caret& c, bool wanted)
{
    if (!c.hwnd || c.painting || c.drawn == wanted)
        return;
    invert(c);
    c.drawn = wanted;
}

void blink(HWND, UINT, UINT_PTR, DWORD)
{
    std::lock_guard guard(g_lock);
    if (Caret* c = own_caret(); c && c->hidden == 0)
        show_as(*c, !c->drawn);
}

void restart_blink(const Caret& c)
{
    if (c.hwnd)
        SetTimer(c.hwnd, kBlinkTimer, g_blink_ms, blink);
}

// The caller must hold g_lock; the mutex is not recursive, so this must not lock it again.
void destroy_locked()
{
    Caret* c = own_caret();
    if (!c)
        return;
    show_as(*c, false);
    KillTimer(c->hwnd, kBlinkTimer);
    g_carets.erase(platform::current_thread_id());
}

}

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height)
{
    if (!IsWindow(hwnd) || GetWindowThreadProcessId(hwnd, nullptr) != platform::current_thread_id())
        return FALSE;
    std::lock_guard guard(g_lock);
    destroy_locked();
    Caret& c = g_carets[platform::current_thread_id()];
    c.hwnd = hwnd;
    c.size = { width > 0 ? width : GetSystemMetrics(SM_CXBORDER), height > 0 ? height : GetSystemMetrics(SM_CYBORDER) };
    c.hidden = 1;
    // The timer runs from here on, but blink does nothing until the hidden count reaches 0.
    restart_blink(c);
    return TRUE;
}

BOOL DestroyCaret()
{
    std::lock_guard guard(g_lock);
    if (!own_caret())
        return FALSE;
    destroy_locked();
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    std::lock_guard guard(g_lock);
    Caret* c = own_caret();
    if (!c || (hwnd && hwnd != c->hwnd))
        return FALSE;
    // The count stops at 0, so extra ShowCaret calls do not offset a later HideCaret.
    if (c->hidden > 0 && --c->hidden == 0) {
        show_as(*c, true);
        restart_blink(*c);
    }
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    std::lock_guard guard(g_lock);
    Caret* c = own_caret();
    if (!c || (hwnd && hwnd != c->hwnd))
        return FALSE;
    ++c->hidden;
    show_as(*c, false);
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    std::lock_guard guard(g_lock);
    Caret* c = own_caret();
    if (!c)
        return FALSE;
    // Taken off at the old position first; inverting only after the move would leave the old image
    // on the window.
    show_as(*c, false);
    c->pos = { x, y };
    if (c->hidden == 0) {
        // A moved caret shows at once and blinks from there.
        show_as(*c, true);
        restart_blink(*c);
    }
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point)
{
    std::lock_guard guard(g_lock);
    Caret* c = own_caret();
    if (!point || !c)
        return FALSE;
    *point = c->pos;
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    std::lock_guard guard(g_lock);
    return g_blink_ms;
}

BOOL SetCaretBlinkTime(UINT ms)
{
    std::lock_guard guard(g_lock);
    g_blink_ms = ms < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : ms;
    // The interval is shared by the threads, but only the caller's timer restarts now; another
    // thread's caret takes it up at its next restart.
    if (Caret* c = own_caret())
        restart_blink(*c);
    return TRUE;
}

namespace platform {

void caret_before_paint(HWND hwnd)
{
    std::lock_guard guard(g_lock);
    Caret* c = own_caret();
    if (!c || c->hwnd != hwnd)
        return;
    show_as(*c, false);
    c->painting = true;
}

void caret_after_paint(HWND hwnd)
{
    std::lock_guard guard(g_lock);
    Caret* c = own_caret();
    if (!c || c->hwnd != hwnd || !c->painting)
        return;
    c->painting = false;
    show_as(*c, c->hidden == 0);
}

void forget_caret_of(HWND hwnd)
{
    std::lock_guard guard(g_lock);
    // Searches by window, not by calling thread, and drops the record without inverting anything.
    for (auto it = g_carets.begin(); it != g_carets.end(); ++it)
        if (it->second.hwnd == hwnd) {
            KillTimer(hwnd, kBlinkTimer);
            g_carets.erase(it);
            return;
        }
}

}
