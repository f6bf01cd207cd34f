#include "controls/ExerciseCounter.h"

#if !CONTROLS_DESKTOP

#include "platform/core/wformat.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <array>

namespace {

void Text(HDC dc, int x, int y, const WCHAR* text) { TextOutW(dc, x, y, text, static_cast<int>(platform::wlen(text))); }

// One row: a grey label at x 4 and its navy number at its place.
struct Row {
    const WCHAR* label;
    int place;
    int number;
};

// The smallest size the numbers take to stand whole.
constexpr int kSmallestPx = 7;

// A number stands at its place; left of it, up to just after its label, where
// it is wider than the room right of its place; and just after its label where
// the face makes the label wider than the place allows for: the two never overlap.
int NumberX(HDC dc, const Row& row, const WCHAR* number, int room)
{
    return std::max(4 + TextWidth(dc, row.label) + 2, std::min(row.place, room - TextWidth(dc, number)));
}

void DrawRow(HDC dc, const Row& row, int y, int room)
{
    WCHAR number[16];
    wsprintfW(number, u"%d", row.number);
    SetTextColor(dc, kGrey);
    Text(dc, 4, y, row.label);
    SetTextColor(dc, kNavy);
    Text(dc, NumberX(dc, row, number, room), y, number);
}

void Render(ExerciseCounter* c)
{
    HDC dc = c->memoryDC;
    DrawRuledBackground(dc, 0, 0, c->innerWidth, c->innerHeight, 1);
#if CONTROLS_HANZI
    const std::array<Row, 2> rows { Row { u"Number of Hanzi in List:", 146, c->total },
        Row { u"Current Word Number:", 146, c->current } };
#else
    const std::array<Row, 2> rows = c->wording == 1
        ? std::array<Row, 2> { Row { u"Number of Words in List:", 156, c->total }, Row { u"Current Word Number:", 156, c->current } }
        : std::array<Row, 2> { Row { u"Total Words:", c->total > 99 ? 84 : 90, c->total },
              Row { u"Current Word:", c->current >= 100 ? 85 : 90, c->current } };
#endif
    // Numbers up to the most words a word file holds (nine digits) stand
    // whole: where one would run past the inside, both rows are a pixel
    // smaller at a time.
    const int room = c->innerWidth - 2;
    int px = 11;
    for (; px > kSmallestPx; --px) {
        HFONT font = CreateLibraryFont(px, u"Tahoma", 1);
        HGDIOBJ old = SelectObject(dc, font);
        bool fits = true;
        for (const Row& row : rows) {
            WCHAR number[16];
            wsprintfW(number, u"%d", row.number);
            fits = fits && NumberX(dc, row, number, room) + TextWidth(dc, number) <= room;
        }
        SelectObject(dc, old);
        DeleteObject(font);
        if (fits)
            break;
    }
    HFONT font = CreateLibraryFont(px, u"Tahoma", 1);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    DrawRow(dc, rows[0], 0, room);
    DrawRow(dc, rows[1], 14, room);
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
