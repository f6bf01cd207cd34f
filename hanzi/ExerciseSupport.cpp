#include "hanzi/ExerciseSupport.h"

#include "hanzi/ExerciseHost.h"
#include "hanzi/LearningList.h"

#include "platform/core/crt.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <utility>

std::vector<int> CollectExerciseItems(int slot, int rounds, bool (*accept)(int character))
{
    std::vector<int> items;
    for (IntListNode* n = GetLearningList()->first; n; n = n->next) {
        const int c = n->value;
        if (accept ? accept(c) : GetScoreRecord(c)[slot] == 0)
            items.push_back(c);
    }
    const int count = static_cast<int>(items.size());
    for (int i = 0; count > 0 && i < rounds * count; ++i) {
        int a = rand() % count;
        int b = rand() % count;
        std::swap(items[a], items[b]);
    }
    return items;
}

HWND CreateExerciseWindow(const WCHAR* class_name, WNDPROC procedure)
{
    HINSTANCE instance = GetAppInstance();
    RegisterControlClass(instance, class_name, procedure, 3);
    RECT r {};
    if (GetMainWindow())
        GetWindowRect(GetMainWindow(), &r);
    return CreateWindowExW(0, class_name, u"", 0x80080000, r.left, r.top, r.right - r.left, r.bottom - r.top,
        GetMainWindow(), nullptr, instance, nullptr);
}

HWND CreatePane(const WCHAR* class_name, WNDPROC procedure, HWND parent, int x, int y, int width, int height,
    LPCWSTR cursor)
{
    HINSTANCE instance = GetAppInstance();
    WNDCLASSW wc {};
    wc.style = 3;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, cursor ? cursor : IDC_ARROW);
    wc.lpszClassName = class_name;
    RegisterClassW(&wc);
    return CreateWindowExW(0, class_name, u"", WS_CHILD | WS_VISIBLE, x, y, width, height, parent, nullptr, instance,
        nullptr);
}

BitmapDC MakeBitmapDC(HWND window, int width, int height)
{
    BitmapDC b {};
    HDC screen = GetDC(window);
    b.dc = CreateCompatibleDC(screen);
    b.bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(window, screen);
    b.old = SelectObject(b.dc, b.bitmap);
    return b;
}

void FreeBitmapDC(BitmapDC& b)
{
    if (b.dc) {
        SelectObject(b.dc, b.old);
        DeleteDC(b.dc);
        DeleteObject(b.bitmap);
    }
    b = BitmapDC {};
}

LRESULT PaintFromBitmap(HWND window, HDC source)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    if (source)
        BitBlt(dc, 0, 0, r.right, r.bottom, source, 0, 0, SRCCOPY);
    EndPaint(window, &ps);
    return 0;
}

LRESULT PaintExerciseWindow(HWND window, const WCHAR* title)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    DrawRuledBackground(dc, 0, 0, r.right, r.bottom - (r.bottom & 1), 1);
    if (title)
        DrawLabel(dc, 13, 6, title, 11, 2, 1);
    EndPaint(window, &ps);
    return 0;
}

void DrawPlainText(HDC dc, int x, int y, const WCHAR* text)
{
    TextOutW(dc, x, y, text, static_cast<int>(platform::wlen(text)));
}

int FeedbackTextX(HDC dc, const FeedbackText* texts, int i)
{
    // A text stands at its place, or after the one before it on its line where the face is
    // wider than the place allows for, so the two never overlap.
    int x = texts[i].x;
    for (int j = 0; j < i; ++j)
        if (texts[j].text && texts[j].y == texts[i].y && texts[j].x <= texts[i].x)
            x = std::max(x, FeedbackTextX(dc, texts, j) + TextWidth(dc, texts[j].text) + 4);
    return x;
}

HFONT FitFeedbackLine(HDC dc, int width, int& px, const FeedbackText* texts, int count)
{
    for (;; --px) {
        HFONT font = CreateLibraryFont(px, u"Tahoma", 1);
        HGDIOBJ previous = SelectObject(dc, font);
        int right = 0;
        for (int i = 0; i < count; ++i)
            if (texts[i].text)
                right = std::max(right, FeedbackTextX(dc, texts, i) + TextWidth(dc, texts[i].text));
        SelectObject(dc, previous);
        if (right <= width || px <= 8)
            return font;
        DeleteObject(font);
    }
}

void RenderFeedbackLine(HDC dc, int width, int height, int px, const FeedbackText* texts, int count)
{
    DrawRuledBackground(dc, 0, 0, width, height, 1);
    HFONT font = FitFeedbackLine(dc, width, px, texts, count);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < count; ++i) {
        if (!texts[i].text)
            continue;
        SetTextColor(dc, texts[i].colour);
        DrawPlainText(dc, FeedbackTextX(dc, texts, i), texts[i].y, texts[i].text);
    }
    SelectObject(dc, old);
    DeleteObject(font);
}

LRESULT FeedbackLineProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, HDC source, void (*next)(),
    bool swallow_releases)
{
    if (message == WM_PAINT)
        return PaintFromBitmap(window, source);
    if (swallow_releases && message == WM_LBUTTONUP)
        return 0;
    if (message == WM_TIMER && wparam == kAutoprogressTimer) {
        KillTimer(window, kAutoprogressTimer);
        next();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void FinishExercise(int sequence, int autoprogress_slot, int autoprogress)
{
    if (!sequence)
        ProgressLearningList();
    SetOption(autoprogress_slot, autoprogress);
    if (sequence) {
        HostDoAllExercises();
    } else {
        HostRefreshMainPanels();
        HostSetExerciseMenuState(-1);
    }
}
