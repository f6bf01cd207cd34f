#include "hanzi/ChoiceExercise.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/ExerciseSupport.h"
#include "hanzi/GridSearchExercise.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/ExerciseHost.h"

#include "controls/Button.h"
#include "controls/ExerciseCounter.h"
#include "controls/FrameWindow.h"
#include "controls/MyMessageBox.h"
#include "controls/UnicodeDisplay.h"

#include "platform/core/crt.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 5;
constexpr int kRowHeight = 18;
constexpr int kPaneWidth = 208, kPaneHeight = 90;
constexpr int kFeedbackWidth = 205, kFeedbackHeight = 14;
constexpr int kTextUnits = 100;
constexpr int kMaxReadings = 10;
constexpr int kReadingUnits = 50;
// Draws for one distractor before it is given up: a small list or data with few texts still ends.
constexpr int kDrawsPerDistractor = 1000;
constexpr int kNoMarker = 255;
constexpr int kPopupClosing = -255;

enum { kAnswer, kNext, kClose, kButtonCount };

struct Variant {
    int exercise;
    const WCHAR* windowClass;
    const WCHAR* paneClass;
    const WCHAR* feedbackClass;
    const WCHAR* popupClass;
    const WCHAR* title;
    int popupTop;
};

const Variant kMeaning { 0, u"KanjiMeaningMCWindow", u"KANJIMC_Select", u"KanjiMC_Feedback",
    u"KanjiMeaningMC_PopupWindow", u"Meaning Multiple Choice:", 18 };
const Variant kPinyin { 1, u"OnPronunMCWindow", u"ONPRNUNMC_Select", u"OnPronunMC_Feedback", u"OnPronunMC_PopupWindow",
    u"Pinyin Multiple Choice:", 20 };

struct ChoiceState {
    const Variant* variant;
    HWND window;
    UnicodeDisplay display;
    bool displayMade;
    FrameWindow frame;
    bool frameMade;
    HWND pane;
    HWND feedback;
    HWND popup;
    int popupRow;
    BitmapDC paneDC, feedbackDC;
    Button buttons[kButtonCount];
    ExerciseCounter counter;
    bool counterMade;
    int sequence;
    int autoprogress;
    std::vector<int> items;
    int index;
    int target;
    std::u16string targetText;
    std::u16string distractorText[4];
    int distractors[4];
    int answerPosition;
    int state;
    int firstTry;
    int highlighted;
    int pressing;
    RECT markers[kRows];
    int pressedMarker;
};

ChoiceState g {};

int Count() { return static_cast<int>(g.items.size()); }
bool ItemsLeft() { return g.index + 1 < Count(); }
bool IsPinyin() { return g.variant == &kPinyin; }

std::u16string ChoiceText(int c)
{
    const CharRecord* r = ReadCharRecord(c);
    if (!r)
        return {};
    return IsPinyin() ? std::u16string(r->pinyin, std::min<int>(r->pinyinLength, kPinyinUnits))
                      : std::u16string(r->meaning, std::min<int>(r->meaningLength, kMeaningUnits));
}

std::vector<std::u16string> Readings(const std::u16string& text)
{
    std::vector<std::u16string> readings = SplitAtCommas(text);
    if (readings.size() > kMaxReadings)
        readings.resize(kMaxReadings);
    for (auto& r : readings)
        if (r.size() > kReadingUnits - 1)
            r.resize(kReadingUnits - 1);
    return readings;
}

bool SharesReading(const std::u16string& a, const std::u16string& b)
{
    const auto ra = Readings(a), rb = Readings(b);
    for (const auto& x : ra)
        if (std::find(rb.begin(), rb.end(), x) != rb.end())
            return true;
    return false;
}

// The three conditions of a distractor, and for pinyin the reading check.
bool Suitable(int c, int chosen)
{
    if (c <= 0 || c == g.target)
        return false;
    for (int k = 0; k < chosen; ++k)
        if (g.distractors[k] == c)
            return false;
    const std::u16string text = ChoiceText(c);
    if (text.empty())
        return false;
    if (IsPinyin()) {
        if (SharesReading(text, g.targetText))
            return false;
        for (int k = 0; k < chosen; ++k)
            if (SharesReading(text, g.distractorText[k]))
                return false;
    }
    return true;
}

void Choose(int c, int& chosen)
{
    g.distractors[chosen] = c;
    g.distractorText[chosen] = ChoiceText(c);
    ++chosen;
}

void DrawDistractors()
{
    for (int k = 0; k < 4; ++k) {
        g.distractors[k] = 0;
        g.distractorText[k].clear();
    }
    int chosen = 0;
    const int list_count = GetLearningListCount();
    const int from_list = std::min(2, list_count - 1);
    if (IsPinyin()) {
        for (int draw = 0; draw < 10 && chosen < from_list + 1 && chosen < 4; ++draw) {
            int c = GetLearningListAt(rand() % list_count);
            if (Suitable(c, chosen))
                Choose(c, chosen);
        }
    } else {
        while (chosen < from_list) {
            int draws = 0;
            int c = 0;
            do
                c = GetLearningListAt(rand() % list_count);
            while (!Suitable(c, chosen) && ++draws < kDrawsPerDistractor);
            if (draws >= kDrawsPerDistractor)
                break;
            Choose(c, chosen);
        }
    }
    const int available = GetAvailableCount();
    while (chosen < 4 && available > 0) {
        int draws = 0;
        int c = 0;
        do
            c = GetOrderAt(rand() % available);
        while (!Suitable(c, chosen) && ++draws < kDrawsPerDistractor);
        // Too few characters with texts: the rows left stay empty.
        if (draws >= kDrawsPerDistractor)
            break;
        Choose(c, chosen);
    }
    for (int i = 0; i < 12; ++i) {
        int a = rand() % 4;
        int b = rand() % 4;
        std::swap(g.distractors[a], g.distractors[b]);
        std::swap(g.distractorText[a], g.distractorText[b]);
    }
}

const std::u16string& RowText(int r)
{
    if (r == g.answerPosition)
        return g.targetText;
    return g.distractorText[r < g.answerPosition ? r : r - 1];
}

void DrawBullet(HDC dc, int x, int y, int cell)
{
    // Cells: 0 no row highlighted, 17 another row highlighted, 34 the highlighted row, 51 answered.
    static const COLORREF rings[] = { 0x800000, 0xc0c0c0, 0xff0000, 0xdcdcdc };
    const COLORREF ring = rings[cell / 17];
    HPEN pen = CreatePen(PS_SOLID, 1, ring);
    HBRUSH brush = CreateSolidBrush(cell == 34 ? ring : 0xffffff);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    Ellipse(dc, x + 4, y + 3, x + 13, y + 12);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void DrawMarker(HDC dc, const RECT& r, bool pressed)
{
    HPEN pen = CreatePen(PS_SOLID, 1, pressed ? 0xff0000 : 0x800000);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int dx = 0; dx <= 4; dx += 4) {
        MoveToEx(dc, r.left + dx, r.top, nullptr);
        LineTo(dc, r.left + dx + 3, r.top + 4);
        LineTo(dc, r.left + dx - 1, r.top + 8);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void RenderChoices()
{
    HDC dc = g.paneDC.dc;
    PatBlt(dc, 0, 0, kPaneWidth, kPaneHeight, WHITENESS);
    HFONT font = CreateLibraryFont(14, u"Tahoma", 0);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (int r = 0; r < kRows; ++r) {
        const int y = kRowHeight * r;
        COLORREF colour;
        if (g.state >= 1)
            colour = r == g.answerPosition ? 0xff0000 : 0xdcdcdc;
        else
            colour = r == g.highlighted ? 0xff0000 : 0x800000;
        SetTextColor(dc, colour);
        WCHAR text[kTextUnits + 4];
        platform::wcopy(text, kTextUnits, RowText(r).c_str());
        const bool cut = platform::wlen(text) >= 6 && FitTextToWidth(dc, 168, text);
        const bool down = r == g.highlighted && g.pressing;
        DrawPlainText(dc, down ? 23 : 22, down ? y + 1 : y, text);
        g.markers[r] = RECT {};
        if (cut) {
            g.markers[r] = RECT { 192, y + 7, 200, y + 15 };
            DrawMarker(dc, g.markers[r], g.pressedMarker == r + 1);
        }
        int cell = g.state >= 1 ? 51 : r == g.highlighted ? 34 : g.highlighted < 0 ? 0 : 17;
        DrawBullet(dc, 0, y + 2, cell);
    }
    SelectObject(dc, old);
    DeleteObject(font);
    InvalidateRect(g.pane, nullptr, FALSE);
}

void RenderFeedback()
{
    FeedbackText t[2] {};
    switch (g.state) {
    case -1:
        t[0] = FeedbackText { u"Select the matching meaning...", kGrey, 0, 0 };
        break;
    case 0:
        t[0] = FeedbackText { u"Incorrect... try again.", 0x0000c0, 0, 0 };
        break;
    case 1:
        t[0] = FeedbackText { u"Correct!", 0xff0000, 0, 0 };
        t[1] = g.autoprogress ? FeedbackText { u"Autoprogressing...", 0xc00000, 58, 0 }
                              : FeedbackText { u"Click 'Next' to proceed.", 0xc00000, 60, 0 };
        break;
    case 2:
        // In a sequence the hint fills the line alone: after "Correct!" it would not fit.
        if (g.sequence) {
            t[0] = FeedbackText { u"Click 'Close' to progress to next exercise.", 0xc00000, 0, 0 };
        } else {
            t[0] = FeedbackText { u"Correct!", 0xff0000, 0, 0 };
            t[1] = FeedbackText { u"Exercise Complete.", 0xc00000, 62, 0 };
        }
        break;
    case 3:
        t[0] = FeedbackText { u"Click 'Close' to proceed.", 0xc00000, 0, 0 };
        break;
    case 4:
        t[0] = FeedbackText { u"All hanzi have been completed.", 0xc00000, 0, 0 };
        break;
    }
    RenderFeedbackLine(g.feedbackDC.dc, kFeedbackWidth, kFeedbackHeight, 12, t, 2);
    InvalidateRect(g.feedback, nullptr, FALSE);
    if (g.state == 1 && g.autoprogress)
        SetTimer(g.feedback, kAutoprogressTimer, 1500, nullptr);
}

void DestroyPopup()
{
    if (g.popup) {
        HWND popup = g.popup;
        g.popup = nullptr;
        DestroyWindow(popup);
    }
}

void SetUpItem()
{
    g.firstTry = 1;
    ButtonEnable(&g.buttons[kNext], 1);
    ButtonEnable(&g.buttons[kAnswer], 1);
    for (auto& m : g.markers)
        m = RECT {};
    g.pressedMarker = kNoMarker;
    DestroyPopup();
    g.target = g.items[g.index];
    g.targetText = ChoiceText(g.target);
    const CharRecord* r = ReadCharRecord(g.target);
    WCHAR character[2] = { r ? r->character : WCHAR { 0 }, 0 };
    if (g.displayMade)
        UnicodeDisplaySetText(&g.display, character);
    DrawDistractors();
    g.answerPosition = rand() % kRows;
    RenderChoices();
    RenderFeedback();
    ExerciseCounterSetCurrent(&g.counter, g.index + 1);
    if (g.index + 1 >= Count())
        ButtonEnable(&g.buttons[kNext], 0);
}

void Judge()
{
    if (g.state >= 1)
        return;
    // A row left empty (too few texts in the data) is no answer.
    if (g.highlighted < 0 || g.highlighted >= kRows || RowText(g.highlighted).empty())
        return;
    if (g.highlighted == g.answerPosition) {
        if (ItemsLeft()) {
            PlayUiSound(7);
            g.state = 1;
        } else {
            PlayUiSound(1);
            g.state = 2;
        }
        if (g.autoprogress)
            ButtonEnable(&g.buttons[kNext], 0);
        if (g.firstTry)
            SetScore(g.target, g.variant->exercise, 1);
        ButtonEnable(&g.buttons[kAnswer], 0);
    } else {
        PlayUiSound(0);
        g.state = 0;
        ClearScoreRecord(g.target);
    }
    g.firstTry = 0;
    RenderFeedback();
}

int MarkerAt(int x, int y)
{
    POINT p { x, y };
    for (int r = 0; r < kRows; ++r)
        if (PtInRect(&g.markers[r], p))
            return r;
    return -1;
}

LRESULT PopupProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        PatBlt(dc, 0, 0, 189, 90, WHITENESS);
        HPEN pen = CreatePen(PS_SOLID, 1, 0x808080);
        HBRUSH brush = CreateSolidBrush(0xd7ffff);
        HGDIOBJ old_pen = SelectObject(dc, pen);
        HGDIOBJ old_brush = SelectObject(dc, brush);
        RoundRect(dc, 1, 1, 184, 88, 14, 14);
        SelectObject(dc, old_brush);
        SelectObject(dc, old_pen);
        DeleteObject(brush);
        DeleteObject(pen);
        SetBkMode(dc, TRANSPARENT);
        HFONT caption = CreateLibraryFont(10, u"Tahoma", 0);
        HFONT text = CreateLibraryFont(12, u"Tahoma", 1);
        HFONT hint = CreateLibraryFont(9, u"Tahoma", 0);
        HGDIOBJ old_font = SelectObject(dc, caption);
        SetTextColor(dc, 0xa4a4a4);
        DrawPlainText(dc, 7, 5, u"Full meaning of selected choice:");
        SelectObject(dc, text);
        SetTextColor(dc, 0xff0000);
        RECT r { 7, g.variant ? g.variant->popupTop : 18, 172, 70 };
        const std::u16string& whole = RowText(std::clamp(g.popupRow, 0, kRows - 1));
        DrawTextW(dc, whole.c_str(), static_cast<int>(whole.size()), &r, DT_WORDBREAK);
        SelectObject(dc, hint);
        SetTextColor(dc, 0xc0c0c0);
        DrawPlainText(dc, 7, 75, u"Click here to return to multichoice");
        SelectObject(dc, old_font);
        DeleteObject(caption);
        DeleteObject(text);
        DeleteObject(hint);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (g.frameMade)
            FrameWindowSetActive(&g.frame, 1);
        g.pressedMarker = kPopupClosing;
        RenderChoices();
        DestroyPopup();
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

void OpenPopup(int row)
{
    DestroyPopup();
    g.pressedMarker = 0;
    g.popupRow = row;
    g.popup = CreatePane(g.variant->popupClass, PopupProc, g.pane, 19, 1, 189, 90, IDC_HAND);
}

void OnPaneDown(int x, int y)
{
    if (g.state >= 1)
        return;
    const int row = y / kRowHeight;
    const int marker = MarkerAt(x, y);
    if (marker >= 0) {
        g.pressedMarker = marker + 1;
        RenderChoices();
    } else if (x <= 192) {
        SetCapture(g.pane);
        if (g.popup && g.popupRow != row)
            DestroyPopup();
        g.pressing = 1;
        if (row != g.highlighted) {
            g.highlighted = row;
            RenderChoices();
        }
    }
}

void OnPaneMove(int x, int y)
{
    if (g.state >= 1 || !g.pressing)
        return;
    const int row = y < 0 ? -1 : y / kRowHeight;
    const int marker = MarkerAt(x, y);
    if (marker >= 0) {
        g.pressedMarker = marker + 1;
        RenderChoices();
    } else if (x <= 192) {
        if (row < 0 || row >= kRows) {
            ReleaseCapture();
            g.pressing = 0;
            g.highlighted = -1;
            RenderChoices();
        } else {
            if (g.popup && g.popupRow != row)
                DestroyPopup();
            if (row != g.highlighted) {
                g.highlighted = row;
                RenderChoices();
            }
        }
    }
}

void OnPaneUp(int x, int)
{
    if (g.pressedMarker == kPopupClosing) {
        g.pressedMarker = kNoMarker;
        return;
    }
    if (g.pressedMarker >= 1 && g.pressedMarker <= kRows) {
        OpenPopup(g.pressedMarker - 1);
        return;
    }
    if (x <= 192) {
        Judge();
        g.pressing = 0;
        RenderChoices();
        g.highlighted = -1;
        ReleaseCapture();
    }
}

void OnAnswer()
{
    ButtonEnable(&g.buttons[kAnswer], 0);
    g.state = ItemsLeft() ? 3 : 4;
    g.firstTry = 0;
    RenderChoices();
    RenderFeedback();
}

void OnNext()
{
    KillTimer(g.feedback, kAutoprogressTimer);
    if (!ItemsLeft())
        return;
    ++g.index;
    g.state = -1;
    SetUpItem();
}

void Free()
{
    DestroyPopup();
    for (auto& b : g.buttons)
        if (b.window)
            ButtonDestroy(&b);
    if (g.counterMade)
        ExerciseCounterDestroy(&g.counter);
    if (g.frameMade)
        FrameWindowDestroy(&g.frame);
    if (g.displayMade)
        UnicodeDisplayDestroy(&g.display);
    FreeBitmapDC(g.paneDC);
    FreeBitmapDC(g.feedbackDC);
    g = ChoiceState {};
}

void OnClose()
{
    const Variant* variant = g.variant;
    const int sequence = g.sequence, autoprogress = g.autoprogress;
    if (g.window) {
        KillTimer(g.feedback, kAutoprogressTimer);
        ShowWindow(g.window, SW_HIDE);
        PumpMessages();
        DestroyWindow(g.window);
    }
    Free();
    FinishExercise(sequence, kOptionAutoprogress + variant->exercise, autoprogress);
}

LRESULT PaneProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT:
        return PaintFromBitmap(window, g.paneDC.dc);
    case WM_LBUTTONDOWN:
        OnPaneDown(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    case WM_MOUSEMOVE:
        OnPaneMove(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    case WM_LBUTTONUP:
        OnPaneUp(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

LRESULT FeedbackProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return FeedbackLineProc(window, message, wparam, lparam, g.feedbackDC.dc, OnNext, false);
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT)
        return PaintExerciseWindow(window, g.variant ? g.variant->title : nullptr);
    if (message == WM_DESTROY && window == g.window) {
        Free();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void Open(const Variant& variant, int sequence)
{
    if (IsLearningListEmpty() || g.window)
        return;
    HostSetExerciseMenuState(variant.exercise);
    g.variant = &variant;
    g.sequence = sequence;
    g.autoprogress = GetOption(kOptionAutoprogress + variant.exercise);
    g.state = -1;
    g.highlighted = -1;
    g.pressing = 0;
    g.pressedMarker = kNoMarker;
    g.window = CreateExerciseWindow(variant.windowClass, WindowProc);
    g.displayMade = UnicodeDisplayCreate(&g.display, g.window, 10, 22, 220, 40, u"", 0, -7, 2) != nullptr;
    g.feedback = CreatePane(variant.feedbackClass, FeedbackProc, g.window, 13, 66, kFeedbackWidth, kFeedbackHeight, IDC_HAND);
    g.feedbackDC = MakeBitmapDC(g.window, kFeedbackWidth, kFeedbackHeight);
    g.frameMade = FrameWindowCreate(&g.frame, g.window, 10, 84, 220, 97, nullptr, nullptr, nullptr) != nullptr;
    g.paneDC = MakeBitmapDC(g.window, kPaneWidth, kPaneHeight);
    PatBlt(g.paneDC.dc, 0, 0, kPaneWidth, kPaneHeight, WHITENESS);
    g.pane = CreatePane(variant.paneClass, PaneProc, g.frame.window, 8, 3, kPaneWidth, kPaneHeight, IDC_HAND);
    RenderFeedback();
    ButtonCreate(&g.buttons[kAnswer], g.window, 10, 239, u"Answer", 11, nullptr, OnAnswer,
        u"Click to show meaning for this kanji", -1, 0);
    ButtonCreate(&g.buttons[kNext], g.window, 90, 239, u"Next", 11, nullptr, OnNext, u"Click to proceed to next Kanji", -1, 0);
    ButtonCreate(&g.buttons[kClose], g.window, 170, 239, u"Close", 11, nullptr, OnClose, u"Click to close this exercise", -1, 0);
    g.items = CollectExerciseItems(variant.exercise, 3);
    if (g.items.empty()) {
        MyMessageBoxShow(GetMainWindow(),
            u"All Hanzi in the Learning List have been successfully answered in this multiple choice exercise.", 1, -1);
        OnClose();
        return;
    }
    g.counterMade = ExerciseCounterCreate(&g.counter, g.window, 10, 188, 214, 45, Count(), 1) != nullptr;
    g.index = 0;
    SetUpItem();
    UpdateWindow(g.window);
    ShowWindow(g.window, SW_SHOW);
}

}

void OpenMeaningChoice(int sequence)
{
    Open(kMeaning, sequence);
}

void SetMeaningChoiceAutoprogress(int flag)
{
    if (g.variant == &kMeaning)
        g.autoprogress = flag;
}

void OpenPinyinChoice(int sequence)
{
    Open(kPinyin, sequence);
}

void SetPinyinChoiceAutoprogress(int flag)
{
    if (g.variant == &kPinyin)
        g.autoprogress = flag;
}

HWND GetChoiceWindow()
{
    return g.window;
}

int GetChoiceTarget()
{
    return g.window ? g.target : 0;
}

int GetChoiceAnswerRow()
{
    return g.answerPosition;
}

std::u16string GetChoiceRowText(int row)
{
    return row >= 0 && row < kRows ? RowText(row) : std::u16string {};
}

std::vector<int> GetChoiceDistractors()
{
    return std::vector<int>(g.distractors, g.distractors + 4);
}
