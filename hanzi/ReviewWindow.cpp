/*
 * Shows one learning-list character at a time in two memory-backed panes and can animate its
 * strokes on a worker thread. Opening the window creates the panes and draws the first entry;
 * Previous and Next stop the animation, then reload both panes for the new position. The worker
 * reads g_strokes and draws, without a lock, into the same bitmap that the user-interface thread
 * redraws, so it has to be stopped before either is touched. When an animation ends by itself, its
 * done message joins the thread and releases the Animate button.
 */
#include "hanzi/ReviewWindow.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/LearningList.h"
#include "hanzi/MainWindow.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/ReviewDrawing.h"
#include "hanzi/StrokeAnimation.h"
#include "hanzi/StrokeDrawing.h"

#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/Panes.h"

#include "platform/core/wformat.h"
#include "platform/core/wtext.h"

#include <cstring>

namespace {

constexpr UINT kAnimationDone = WM_APP + 1;
constexpr int kKanjiSize = 100;
constexpr int kMeaningWidth = 115;
constexpr int kMeaningHeight = 270;


HWND g_review;
Button g_close, g_animate, g_previous, g_next;
CheckBox g_strokeNumbers;
// Zero-based, while LoadReviewCharacter and ShowReviewMeaning take numbers from 1; Show adds the
// 1.
int g_position;
int g_count;
int g_numbers;
MemoryPane g_kanji, g_meaning;
CharRecord g_kanjiRecord, g_meaningRecord;
// The worker holds pointers into these vectors, so they are refilled only while no worker exists.
ReviewStrokes g_strokes;
StrokeAnimation g_animation;

// The worker: the ghost of the whole character, then stroke by stroke its
// number, its arrow and the stroke drawn point by point.
void Animate(StrokeAnimation* animation)
{
    HDC dc = g_kanji.memoryDC;
    HWND display = g_kanji.window;
    // Posted, not sent: StrokeAnimationStop blocks the user-interface thread until the worker
    // ends, and a sent message would leave each waiting for the other.
    auto changed = [&] { PostMessageW(display, kPaneDrawn, 0, 0); };
    ClearAndDrawBevel(dc, kKanjiSize, kKanjiSize, 0);
    for (int s = 0; s < g_strokes.count; ++s)
        DrawStrokePath(dc, g_strokes.stroke(s), g_strokes.pointCount(s), kGrey, 8);
    changed();
    if (!StrokeAnimationWait(animation, 150))
        return;
    for (int s = 0; s < g_strokes.count; ++s) {
        int n = g_strokes.pointCount(s);
        // Keeps p[0] and p[n - 1] valid. A skipped stroke still uses up its number, because the
        // label is s + 1.
        if (n == 0)
            continue;
        const POINT* p = g_strokes.stroke(s);
        const int* corner = g_strokes.strokeFlags(s);
        DrawReviewStrokeNumber(dc, p[0].x, p[0].y, s + 1, kNumberRed);
        changed();
        if (!StrokeAnimationWait(animation, 400))
            return;
        // Up to 11 points the arrow aims at the stroke's end, from 12 on at its ninth point: 11
        // points give p[10], 12 give p[8].
        const POINT& target = p[n < 12 ? n - 1 : 8];
        DrawReviewArrow(dc, p[0].x, p[0].y, target.x, target.y);
        changed();
        if (!StrokeAnimationWait(animation, 400))
            return;
        DrawStrokeDot(dc, p[0].x, p[0].y, 4, kBrightBlue);
        for (int i = 1; i < n; ++i) {
            if (!StrokeAnimationRunning(animation))
                return;
            DrawStrokeLine(dc, p[i - 1].x, p[i - 1].y, p[i].x, p[i].y, kBrightBlue, 8);
            DrawStrokeDot(dc, p[i].x, p[i].y, 4, kBrightBlue);
            changed();
            // A corner holds for 200 ms and any other point for 12 ms, so a turn shows as a pause.
            if (!StrokeAnimationWait(animation, corner[i] == 1 ? 200 : 12))
                return;
        }
        changed();
    }
}

void StopReviewAnimation()
{
    // Read before the stop, which clears the handle. A worker that has finished while its done
    // message is still queued counts as active too: the stop makes that message stale, so the
    // button has to be released here.
    bool active = g_animation.thread != nullptr;
    StrokeAnimationStop(&g_animation);
    if (active)
        ButtonHoldPressed(&g_animate, 0);
}

void StartReviewAnimation(Button* button)
{
    // A finished thread keeps its handle until its done message is handled, so a click before then
    // does nothing.
    if (g_animation.thread)
        return;
    LoadReviewStrokes(&g_strokes);
    ButtonHoldPressed(button, -1);
    if (!StrokeAnimationStart(&g_animation, Animate, nullptr, g_review, kAnimationDone))
        ButtonHoldPressed(button, 0);
}

void LoadReviewCharacter(int n)
{
    int c = GetLearningListAt(n - 1);
    // LoadReviewStrokes takes the strokes of the block last read, so this call comes first.
    ReadStrokeBlock(c);
    LoadReviewStrokes(&g_strokes);
    // If no record can be read the zeroed one stays, and the previous character is not shown
    // again.
    std::memset(&g_kanjiRecord, 0, sizeof g_kanjiRecord);
    if (const CharRecord* r = ReadCharRecord(c))
        g_kanjiRecord = *r;
    DrawReviewKanji(g_kanji.memoryDC, g_kanjiRecord.character, g_numbers ? &g_strokes : nullptr);
    MemoryPaneInvalidate(g_kanji);
}

void ShowReviewMeaning(int n)
{
    std::memset(&g_meaningRecord, 0, sizeof g_meaningRecord);
    if (const CharRecord* r = ReadCharRecord(GetLearningListAt(n - 1)))
        g_meaningRecord = *r;
    DrawReviewMeaning(g_meaning.memoryDC, g_meaningRecord);
    MemoryPaneInvalidate(g_meaning);
}

void SetStrokeNumbers(int flag)
{
    // Comes before the comparison, so a running animation ends even when the flag does not change.
    StopReviewAnimation();
    if (flag == g_numbers)
        return;
    g_numbers = flag;
    DrawReviewKanji(g_kanji.memoryDC, g_kanjiRecord.character, g_numbers ? &g_strokes : nullptr);
    MemoryPaneInvalidate(g_kanji);
}

void Show(int position)
{
    g_position = position;
    LoadReviewCharacter(position + 1);
    ShowReviewMeaning(position + 1);
}

void OnClose() { CloseReviewWindow(); }
void OnAnimate() { StartReviewAnimation(&g_animate); }
// The buttons keep g_position in range: a step enables the opposite button, and reaching an end
// disables the one just used. With g_count 3, Next from position 1 shows 2, and 2 + 1 >= 3
// disables it.
void OnPrevious()
{
    StopReviewAnimation();
    ButtonEnable(&g_next, 1);
    Show(g_position - 1);
    if (g_position == 0)
        ButtonEnable(&g_previous, 0);
}
void OnNext()
{
    StopReviewAnimation();
    ButtonEnable(&g_previous, 1);
    Show(g_position + 1);
    if (g_position + 1 >= g_count)
        ButtonEnable(&g_next, 0);
}
void OnStrokeNumbers(int, int checked) { SetStrokeNumbers(checked ? 1 : 0); }

void DestroyReviewControls()
{
    for (Button* b : { &g_close, &g_animate, &g_previous, &g_next })
        if (b->window)
            ButtonDestroy(b);
    if (g_strokeNumbers.window)
        CheckBoxDestroy(&g_strokeNumbers);
    MemoryPaneDestroy(g_kanji);
    MemoryPaneDestroy(g_meaning);
}

bool InHotRectangle(LPARAM lparam)
{
    // The cast to short keeps the sign; a coordinate left of or above the client area would
    // otherwise become a large positive number.
    int x = static_cast<short>(LOWORD(lparam)), y = static_cast<short>(HIWORD(lparam));
    return x >= 117 && x < 197 && y >= 101 && y < 116;
}

LRESULT ReviewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r {};
        GetClientRect(window, &r);
        DrawRuledBackground(dc, 0, 0, r.right, r.bottom, 1);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
        SetCursor(LoadCursorW(nullptr, InHotRectangle(lparam) ? IDC_HAND : IDC_ARROW));
        return 0;
    case kAnimationDone:
        // A stale message leaves the button alone, as it may by now be held for a newer animation.
        if (StrokeAnimationOnDone(&g_animation, wparam))
            ButtonHoldPressed(&g_animate, 0);
        return 0;
    case WM_DESTROY:
        // However the window goes, its worker goes first, then its controls.
        StrokeAnimationStop(&g_animation);
        DestroyReviewControls();
        // OpenReviewWindow returns early while this is set, so clearing it lets the window open
        // again.
        g_review = nullptr;
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

}

HWND GetReviewWindow() { return g_review; }
const StrokeAnimation* GetReviewAnimation() { return &g_animation; }

void OpenReviewWindow()
{
    if (g_review || IsLearningListEmpty())
        return;
    g_count = GetLearningListCount();
    g_position = 0;
    g_review = CreatePopupOverMainWindow(u"ReviewWindow", ReviewProc);
    g_numbers = GetOption(kOptionStrokeNumbers) == 1 ? 1 : 0;
    for (const WCHAR* name : { u"ReviewKanjiDisplayWindow", u"ReviewMeaningDisplayWindow" })
        RegisterPaneClass(name, PaneWndProc, IDC_ARROW, CS_HREDRAW | CS_VREDRAW);
    MemoryPaneCreate(g_kanji, u"ReviewKanjiDisplayWindow", g_review, 8, 8, kKanjiSize, kKanjiSize);
    MemoryPaneCreate(g_meaning, u"ReviewMeaningDisplayWindow", g_review, 118, -12, kMeaningWidth, kMeaningHeight);
    // Draws into both panes' memory DCs and looks at g_numbers, so it follows all three.
    Show(0);
    ButtonCreate(&g_close, g_review, 8, 241, u"Close", 11, nullptr, OnClose, u"Close this window", -1, 0);
    CheckBoxCreate(&g_strokeNumbers, g_review, nullptr, u"Stroke Nums", 8, 114, 500, 0, g_numbers, OnStrokeNumbers, 0);
    ButtonCreate(&g_animate, g_review, 8, 133, u"Animate", 11, nullptr, OnAnimate,
        u"Click to start hanzi stroke animation", -1, 0);
    ButtonCreate(&g_previous, g_review, 8, 191, u"Previous", 11, nullptr, OnPrevious,
        u"Click to display previous hanzi in Learning List", -1, 0);
    ButtonEnable(&g_previous, 0);
    ButtonCreate(&g_next, g_review, 8, 215, u"Next", 11, nullptr, OnNext,
        u"Click to display next hanzi in Learning List", -1, 0);
    if (g_count == 1)
        ButtonEnable(&g_next, 0);
    UpdateWindow(g_review);
    ShowWindow(g_review, SW_SHOW);
}

void CloseReviewWindow()
{
    if (!g_review)
        return;
    StopReviewAnimation();
    // Enabled before this window goes; with the main window still disabled, Windows could activate
    // another program's window instead.
    EnableWindow(GetMainWindow(), TRUE);
    SaveWindowOffset(GetMainWindow(), g_review, kOptionReviewLeft);
    ShowWindow(g_review, SW_HIDE);
    // Runs WM_DESTROY before it returns, which destroys the controls and clears g_review.
    DestroyWindow(g_review);
}
