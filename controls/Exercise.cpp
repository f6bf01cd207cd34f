/*
 * Carries an exercise window through its life: start, items asked in order, answers judged, hide
 * and destroy. The items and the window have to be in place before ExerciseStart, which makes the
 * counter and runs the exercise's set_up for item 0; ExerciseNext runs it for each later one.
 * Answers leave their result in state, from which ExerciseShowFeedback picks its line. None of
 * these steps puts state back to -1 or firstTry back to 1, so that falls to the exercise for each
 * new item.
 */
#include "controls/Exercise.h"

#if !CONTROLS_DESKTOP

#include "controls/Button.h"
#include "controls/ExerciseCounter.h"
#include "controls/MyMessageBox.h"

#include "platform/core/crt.h"

#include <algorithm>
#include <utility>

void ShuffleItems(std::vector<int>& items, int rounds)
{
    const int count = static_cast<int>(items.size());
    // The count test keeps rand() % 0 from being reached with an empty list. Three rounds over 10
    // items make 30 swaps; a swap of a place with itself counts as one.
    for (int i = 0; count > 0 && i < rounds * count; ++i) {
        // Drawn in two statements because the order of evaluation inside one call's arguments is
        // not fixed, and the same seed could then give another order.
        int a = rand() % count;
        int b = rand() % count;
        std::swap(items[a], items[b]);
    }
}

int ExerciseCount(const Exercise& e) { return static_cast<int>(e.items.size()); }

// With 5 items, index 3 still has one left and index 4 has none. An empty list has none either.
bool ExerciseItemsLeft(const Exercise& e) { return e.index + 1 < ExerciseCount(e); }

// Gives -1 when index is outside the list, as with no items.
int ExerciseItem(const Exercise& e) { return e.index >= 0 && e.index < ExerciseCount(e) ? e.items[e.index] : -1; }

void ExerciseMakeCounter(Exercise& e, int x, int y, int width, int height, int wording)
{
    // The count is copied into the counter, so items added or removed afterwards do not change the
    // total it shows.
    e.counter = ExerciseCounterCreate(new ExerciseCounter, e.window, x, y, width, height, ExerciseCount(e), wording);
}

void ExerciseShowItem(Exercise& e, bool reset_next)
{
    if (e.answer)
        ButtonEnable(e.answer, 1);
    // At the last item Next goes off whatever reset_next says. The counter below counts from 1, so
    // index 0 shows as 1.
    if (e.next && (reset_next || !ExerciseItemsLeft(e)))
        ButtonEnable(e.next, ExerciseItemsLeft(e) ? 1 : 0);
    if (e.counter)
        ExerciseCounterSetCurrent(e.counter, e.index + 1);
}

bool ExerciseRightAnswer(Exercise& e)
{
    const bool left = ExerciseItemsLeft(e);
    if (left)
        PlayUiSound(kSoundRightAnswer);
    else
        PlayUiSound(kSoundComplete);
    e.state = left ? 1 : 2;
    // Read before it is cleared, so a second right answer to the same item returns false, as does
    // one after a wrong answer.
    const bool first = e.firstTry != 0;
    e.firstTry = 0;
    return first;
}

void ExerciseWrongAnswer(Exercise& e)
{
    PlayUiSound(kSoundWrongAnswer);
    e.state = 0;
    e.firstTry = 0;
}

bool ExerciseNextItem(Exercise& e)
{
    // Stopped before the test, so a pending advance ends even when there is no next item or no
    // window.
    FeedbackLineStopAutoprogress(e.feedback);
    if (!e.window || !ExerciseItemsLeft(e))
        return false;
    ++e.index;
    return true;
}

void ExerciseNext(Exercise& e, void (*set_up)())
{
    if (ExerciseNextItem(e))
        set_up();
}

void ExerciseShowFeedback(Exercise& e, int px, const FeedbackTexts* table, int count, bool autoprogress)
{
    if (count <= 0)
        return;
    const FeedbackTexts& line = table[std::clamp(e.state + 1, 0, count - 1)];
    const LinePart parts[2] { line.first, line.second };
    FeedbackLineShow(e.feedback, px, parts, 2, autoprogress);
}

void DrawFullTextNote(HDC dc, const WCHAR* text, int text_top)
{
    HBRUSH brush = CreateSolidBrush(0xd7ffff);
    HPEN pen = CreatePen(PS_SOLID, 1, kDarkGrey);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    RoundRect(dc, 1, 1, 184, 88, 14, 14);
    // Both old objects go back before the deletes, as the brush and pen must not be selected in
    // the DC then.
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
    SetBkMode(dc, TRANSPARENT);
    const LinePart title { u"Full meaning of selected choice:", 0xa4a4a4, 7, 5 };
    DrawFittedLine(dc, u"Tahoma", 10, 0, &title, 1, 180);
    DrawWrappedText(dc, 12, u"Tahoma", 1, kBrightBlue, { 7, text_top, 172, 70 }, text);
    const LinePart back { u"Click here to return to multichoice", kGrey, 7, 75 };
    DrawFittedLine(dc, u"Tahoma", 9, 0, &back, 1, 180);
}

bool ExerciseNothingToAsk(const Exercise& e, const WCHAR* message)
{
    if (!e.items.empty())
        return false;
    MyMessageBoxShow(GetMainWindow(), message, kMessageBoxInfo, -1);
    return true;
}

void ExerciseShow(Exercise& e)
{
    UpdateWindow(e.window);
    ShowWindow(e.window, SW_SHOW);
}

void ExerciseBegin(Exercise& e, void (*set_up)())
{
    e.index = 0;
    set_up();
    ExerciseShow(e);
}

void ExerciseStart(Exercise& e, const WCHAR* nothing, void (*close)(), const CounterPlace& counter, void (*set_up)())
{
    // On this path no counter is made and set_up does not run; close has to cope with an exercise
    // that never began.
    if (ExerciseNothingToAsk(e, nothing)) {
        close();
        return;
    }
    ExerciseMakeCounter(e, counter.x, counter.y, counter.width, counter.height, counter.wording);
    ExerciseBegin(e, set_up);
}

void ExerciseHide(Exercise& e)
{
    FeedbackLineStopAutoprogress(e.feedback);
    if (!e.window)
        return;
    ShowWindow(e.window, SW_HIDE);
    PumpMessages();
}

void ExerciseDestroy(Exercise& e)
{
    FeedbackLineDestroy(e.feedback);
    DestroyRecord(e.counter, ExerciseCounterDestroy);
    DestroyWindowButton(e.answer);
    DestroyWindowButton(e.next);
    DestroyWindowButton(e.close);
    // Cleared before DestroyWindow, which sends WM_NCDESTROY at once: ExerciseWndProc then sees no
    // match and does not call free a second time. IsWindow covers a handle whose window has
    // already gone.
    HWND window = std::exchange(e.window, nullptr);
    if (window && IsWindow(window))
        DestroyWindow(window);
}

LRESULT ExerciseWndProc(Exercise& e, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
    const WCHAR* title, void (*free)())
{
    if (message == WM_PAINT)
        return PaintRuledWindow(window, title);
    // Destroyed from outside (with its owner): the controls' windows are gone
    // by the last message, and their records go after them.
    if (message == WM_NCDESTROY && window == e.window) {
        // Cleared first, so that an ExerciseDestroy reached through free does not destroy this
        // window again.
        e.window = nullptr;
        if (free)
            free();
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

#endif
