#include "hanzi/TonesExercise.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/ExerciseHost.h"
#include "hanzi/ExerciseSupport.h"
#include "hanzi/GridSearchExercise.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"

#include "controls/Button.h"
#include "controls/DropDownBox.h"
#include "controls/ExerciseCounter.h"
#include "controls/FrameWindow.h"
#include "controls/MyMessageBox.h"
#include "controls/UnicodeDisplay.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kExercise = 2;
constexpr int kPaneWidth = 200, kPaneHeight = 61;
constexpr int kFeedbackWidth = 205, kFeedbackHeight = 14;

enum { kEnter, kAnswer, kNext, kClose, kButtonCount };

struct Reading {
    std::u16string text; // as stored, its last unit the tone digit
    int width; // of the text without the digit
    int x, y;
    DropDownBox box;
    bool boxMade;
};

struct TonesState {
    HWND window;
    UnicodeDisplay display;
    bool displayMade;
    FrameWindow frame;
    bool frameMade;
    HWND pane;
    HWND feedback;
    BitmapDC paneDC, feedbackDC;
    HFONT paneFont;
    Button buttons[kButtonCount];
    ExerciseCounter counter;
    bool counterMade;
    int sequence;
    int autoprogress;
    std::vector<int> items;
    int index;
    int target;
    std::vector<Reading> readings;
    int state;
    int notRevealed;
};

TonesState g {};

int Count() { return static_cast<int>(g.items.size()); }
bool ItemsLeft() { return g.index + 1 < Count(); }

std::u16string PinyinOf(int c)
{
    const CharRecord* r = ReadCharRecord(c);
    return r ? std::u16string(r->pinyin, std::min<int>(r->pinyinLength, kPinyinUnits)) : std::u16string {};
}

bool HasNoToneScore(int c)
{
    return GetScoreRecord(c)[kExercise] != 1 && !PinyinOf(c).empty();
}

void DestroyBoxes()
{
    for (auto& r : g.readings)
        if (r.boxMade) {
            DropDownBoxDestroy(&r.box);
            r.boxMade = false;
        }
}

void RenderPane()
{
    HDC dc = g.paneDC.dc;
    PatBlt(dc, 0, 0, kPaneWidth, kPaneHeight, WHITENESS);
    HGDIOBJ old = SelectObject(dc, g.paneFont);
    SetBkMode(dc, TRANSPARENT);
    for (const auto& r : g.readings) {
        SetTextColor(dc, 0x800000);
        TextOutW(dc, r.x, r.y, r.text.c_str(), static_cast<int>(r.text.size()) - 1);
        if (g.state == 3 || g.state == 4) {
            SetTextColor(dc, 0xc00000);
            TextOutW(dc, r.x + r.width + 1, r.y, &r.text.back(), 1);
        }
    }
    SelectObject(dc, old);
    InvalidateRect(g.pane, nullptr, FALSE);
}

void RenderFeedback()
{
    FeedbackText t[2] {};
    switch (g.state) {
    case -1:
        t[0] = FeedbackText { u"Select correct pinyin tones...", kGrey, 0, 0 };
        break;
    case 0:
        t[0] = FeedbackText { u"Incorrect... try again.", 0x0000c0, 0, 0 };
        break;
    case 1:
        t[0] = FeedbackText { u"Correct!", 0xff0000, 0, 0 };
        // The hint stands on the line, where it can be seen.
        t[1] = FeedbackText { g.autoprogress ? u"Autoprogressing..." : u"Click 'Next' to proceed.", 0xc00000, 62, 0 };
        break;
    case 2:
        t[0] = FeedbackText { u"Correct!", 0xff0000, 0, 0 };
        t[1] = FeedbackText { g.sequence ? u"Click 'Close' to progress." : u"Exercise Complete.", 0xc00000, 62, 0 };
        break;
    case 3:
        t[0] = FeedbackText { u"Click 'Next' to proceed.", 0xc00000, 0, 0 };
        break;
    case 4:
        t[0] = FeedbackText { u"All characters have been completed.", 0xc00000, 0, 0 };
        break;
    }
    RenderFeedbackLine(g.feedbackDC.dc, kFeedbackWidth, kFeedbackHeight, 11, t, 2);
    InvalidateRect(g.feedback, nullptr, FALSE);
    if (g.state == 1 && g.autoprogress)
        SetTimer(g.feedback, kAutoprogressTimer, 1500, nullptr);
}

void SetUpItem()
{
    DestroyBoxes();
    g.readings.clear();
    g.state = -1;
    g.notRevealed = 1;
    ButtonEnable(&g.buttons[kNext], 1);
    ButtonEnable(&g.buttons[kAnswer], 1);
    ButtonEnable(&g.buttons[kEnter], 1);
    g.target = g.items[g.index];
    std::vector<std::u16string> texts = SplitAtCommas(PinyinOf(g.target));
    // The pane asks at most kMaxReadings readings, each of a row's units; a longer one keeps its tone digit.
    if (texts.size() > kMaxReadings)
        texts.resize(kMaxReadings);
    g.readings.reserve(texts.size());
    HGDIOBJ old = SelectObject(g.paneDC.dc, g.paneFont);
    int x = 0, line = 0;
    for (auto& text : texts) {
        if (text.empty())
            continue;
        if (text.size() > kReadingUnits - 1)
            text = text.substr(0, kReadingUnits - 2) + text.back();
        if (x > 145) {
            x = 0;
            line += 30;
        }
        if (line > 30)
            break;
        Reading r {};
        r.text = text;
        r.width = TextWidth(g.paneDC.dc, text.c_str(), static_cast<int>(text.size()) - 1);
        r.x = x;
        r.y = line;
        g.readings.push_back(r);
        x += r.width + 42;
    }
    SelectObject(g.paneDC.dc, old);
    for (auto& r : g.readings) {
        r.boxMade = DropDownBoxCreate(&r.box, g.pane, r.x + r.width + 5, r.y + 5, 28, 22, nullptr, 0, 0) != nullptr;
        if (r.boxMade) {
            for (const WCHAR* tone : { u"1", u"2", u"3", u"4", u"5" })
                DropDownBoxAddItem(&r.box, tone);
            DropDownBoxEnable(&r.box, 1);
        }
    }
    const CharRecord* record = ReadCharRecord(g.target);
    WCHAR character[2] = { record ? record->character : WCHAR { 0 }, 0 };
    if (g.displayMade)
        UnicodeDisplaySetText(&g.display, character);
    RenderPane();
    RenderFeedback();
    ExerciseCounterSetCurrent(&g.counter, g.index + 1);
    if (g.index + 1 >= Count())
        ButtonEnable(&g.buttons[kNext], 0);
}

void OnEnter()
{
    std::vector<std::u16string> expected;
    for (const auto& r : g.readings)
        expected.push_back(r.text);
    for (auto& r : g.readings) {
        std::u16string answer = r.text;
        answer.back() = static_cast<char16_t>(u'1' + (r.boxMade ? DropDownBoxGetSelectedIndex(&r.box) : 0));
        auto match = std::find(expected.begin(), expected.end(), answer);
        if (match == expected.end()) {
            PlayUiSound(0);
            g.state = 0;
            ClearScoreRecord(g.target);
            RenderFeedback();
            return;
        }
        (*match)[0] = u'#';
    }
    if (g.autoprogress)
        ButtonEnable(&g.buttons[kNext], 0);
    if (g.notRevealed)
        SetScore(g.target, kExercise, 1);
    ButtonEnable(&g.buttons[kAnswer], 0);
    if (ItemsLeft()) {
        PlayUiSound(7);
        g.state = 1;
    } else {
        PlayUiSound(1);
        g.state = 2;
    }
    RenderFeedback();
}

void OnAnswer()
{
    ButtonEnable(&g.buttons[kAnswer], 0);
    ButtonEnable(&g.buttons[kEnter], 0);
    g.state = ItemsLeft() ? 3 : 4;
    DestroyBoxes();
    g.notRevealed = 0;
    RenderPane();
    RenderFeedback();
}

void OnNext()
{
    KillTimer(g.feedback, kAutoprogressTimer);
    if (!ItemsLeft())
        return;
    ++g.index;
    SetUpItem();
}

void Free()
{
    DestroyBoxes();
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
    if (g.paneFont)
        DeleteObject(g.paneFont);
    g = TonesState {};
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
    Free();
    FinishExercise(sequence, kOptionAutoprogress + kExercise, autoprogress);
}

LRESULT PaneProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT)
        return PaintFromBitmap(window, g.paneDC.dc);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT FeedbackProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return FeedbackLineProc(window, message, wparam, lparam, g.feedbackDC.dc, OnNext, true);
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT)
        return PaintExerciseWindow(window, u"Pronunciation Tones Exercises:");
    if (message == WM_DESTROY && window == g.window) {
        Free();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}

void OpenTonesExercise(int sequence)
{
    if (IsLearningListEmpty() || g.window)
        return;
    HostSetExerciseMenuState(kExercise);
    g.sequence = sequence;
    g.autoprogress = GetOption(kOptionAutoprogress + kExercise);
    g.window = CreateExerciseWindow(u"PinYinTonesWindow", WindowProc);
    g.displayMade = UnicodeDisplayCreate(&g.display, g.window, 10, 22, 220, 40, u"", 0, -7, 2) != nullptr;
    g.frameMade = FrameWindowCreate(&g.frame, g.window, 10, 86, 220, 71, nullptr, nullptr, nullptr) != nullptr;
    ButtonCreate(&g.buttons[kEnter], g.window, 124, 163, u"Enter Answer", 11, nullptr, OnEnter,
        u"Click to submit your tone choices.", -1, 0);
    g.paneDC = MakeBitmapDC(g.window, kPaneWidth, kPaneHeight);
    PatBlt(g.paneDC.dc, 0, 0, kPaneWidth, kPaneHeight, WHITENESS);
    g.paneFont = CreateLibraryFont(20, u"Arial", 1);
    g.pane = CreatePane(u"KUNPRONUNMC_Select", PaneProc, g.frame.window, 10, 5, kPaneWidth, kPaneHeight);
    g.feedback = CreatePane(u"PinYinTones_Feedback", FeedbackProc, g.window, 13, 66, kFeedbackWidth, kFeedbackHeight);
    g.feedbackDC = MakeBitmapDC(g.window, kFeedbackWidth, kFeedbackHeight);
    g.state = -1;
    RenderFeedback();
    ButtonCreate(&g.buttons[kAnswer], g.window, 13, 241, u"Answer", 11, nullptr, OnAnswer,
        u"Click to show pronunciation for this Hanzi", -1, 0);
    ButtonCreate(&g.buttons[kNext], g.window, 104, 241, u"Next", 11, nullptr, OnNext, u"Click to proceed to next Hanzi", -1, 0);
    ButtonCreate(&g.buttons[kClose], g.window, 176, 241, u"Close", 11, nullptr, OnClose, u"Click to close this exercise", -1, 0);
    g.items = CollectExerciseItems(kExercise, 4, HasNoToneScore);
    if (g.items.empty()) {
        MyMessageBoxShow(GetMainWindow(),
            u"All hanzi in the Learning List have been successfully answered\nin this multiple choice exercise.\n\n"
            u"(You have choosen to exclude all completed characters from\nindividual exercises.)",
            1, -1);
        OnClose();
        return;
    }
    g.counterMade = ExerciseCounterCreate(&g.counter, g.window, 13, 190, 220, 43, Count(), 0) != nullptr;
    g.index = 0;
    SetUpItem();
    UpdateWindow(g.window);
    ShowWindow(g.window, SW_SHOW);
}

void SetTonesAutoprogress(int flag)
{
    g.autoprogress = flag;
}

HWND GetTonesWindow()
{
    return g.window;
}

int GetTonesTarget()
{
    return g.window ? g.target : 0;
}

int GetTonesReadingCount()
{
    return static_cast<int>(g.readings.size());
}

DropDownBox* GetTonesBox(int r)
{
    return r >= 0 && r < GetTonesReadingCount() && g.readings[r].boxMade ? &g.readings[r].box : nullptr;
}

std::u16string GetTonesReading(int r)
{
    return r >= 0 && r < GetTonesReadingCount() ? g.readings[r].text : std::u16string {};
}
