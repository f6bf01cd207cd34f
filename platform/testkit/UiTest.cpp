/*
 * Keeps window tests on one thread apart by emptying its message queue before and after each test
 * and destroying the top-level windows of that thread in between.
 */
#include "platform/testkit/UiTest.h"

#include "platform/testkit/ui.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/windows.h"

#include <vector>

namespace testkit {

namespace {

BOOL collect(HWND hwnd, LPARAM l)
{
    DWORD pid = 0;
    if (GetWindowThreadProcessId(hwnd, &pid) == platform::current_thread_id())
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(hwnd);
    return TRUE;
}

void drain()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Removing WM_PAINT does not clear the update region, so without this the loop would get
        // the same message for ever.
        if (msg.message == WM_PAINT)
            ValidateRect(msg.hwnd, nullptr);
    }
}

}

void UiTest::SetUp() { drain(); }

void UiTest::TearDown()
{
    std::vector<HWND> left;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&left));
    // Destroying an owner takes its owned windows along, so a later handle may already be gone.
    for (HWND h : left)
        if (IsWindow(h))
            DestroyWindow(h);
    drain();
}

}
