#include "controls/ExerciseCounter.h"

#if !CONTROLS_DESKTOP

#include "platform/core/wformat.h"
#include "platform/core/wtext.h"

#include <algorithm>

namespace {

int NumberPlace(HDC dc, const WCHAR* label) { return 4 + TextWidth(dc, label) + 2; }

void Text(HDC dc, int x, int y, const WCHAR* text) { TextOutW(dc, x, y, text, static_cast<int>(platform::wlen(text))); }

// A number stands at its place, or just after its label where the face is
// wider than the place allows for, so the two never overlap.
void Number(HDC dc, int x, int y, int n, const WCHAR* label)
{
    x = std::max(x, NumberPlace(dc, label));
    WCHAR buffer[16];
    wsprintfW(buffer, u"%d", n);
    Text(dc, x, y, buffer);
}

void Render(ExerciseCounter* c)
{
    HDC dc = c->memoryDC;
    DrawRuledBackground(dc, 0, 0, c->innerWidth, c->innerHeight, 1);
    HFONT font = CreateLibraryFont(11, u"Tahoma", 1);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kGrey);
#if CONTROLS_HANZI
    Text(dc, 4, 0, u"Number of Hanzi in List:");
    Text(dc, 4, 14, u"Current Word Number:");
    SetTextColor(dc, kNavy);
    Number(dc, 146, 0, c->total, u"Number of Hanzi in List:");
    Number(dc, 146, 14, c->current, u"Current Word Number:");
#else
    if (c->wording == 1) {
        Text(dc, 4, 0, u"Number of Words in List:");
        Text(dc, 4, 14, u"Current Word Number:");
        SetTextColor(dc, kNavy);
        Number(dc, 156, 0, c->total, u"Number of Words in List:");
        Number(dc, 156, 14, c->current, u"Current Word Number:");
    } else {
        Text(dc, 4, 0, u"Total Words:");
        Text(dc, 4, 14, u"Current Word:");
        SetTextColor(dc, kNavy);
        Number(dc, c->total > 99 ? 84 : 90, 0, c->total, u"Total Words:");
        Number(dc, c->current >= 100 ? 85 : 90, 14, c->current, u"Current Word:");
    }
#endif
    SelectObject(dc, old);
    DeleteObject(font);
}

void Repaint(ExerciseCounter* c)
{
    Render(c);
    if (c->window)
        InvalidateRect(c->window, nullptr, FALSE);
}

}

void ExerciseCounterRegister()
{
    RegisterControlClass(GetAppInstance(), u"ExerciseCounterClassWndClass", ExerciseCounterWndProc);
}

ExerciseCounter* ExerciseCounterCreate(ExerciseCounter* c, HWND parent, int x, int y, int width, int height, int total,
    int wording)
{
    *c = ExerciseCounter {};
    c->total = total;
    c->current = 1;
    c->wording = wording;
    // The inside of the frame whole, down to its bottom edge (6 pixels), so that
    // no strip under the last row is left unpainted.
    c->innerWidth = width - 12;
    c->innerHeight = height - 14;
    HDC screen = GetDC(parent);
    c->memoryDC = CreateCompatibleDC(screen);
    c->bitmap = CreateCompatibleBitmap(screen, c->innerWidth, c->innerHeight);
    ReleaseDC(parent, screen);
    SelectObject(c->memoryDC, c->bitmap);
    c->window = CreateWindowExW(0, u"ExerciseCounterClassWndClass", u"", 0x44000000, x + 6, y + 8, c->innerWidth,
        c->innerHeight, parent, reinterpret_cast<HMENU>(c), GetAppInstance(), nullptr);
    BfcCreate(&c->box, parent, x, y, width, height, nullptr);
    Render(c);
    if (!c->window)
        return c;
    UpdateWindow(c->window);
    ShowWindow(c->window, SW_SHOW);
    return c;
}

void ExerciseCounterSetCurrent(ExerciseCounter* c, int n)
{
    c->current = n;
    Repaint(c);
}

#if CONTROLS_VOCAB
void ExerciseCounterSetTotal(ExerciseCounter* c, int n)
{
    c->total = n;
    Repaint(c);
}
#endif

void ExerciseCounterDestroy(ExerciseCounter* c)
{
    if (!c)
        return;
    BfcDestroy(&c->box);
    DestroySurfaceWindow(c);
}

LRESULT ExerciseCounterWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* c = RecordFromId<ExerciseCounter>(window);
    if (c && c->window == window && message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        BitBlt(dc, 0, 0, c->innerWidth, c->innerHeight, c->memoryDC, 0, 0, SRCCOPY);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

#endif
