#include "vocab/Panes.h"

#include "controls/Button.h"

#include "platform/core/wtext.h"

void RegisterPaneClass(const WCHAR* name, WNDPROC procedure, LPCWSTR cursor, UINT style)
{
    WNDCLASSW existing {};
    if (GetClassInfoW(GetAppInstance(), name, &existing))
        return;
    WNDCLASSW wc {};
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetAppInstance();
    wc.hCursor = LoadCursorW(nullptr, cursor);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

HWND CreatePopupOverMainWindow(const WCHAR* class_name, HWND owner, DWORD style, int* width, int* height)
{
    RECT r {};
    if (HWND main = GetMainWindow())
        GetWindowRect(main, &r);
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return CreateWindowExW(0, class_name, u"", style, r.left, r.top, *width, *height, owner, nullptr, GetAppInstance(),
        nullptr);
}

bool MemoryPaneCreate(MemoryPane& pane, const WCHAR* class_name, HWND parent, int x, int y, int width, int height,
    DWORD style)
{
    pane = MemoryPane {};
    pane.width = width;
    pane.height = height;
    HDC screen = GetDC(parent);
    pane.memoryDC = CreateCompatibleDC(screen);
    pane.bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(parent, screen);
    SelectObject(pane.memoryDC, pane.bitmap);
    PatBlt(pane.memoryDC, 0, 0, width, height, WHITENESS);
    SetBkMode(pane.memoryDC, TRANSPARENT);
    pane.window = CreateWindowExW(0, class_name, u"", style, x, y, width, height, parent, nullptr, GetAppInstance(),
        nullptr);
    if (pane.window)
        SetWindowLongW(pane.window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&pane));
    return pane.window != nullptr;
}

void MemoryPaneDestroy(MemoryPane& pane)
{
    DestroySurfaceWindow(&pane);
    pane = MemoryPane {};
}

void MemoryPaneInvalidate(MemoryPane& pane)
{
    if (pane.window)
        InvalidateRect(pane.window, nullptr, FALSE);
}

LRESULT PaneWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        // A pop-up child (the full-text note) stays above its pane.
        ExcludeChildren(window, dc);
        if (auto* pane = RecordFromUserData<MemoryPane>(window); pane && pane->memoryDC)
            BitBlt(dc, 0, 0, pane->width, pane->height, pane->memoryDC, 0, 0, SRCCOPY);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void PaintRuledWindow(HWND window, const WCHAR* label, int x, int y)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    ExcludeChildren(window, dc);
    RECT r = ps.rcPaint;
    r.top &= ~1;
    DrawRuledBackground(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
    if (label)
        DrawLabel(dc, x, y, label, 11, 2, 1);
    EndPaint(window, &ps);
}

void DrawTextAt(HDC dc, int x, int y, const WCHAR* text, COLORREF colour)
{
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, x, y, text, static_cast<int>(platform::wlen(text)));
}

int FittedLinePx(HDC dc, const WCHAR* face, int px, int bold, const LinePart* parts, int count, int room)
{
    for (; px > 8; --px) {
        ScopedFont font(dc, px, face, bold);
        bool fits = true;
        for (int i = 0; i < count && fits; ++i) {
            const int end = i + 1 < count ? parts[i + 1].x - 2 : room;
            fits = parts[i].x + TextWidth(dc, parts[i].text) <= end;
        }
        if (fits)
            break;
    }
    return px;
}

int DrawFittedLine(HDC dc, int y, const WCHAR* face, int px, int bold, const LinePart* parts, int count, int room)
{
    px = FittedLinePx(dc, face, px, bold, parts, count, room);
    ScopedFont font(dc, px, face, bold);
    for (int i = 0; i < count; ++i)
        DrawTextAt(dc, parts[i].x, y, parts[i].text, parts[i].colour);
    return px;
}

ScopedFont::ScopedFont(HDC dc, int px, const WCHAR* face, int bold, BYTE charset)
    : m_dc(dc)
    , m_font(CreateLibraryFont(px, face, bold, charset))
    , m_old(SelectObject(dc, m_font))
{
}

ScopedFont::~ScopedFont()
{
    SelectObject(m_dc, m_old);
    DeleteObject(m_font);
}

const WCHAR* ChineseFace(int character_set) { return character_set == 1 ? u"MingLiU" : u"MS Song"; }
BYTE ChineseCharset(int character_set) { return character_set == 1 ? 136 : 134; }

Button* MakeWindowButton(HWND parent, int x, int y, const WCHAR* caption, void (*release)(), const WCHAR* explanation)
{
    return ButtonCreate(new Button, parent, x, y, caption, 11, nullptr, release, explanation, -1, 0);
}

void DestroyWindowButton(Button*& button) { DestroyRecord(button, ButtonDestroy); }
