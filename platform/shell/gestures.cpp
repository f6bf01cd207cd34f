/*
 * Decides whether a stylus press becomes a hold by watching the mouse queue until a deadline. Each
 * round first drains small moves, then checks the clock, then tells the observer once, and only
 * then sleeps until more mouse input or the deadline. The observer is held in a guarded
 * process-wide slot and copied at the start, so replacing it does not affect a recognition already
 * under way.
 */
#include "platform/shell/gestures.h"

#include "platform/core/Guarded.h"
#include "platform/core/errors.h"
#include "platform/host/Clock.h"
#include "platform/user/messages.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <cstdlib>

namespace {

platform::Guarded<platform::GestureObserver>& observers()
{
    static auto* o = new platform::Guarded<platform::GestureObserver>;
    return *o;
}

// Where a pointer message of the queue happened, in screen coordinates.
POINT screen_point(const MSG& msg)
{
    POINT p { GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam) };
    ClientToScreen(msg.hwnd, &p);
    return p;
}

}

namespace platform {

GestureObserver set_gesture_observer(GestureObserver observer) { return observers().exchange(std::move(observer)); }

}

DWORD SHRecognizeGesture(SHRGINFO* info)
{
    if (!info || info->cbSize < sizeof(SHRGINFO) || !IsWindow(info->hwndClient)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    platform::GestureObserver observer = observers().get();
    POINT down = info->ptDown;
    ClientToScreen(info->hwndClient, &down);
    // At a scale of 2 this is 10 pixels on each axis: a move of 10 still counts as still, 11 ends
    // the wait.
    const int slop = platform::kHoldSlop * platform::screen_scale();
    const std::uint64_t hold = (info->dwFlags & SHRG_LONGDELAY) ? 2 * platform::kHoldMs : platform::kHoldMs;
    const std::uint64_t deadline = host::clock_ms() + hold;
    bool told = false;
    for (;;) {
        // The release or a real move ends the wait and stays queued for the window; small moves are taken.
        MSG msg;
        bool ended = false;
        while (PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) {
            if (msg.message != WM_MOUSEMOVE) {
                ended = true;
                break;
            }
            POINT p = screen_point(msg);
            if (std::abs(p.x - down.x) > slop || std::abs(p.y - down.y) > slop) {
                ended = true;
                break;
            }
            // Taking the small move out lets the next peek reach whatever follows it; left in
            // place it would be found again forever.
            PeekMessageW(&msg, msg.hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
        }
        if (ended)
            return 0;
        const std::uint64_t now = host::clock_ms();
        if (now >= deadline)
            break;
        if (!told) {
            told = true;
            if (observer) {
                observer(info->hwndClient, down);
                // The observer may have queued input or moved the clock, so both are checked again
                // before a tap or a hold is decided.
                continue;
            }
        }
        // Nothing can move the manual clock while this waits: a plain tap.
        if (host::clock_is_manual())
            return 0;
        // The difference cannot wrap, because a clock at or past the deadline has already left the
        // loop.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_MOUSE);
    }
    if (info->dwFlags & SHRG_NOTIFYPARENT)
        if (HWND parent = GetParent(info->hwndClient)) {
            NMRGINFO n {};
            n.hdr.hwndFrom = info->hwndClient;
            n.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(info->hwndClient));
            n.hdr.code = GN_CONTEXTMENU;
            n.ptAction = down;
            // Sent, not posted: n lives on this stack frame and must stay valid until the parent
            // has handled it.
            SendMessageW(parent, WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
        }
    return GN_CONTEXTMENU;
}
