// What the exercise windows share: their items, their window at the main
// window's place, memory bitmaps, the ruled background with a title, the
// feedback-line texts and the way an exercise hands back to the main window.
#pragma once

#include "controls/Library.h"

#include <vector>

// The learning-list characters whose score slot is 0 (accept, when given, has the last
// word), in list order, then rounds x count swaps of rand() % count and rand() % count.
std::vector<int> CollectExerciseItems(int slot, int rounds, bool (*accept)(int character) = nullptr);
// A pop-up owned by the main window at its screen rectangle; the class is registered (style 3, arrow).
HWND CreateExerciseWindow(const WCHAR* class_name, WNDPROC procedure);
// A child of style WS_CHILD | WS_VISIBLE of a class registered here (style 3).
HWND CreatePane(const WCHAR* class_name, WNDPROC procedure, HWND parent, int x, int y, int width, int height,
    LPCWSTR cursor = nullptr);

// A memory DC with a bitmap of its own, released as one.
struct BitmapDC {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};
BitmapDC MakeBitmapDC(HWND window, int width, int height);
void FreeBitmapDC(BitmapDC& b);
// WM_PAINT of a pane that shows its bitmap.
LRESULT PaintFromBitmap(HWND window, HDC source);
// WM_PAINT of an exercise window: the ruled background (its height made even) and the title, if any.
LRESULT PaintExerciseWindow(HWND window, const WCHAR* title);

// One text of a feedback line.
struct FeedbackText {
    const WCHAR* text;
    COLORREF colour;
    int x, y;
};
// Where text i of a line stands in the dc's font.
int FeedbackTextX(HDC dc, const FeedbackText* texts, int i);
// The line's bold "Tahoma" where its texts fit in the width: px, a pixel smaller at a time
// where they would not (px tells the size taken).
HFONT FitFeedbackLine(HDC dc, int width, int& px, const FeedbackText* texts, int count);
// Ruled background and the texts in a "Tahoma" bold face of the pixel height, transparent.
void RenderFeedbackLine(HDC dc, int width, int height, int px, const FeedbackText* texts, int count);
void DrawPlainText(HDC dc, int x, int y, const WCHAR* text);

// The timer of a feedback line that moves an exercise on after an answer (autoprogress).
constexpr UINT_PTR kAutoprogressTimer = 1;
// What a feedback line's pane does: it shows its bitmap, calls next when the autoprogress
// timer fires and, when swallow_releases, takes stylus releases without passing them on.
LRESULT FeedbackLineProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, HDC source, void (*next)(),
    bool swallow_releases);

// The end of an exercise: alone the progression, the autoprogress flag kept in its settings
// slot, then the next Do-All step in a sequence, otherwise the main window refreshed and its
// exercise menu reset.
void FinishExercise(int sequence, int autoprogress_slot, int autoprogress);
