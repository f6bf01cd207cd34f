#include "platform/user/caret.h"

#include "platform/user/DrawingSeam.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"
#include "platform/user/timers.h"
#include "platform/user/windows.h"

#include <mutex>

namespace {

constexpr UINT_PTR kBlinkTimer = 0xCA7E7;

struct Caret {
    HWND hwnd { nullptr };
    POINT pos {};
    SIZE size {};
    int hidden { 1 };
    bool drawn { false };
    bool painting { false };
    UINT blink_ms { 500 };
};

std::mutex g_lock;
Caret g_caret;

void invert(const Caret& c)
{
    const platform::DrawingSeam& seam = platform::drawing_seam();
    if (!seam.invert_rect)
        return;
    HDC dc = GetDC(c.hwnd);
    if (!dc)
        return;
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
    if (g_caret.hidden == 0)
        show_as(g_caret, !g_caret.drawn);
}

void restart_blink(const Caret& c)
{
    if (c.hwnd)
        SetTimer(c.hwnd, kBlinkTimer, c.blink_ms, blink);
}

void destroy_locked()
{
    if (!g_caret.hwnd)
        return;
    show_as(g_caret, false);
    KillTimer(g_caret.hwnd, kBlinkTimer);
    g_caret = Caret { nullptr, {}, {}, 1, false, false, g_caret.blink_ms };
}

}

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height)
{
    if (!IsWindow(hwnd))
        return FALSE;
    std::lock_guard guard(g_lock);
    destroy_locked();
    g_caret.hwnd = hwnd;
    g_caret.size = { width > 0 ? width : GetSystemMetrics(SM_CXBORDER), height > 0 ? height : GetSystemMetrics(SM_CYBORDER) };
    g_caret.hidden = 1;
    restart_blink(g_caret);
    return TRUE;
}

BOOL DestroyCaret()
{
    std::lock_guard guard(g_lock);
    if (!g_caret.hwnd)
        return FALSE;
    destroy_locked();
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    std::lock_guard guard(g_lock);
    if (!g_caret.hwnd || (hwnd && hwnd != g_caret.hwnd))
        return FALSE;
    if (g_caret.hidden > 0 && --g_caret.hidden == 0) {
        show_as(g_caret, true);
        restart_blink(g_caret);
    }
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    std::lock_guard guard(g_lock);
    if (!g_caret.hwnd || (hwnd && hwnd != g_caret.hwnd))
        return FALSE;
    ++g_caret.hidden;
    show_as(g_caret, false);
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    std::lock_guard guard(g_lock);
    if (!g_caret.hwnd)
        return FALSE;
    show_as(g_caret, false);
    g_caret.pos = { x, y };
    if (g_caret.hidden == 0) {
        // A moved caret shows at once and blinks from there.
        show_as(g_caret, true);
        restart_blink(g_caret);
    }
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point)
{
    std::lock_guard guard(g_lock);
    if (!point || !g_caret.hwnd)
        return FALSE;
    *point = g_caret.pos;
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    std::lock_guard guard(g_lock);
    return g_caret.blink_ms;
}

BOOL SetCaretBlinkTime(UINT ms)
{
    std::lock_guard guard(g_lock);
    g_caret.blink_ms = ms < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : ms;
    restart_blink(g_caret);
    return TRUE;
}

namespace platform {

void caret_before_paint(HWND hwnd)
{
    std::lock_guard guard(g_lock);
    if (g_caret.hwnd != hwnd)
        return;
    show_as(g_caret, false);
    g_caret.painting = true;
}

void caret_after_paint(HWND hwnd)
{
    std::lock_guard guard(g_lock);
    if (g_caret.hwnd != hwnd || !g_caret.painting)
        return;
    g_caret.painting = false;
    show_as(g_caret, g_caret.hidden == 0);
}

void forget_caret_of(HWND hwnd)
{
    std::lock_guard guard(g_lock);
    if (g_caret.hwnd == hwnd) {
        KillTimer(hwnd, kBlinkTimer);
        g_caret = Caret { nullptr, {}, {}, 1, false, false, g_caret.blink_ms };
    }
}

}
