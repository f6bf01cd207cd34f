/*
 * Shows progress for work done on the calling thread: Create disables the owner and builds the
 * window, Step moves the bar, and Destroy enables the owner again. Each of them pumps messages,
 * since the caller's work keeps the normal loop from running. The repaint flag is shared, so only
 * one progress window should be in use at a time.
 */
#include "desktop/ProgressWindow.h"

#include "controls/Library.h"

#include "platform/commctrl/progress.h"
#include "platform/core/threads.h"

namespace {

// The first step after creation repaints the whole window once.
bool g_repainted;

constexpr int kWidth = 290;
constexpr int kHeight = 125;

}

void ProgressWindowRegister()
{
    RegisterControlClass(GetAppInstance(), u"PWClass", ProgressWindowWndProc, CS_HREDRAW | CS_VREDRAW);
}

ProgressWindow* ProgressWindowCreate(ProgressWindow* p, HWND owner, const WCHAR* text, int maximum)
{
    *p = ProgressWindow {};
    p->owner = owner;
    EnableWindow(owner, FALSE);
    // At least 1, because ProgressWindowStep divides by it.
    p->maximum = maximum > 0 ? maximum : 1;
    p->text = CopyText(text ? text : u"");
    g_repainted = false;
    RECT r {};
    GetClientRect(owner, &r);
    // For a child window the menu argument is its ID, which here carries the record's address for
    // the window procedure to find. In an owner of 440 by 551 the window lands at 75, 213.
    p->window = CreateWindowExW(WS_EX_TOPMOST, u"PWClass", u"", WS_CHILD, (r.right - kWidth) / 2,
        (r.bottom - kHeight) / 2, kWidth, kHeight, owner, reinterpret_cast<HMENU>(p), GetAppInstance(), nullptr);
    p->bar = CreateWindowExW(0, PROGRESS_CLASSW, u"", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 20, 55, 248, 21, p->window,
        nullptr, GetAppInstance(), nullptr);
    SendMessageW(p->bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessageW(p->bar, PBM_SETSTEP, 1, 0);
    SendMessageW(p->bar, PBM_SETBARCOLOR, 0, kGrey);
    SendMessageW(p->bar, PBM_SETBKCOLOR, 0, kWhite);
    SendMessageW(p->bar, PBM_SETPOS, 0, 0);
    CaptionBarCreate(&p->captionBar, p->window, kWidth, 20, u"Chinese Dictionary Search", 0);
    UpdateWindow(p->window);
    ShowWindow(p->window, SW_SHOW);
    BringWindowToTop(p->window);
    PumpMessages();
    return p;
}

void ProgressWindowStep(ProgressWindow* p, int value)
{
    if (!g_repainted) {
        g_repainted = true;
        InvalidateRect(p->window, nullptr, TRUE);
        UpdateWindow(p->window);
    }
    // The bar runs from 0 to 100, so 30 of 120 gives 25. The product is taken in 64 bits, as a
    // value above 21474836 times 100 would overflow an int.
    SendMessageW(p->bar, PBM_SETPOS, static_cast<WPARAM>(static_cast<long long>(value) * 100 / p->maximum), 0);
    // Each step waits at least about 10 ms, so very frequent calls slow the caller's work.
    Sleep(10);
    PumpMessages();
}

void ProgressWindowDestroy(ProgressWindow* p)
{
    EnableWindow(p->owner, TRUE);
    ShowWindow(p->window, SW_HIDE);
    PumpMessages();
    CaptionBarDestroy(&p->captionBar);
    DestroyWindow(p->bar);
    DestroyWindow(p->window);
    p->bar = p->window = nullptr;
    // Freed only after the window is gone, as its painting reads the text.
    FreeText(p->text);
}

LRESULT ProgressWindowWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* p = RecordFromId<ProgressWindow>(window);
    // While CreateWindowExW runs, p->window is still null, so messages sent during creation take
    // the default path instead of using an unfinished record.
    if (!p || p->window != window)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        CaptionBarPaint(&p->captionBar, dc);
        // Every pixel below the caption, so nothing behind the window shows through.
        DrawRuledBackground(dc, 0, 20, kWidth, kHeight - 20, 1);
        DrawLabel(dc, 20, 36, p->text, 12, 2, 1);
        DrawWindowFrame3D(window, dc, 0);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
        CaptionBarOnMouseMove(&p->captionBar, lparam);
        return 0;
    case WM_LBUTTONDOWN:
        CaptionBarOnMouseDown(&p->captionBar, lparam);
        return 0;
    case WM_LBUTTONUP:
        // Its close button does nothing here.
        CaptionBarOnMouseUp(&p->captionBar, lparam);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}
