/*
 * Checks finished() before each message, takes queued messages without waiting, and blocks in
 * GetMessageW only when the queue is empty and idle() has nothing to do. Since the check sits at
 * the top, a handler that completes the modal state ends the loop before another message is taken.
 */
#include "platform/user/ModalLoop.h"

namespace platform {

bool run_modal_loop(const std::function<bool()>& finished, const std::function<bool()>& idle,
    const std::function<bool(const MSG&)>& intercept)
{
    MSG msg;
    while (!finished()) {
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (idle && idle())
                continue;
            if (!GetMessageW(&msg, nullptr, 0, 0)) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
        } else if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (intercept && intercept(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

}
