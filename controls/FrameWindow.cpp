/*
 * Keeps a frame's picture in a memory bitmap of the window's size, redraws it there on each paint
 * and copies it to the screen in one step. The record hangs on the window's user data, from which
 * the procedure fetches it for every message. The owner takes part through two optional callbacks,
 * one drawing onto the finished panel and one told of left clicks.
 */
#include "controls/FrameWindow.h"

#if !CONTROLS_DESKTOP

void DrawRoundedPanel(HDC dc, int width, int height, COLORREF border)
{
    HPEN pen = CreatePen(PS_SOLID, 1, border);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    RoundRect(dc, 0, 0, width, height, 20, 20);
    // The old objects go back first, since a pen still selected in a DC must not be deleted.
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
}

FrameWindow* FrameWindowCreate(FrameWindow* f, HWND parent, int x, int y, int width, int height, const WCHAR* title,
    FramePaintCallback paint, FrameClickCallback click)
{
    // Runs on every creation; once the class exists, registering it again merely fails, and the
    // result is not used.
    RegisterControlClass(GetAppInstance(), u"FWClass", FrameWindowWndProc, CS_DBLCLKS);
    *f = FrameWindow {};
    f->width = width;
    f->height = height;
    f->title = CopyText(title);
    f->paintCallback = paint;
    f->clickCallback = click;
    f->active = 1;
    HDC screen = GetDC(parent);
    f->memoryDC = CreateCompatibleDC(screen);
    f->bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(parent, screen);
    SelectObject(f->memoryDC, f->bitmap);
    f->window = CreateWindowExW(0, u"FWClass", u"", 0x44080000, x, y, width, height, parent, nullptr, GetAppInstance(),
        nullptr);
    // The record still owns its title, DC and bitmap here, so it needs FrameWindowDestroy even
    // without a window.
    if (!f->window)
        return f;
    // Messages sent during CreateWindowExW find no record and get default handling.
    SetWindowLongW(f->window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(f));
    ShowWindow(f->window, SW_SHOW);
    return f;
}

void FrameWindowDestroy(FrameWindow* f)
{
    if (!f)
        return;
    FreeText(f->title);
    DestroySurfaceWindow(f);
}

void FrameWindowSetActive(FrameWindow* f, int flag)
{
    f->active = flag;
    if (f->window)
        InvalidateRect(f->window, nullptr, FALSE);
}

LRESULT FrameWindowWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* f = RecordFromUserData<FrameWindow>(window);
    if (!f)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        DrawRuledBackground(f->memoryDC, 0, 0, f->width, f->height, f->active);
        int level = f->active ? 194 : 220;
        DrawRoundedPanel(f->memoryDC, f->width, f->height, RGB(level, level, level));
        if (f->paintCallback)
            f->paintCallback(f->memoryDC);
        // The children's areas are clipped out before the copy, or the panel would cover them.
        ExcludeChildren(window, dc);
        BitBlt(dc, 0, 0, f->width, f->height, f->memoryDC, 0, 0, SRCCOPY);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (f->clickCallback)
            f->clickCallback(1);
        return 0;
    case WM_CTLCOLOREDIT:
        SetTextColor(reinterpret_cast<HDC>(wparam), kBrightBlue);
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_COMMAND:
    case WM_MOUSEMOVE:
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

#endif
