#include "hanzi/StrokeOrderExercise.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/ExerciseHost.h"
#include "hanzi/ExerciseSupport.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/StrokeJudge.h"

#include "controls/Button.h"
#include "controls/ExerciseCounter.h"
#include "controls/MyMessageBox.h"

#include "platform/core/wformat.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kExercise = 3;
constexpr int kDisplaySize = 150;
constexpr int kFeedbackWidth = 216;
constexpr int kFeedbackHeight = 28;

enum { kAnswer, kNext, kClose, kButtonCount };

struct StrokeOrderState {
    HWND window;
    HWND display;
    HWND feedback;
    BitmapDC displayDC;
    BitmapDC feedbackDC;
    Button buttons[kButtonCount];
    ExerciseCounter counter;
    bool counterMade;
    int sequence;
    int autoprogress;
    std::vector<int> items;
    int index;
    int target;
    WCHAR character;
    std::vector<std::vector<StrokePointData>> strokes;
    int found;
    int firstTry;
    int state;
};

StrokeOrderState g {};

int Count() { return static_cast<int>(g.items.size()); }
bool LastItem() { return g.index + 1 >= Count(); }
int StrokeCount() { return static_cast<int>(g.strokes.size()); }

void RenderDisplay()
{
    HDC dc = g.displayDC.dc;
    ClearAndDrawBevel(dc, kDisplaySize, kDisplaySize, 1);
    HPEN pen = CreatePen(PS_SOLID, 7, 0xff0000);
    HBRUSH brush = CreateSolidBrush(0xff0000);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    for (const auto& s : g.strokes) {
        if (s.empty())
            continue;
        MoveToEx(dc, s[0].x, s[0].y, nullptr);
        for (std::size_t p = 1; p < s.size(); ++p) {
            LineTo(dc, s[p].x, s[p].y);
            Ellipse(dc, s[p].x - 3, s[p].y - 3, s[p].x + 3, s[p].y + 3);
        }
    }
    HPEN label_pen = CreatePen(PS_SOLID, 1, 0x000080);
    SelectObject(dc, label_pen);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HFONT font = CreateLibraryFont(10, u"Arial", 0);
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0x000080);
    for (int k = 0; k < g.found && k < StrokeCount(); ++k) {
        const auto& s = g.strokes[k];
        if (s.empty())
            continue;
        int x = s[0].x, y = s[0].y;
        // A stroke of fewer than three points moves its label along what it has.
        const StrokePointData& second = s[std::min<std::size_t>(2, s.size() - 1)];
        for (int j = 0; j < k; ++j) {
            if (!g.strokes[j].empty() && PointInSquare(s[0].x, s[0].y, g.strokes[j][0].x, g.strokes[j][0].y, 6)) {
                x = x - static_cast<int>((second.x - x) * -1.95);
                y = y - static_cast<int>((second.y - y) * -1.95);
            }
        }
        Ellipse(dc, x - 7, y - 7, x + 7, y + 7);
        WCHAR text[16];
        wsprintfW(text, u"%d", k + 1);
        DrawPlainText(dc, k + 1 < 10 ? x - 2 : x - 4, y - 7, text);
    }
    SelectObject(dc, old_font);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(font);
    DeleteObject(label_pen);
    DeleteObject(brush);
    DeleteObject(pen);
    InvalidateRect(g.display, nullptr, FALSE);
}

void RenderFeedback()
{
    FeedbackText t[2] {};
    const COLORREF blue = 0xc00000;
    auto second = [&](const WCHAR* text, COLORREF colour) { t[1] = FeedbackText { text, colour, 0, 12 }; };
    switch (g.state) {
    case 0:
        t[0] = FeedbackText { u"Select the start of each stroke", kGrey, 0, 0 };
        second(u"in the order they are drawn.", kGrey);
        break;
    case -1:
        second(u"Incorrect... try again.", 0x0000c0);
        break;
    case 1:
        t[0] = FeedbackText { u"Correct!", 0xff0000, 0, 0 };
        second(u"Select the next stroke start.", blue);
        break;
    case 2:
        t[0] = FeedbackText { u"Correct!", 0xff0000, 0, 0 };
        second(g.autoprogress ? u"Autoprogressing..." : u"Click 'Next' to proceed.", blue);
        break;
    case 3:
        t[0] = FeedbackText { u"Correct!", 0xff0000, 0, 0 };
        second(g.sequence ? u"Click 'Close' to proceed." : u"Exercise Complete.", blue);
        break;
    case 4:
        t[0] = FeedbackText { u"Done.", blue, 0, 0 };
        second(u"Click 'Next' to proceed to next kanji.", blue);
        break;
    case 5:
        t[0] = FeedbackText { u"Done!", blue, 0, 0 };
        second(u"Exercise Complete.", blue);
        break;
    case 6:
        t[0] = FeedbackText { u"All hanzi have been completed.", blue, 0, 0 };
        break;
    }
    RenderFeedbackLine(g.feedbackDC.dc, kFeedbackWidth, kFeedbackHeight, 11, t, 2);
    InvalidateRect(g.feedback, nullptr, FALSE);
    if (g.state == 2 && g.autoprogress) {
        ButtonEnable(&g.buttons[kNext], 0);
        SetTimer(g.feedback, kAutoprogressTimer, 1500, nullptr);
    }
}

void SetUpItem()
{
    g.firstTry = 1;
    g.found = 0;
    g.state = 0;
    ButtonEnable(&g.buttons[kAnswer], 1);
    ButtonEnable(&g.buttons[kNext], g.index < Count() - 1 ? 1 : 0);
    g.target = g.items[g.index];
    const CharRecord* record = ReadCharRecord(g.target);
    g.character = record ? record->character : 0;
    ReadStrokeBlock(g.target);
    g.strokes.assign(GetStrokeCount(), {});
    for (int s = 0; s < GetStrokeCount(); ++s)
        for (int p = 0; p < GetStrokePointCount(s); ++p) {
            POINT pt = GetStrokePoint(s, p);
            g.strokes[s].push_back(StrokePointData { StrokeOrderCoordinate(static_cast<int>(pt.x)),
                StrokeOrderCoordinate(static_cast<int>(pt.y)), GetStrokePointFlag(s, p) });
        }
    RenderDisplay();
    RenderFeedback();
    ExerciseCounterSetCurrent(&g.counter, g.index + 1);
}

void OnTap(int x, int y)
{
    if (g.found >= StrokeCount() || g.state == 4 || g.state == 6)
        return;
    const auto& start = g.strokes[g.found];
    const int sx = start.empty() ? -1000 : start[0].x, sy = start.empty() ? -1000 : start[0].y;
    RECT square { sx - 15, sy - 15, sx + 15, sy + 15 };
    if (PtInRect(&square, POINT { x, y })) {
        ++g.found;
        RenderDisplay();
        if (g.found == StrokeCount()) {
            PlayUiSound(1);
            ButtonEnable(&g.buttons[kAnswer], 0);
            if (g.firstTry) {
                g.state = LastItem() ? 3 : 2;
                SetScore(g.target, kExercise, 1);
            } else {
                g.state = LastItem() ? 5 : 4;
            }
        } else {
            g.state = 1;
            PlayUiSound(7);
            if (g.firstTry)
                SetScore(g.target, kExercise, 1);
        }
    } else {
        g.state = -1;
        g.firstTry = 0;
        PlayUiSound(0);
        ClearScoreRecord(g.target);
    }
    RenderFeedback();
}

void OnAnswer()
{
    ButtonEnable(&g.buttons[kAnswer], 0);
    g.state = LastItem() ? 6 : 4;
    g.firstTry = 0;
    g.found = StrokeCount();
    RenderDisplay();
    RenderFeedback();
}

void OnNext()
{
    if (g.index + 1 >= Count())
        return;
    KillTimer(g.feedback, kAutoprogressTimer);
    ++g.index;
    SetUpItem();
}

void Free()
{
    for (auto& b : g.buttons)
        if (b.window)
            ButtonDestroy(&b);
    if (g.counterMade)
        ExerciseCounterDestroy(&g.counter);
    FreeBitmapDC(g.displayDC);
    FreeBitmapDC(g.feedbackDC);
    g = StrokeOrderState {};
}

void OnClose()
{
    const int sequence = g.sequence, autoprogress = g.autoprogress;
    if (g.window) {
        KillTimer(g.feedback, kAutoprogressTimer);
        ShowWindow(g.window, SW_HIDE);
        PumpMessages();
        DestroyWindow(g.window);
    }
    // Without a window (nothing to ask) the state goes here.
    Free();
    FinishExercise(sequence, kOptionAutoprogress + kExercise, autoprogress);
}

LRESULT DisplayProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT)
        return PaintFromBitmap(window, g.displayDC.dc);
    if (message == WM_LBUTTONUP) {
        OnTap(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT FeedbackProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return FeedbackLineProc(window, message, wparam, lparam, g.feedbackDC.dc, OnNext, true);
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT)
        return PaintExerciseWindow(window, u"Character Stroke Order:");
    // Also when the window is destroyed from outside.
    if (message == WM_DESTROY && window == g.window) {
        Free();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}

int StrokeOrderCoordinate(int stored)
{
    const double u = 107.0 / (2.3 * 22.0);
    return static_cast<int>(stored * u) / 4;
}

void OpenStrokeOrderExercise(int sequence)
{
    if (IsLearningListEmpty() || g.window)
        return;
    HostSetExerciseMenuState(kExercise);
    g.sequence = sequence;
    g.autoprogress = GetOption(kOptionAutoprogress + kExercise);
    g.window = CreateExerciseWindow(u"StrokeOrderExWindow", WindowProc);
    g.display = CreatePane(u"StrokeOrderEx_Display", DisplayProc, g.window, 10, 22, kDisplaySize, kDisplaySize, IDC_CROSS);
    g.feedback = CreatePane(u"StrokeOrderEx_Feedback", FeedbackProc, g.window, 12, 176, kFeedbackWidth, kFeedbackHeight);
    g.displayDC = MakeBitmapDC(g.window, kDisplaySize, kDisplaySize);
    g.feedbackDC = MakeBitmapDC(g.window, kFeedbackWidth, kFeedbackHeight);
    RenderFeedback();
    ButtonCreate(&g.buttons[kAnswer], g.window, 164, 91, u"Answer", 11, nullptr, OnAnswer,
        u"Click to show stroke order for this kanji", -1, 0);
    ButtonCreate(&g.buttons[kNext], g.window, 164, 119, u"Next", 11, nullptr, OnNext, u"Click to proceed to next Kanji", -1, 0);
    ButtonCreate(&g.buttons[kClose], g.window, 164, 151, u"Close", 11, nullptr, OnClose, u"Click to exit this exercise", -1, 0);
    g.items = CollectExerciseItems(kExercise, 3);
    if (g.items.empty()) {
        MyMessageBoxShow(GetMainWindow(),
            u"All hanzi in the Learning List have been successfully answered in this stroke order exercise.", 1, -1);
        OnClose();
        return;
    }
    g.counterMade = ExerciseCounterCreate(&g.counter, g.window, 10, 210, 218, 43, Count(), 1) != nullptr;
    g.index = 0;
    SetUpItem();
    UpdateWindow(g.window);
    ShowWindow(g.window, SW_SHOW);
}

void SetStrokeOrderAutoprogress(int flag)
{
    g.autoprogress = flag;
}

HWND GetStrokeOrderWindow()
{
    return g.window;
}

int GetStrokeOrderTarget()
{
    return g.window ? g.target : 0;
}
