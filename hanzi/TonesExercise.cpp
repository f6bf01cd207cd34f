/*
 * Asks for the tones of a character's pinyin readings and scores the answer. The state of the open
 * window lives in one global, g: OpenTonesExercise fills it and Free sets it back to zero, so one
 * window can be open at a time. SetUpItem takes a character, lays out its readings in a
 * memory-drawn pane and sets a tone box beside each. OnEnter then judges the choices, or OnAnswer
 * gives the tones away, and RenderPane and RenderFeedback draw what g.run.state calls for. OnNext
 * passes SetUpItem on for the following character.
 */
#include "hanzi/TonesExercise.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/ExerciseHost.h"
#include "hanzi/ExerciseSupport.h"
#include "hanzi/GridSearchExercise.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"

#include "controls/Button.h"
#include "controls/DropDownBox.h"
#include "controls/FrameWindow.h"
#include "controls/MyMessageBox.h"
#include "controls/UnicodeDisplay.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kExercise = 2;
constexpr int kPaneWidth = 200, kPaneHeight = 61;

struct Reading {
    std::u16string text; // as stored, its last unit the tone digit
    int width; // of the text without the digit
    int x, y;
    DropDownBox box;
    // Set only while box holds a created drop-down box; DestroyBoxes, OnEnter and GetTonesBox go
    // by it before they touch the box.
    bool boxMade;
};

struct TonesState {
    Exercise run;
    UnicodeDisplay* display;
    FrameWindow* frame;
    MemoryPane pane;
    HFONT paneFont;
    Button* enter;
    // Non-zero changes the closing feedback from "Exercise Complete." to "Click 'Close' to
    // progress." and is handed on to CloseExercise.
    int sequence;
    int target;
    std::vector<Reading> readings;
    // Cleared only by Answer: a right answer after wrong ones still scores.
    int notRevealed;
};

TonesState g {};

// The setting itself, so that the menu's toggle holds at once.
bool Autoprogress() { return GetOption(kOptionAutoprogress + kExercise) != 0; }

std::u16string PinyinOf(int c)
{
    const CharRecord* r = ReadCharRecord(c);
    // The stored length is capped at kPinyinUnits, so a larger one in the data can't read past the
    // record's array. A character without a record gives an empty string.
    return r ? std::u16string(r->pinyin, std::min<int>(r->pinyinLength, kPinyinUnits)) : std::u16string {};
}

bool HasNoToneScore(int c)
{
    // Characters without pinyin are kept out of the exercise, as there would be no reading to ask.
    return GetScoreRecord(c)[kExercise] != 1 && !PinyinOf(c).empty();
}

void DestroyBoxes()
{
    // The box records lie inside g.readings, so this must run before that vector is cleared or
    // refilled. Clearing boxMade makes a second call harmless.
    for (auto& r : g.readings)
        if (r.boxMade) {
            DropDownBoxDestroy(&r.box);
            r.boxMade = false;
        }
}

void RenderPane()
{
    HDC dc = g.pane.memoryDC;
    PatBlt(dc, 0, 0, kPaneWidth, kPaneHeight, WHITENESS);
    HGDIOBJ old = SelectObject(dc, g.paneFont);
    SetBkMode(dc, TRANSPARENT);
    for (const auto& r : g.readings) {
        SetTextColor(dc, kNavy);
        // The last unit is left off, since it is the tone being asked for.
        TextOutW(dc, r.x, r.y, r.text.c_str(), static_cast<int>(r.text.size()) - 1);
        // OnAnswer sets 3 or 4 when it reveals the answer; only then is the digit drawn, just
        // right of the text where the box stood.
        if (g.run.state == 3 || g.run.state == 4) {
            SetTextColor(dc, kBlue);
            TextOutW(dc, r.x + r.width + 1, r.y, &r.text.back(), 1);
        }
    }
    SelectObject(dc, old);
    MemoryPaneInvalidate(g.pane);
}

void RenderFeedback()
{
    const FeedbackTexts lines[] = {
        { { u"Select correct pinyin tones...", kGrey, 0, 0 } },
        { { u"Incorrect... try again.", kDarkRed, 0, 0 } },
        // The hint stands on the line, where it can be seen.
        { kFeedbackCorrect, { Autoprogress() ? u"Autoprogressing..." : u"Click 'Next' to proceed.", kBlue, 62, 0 } },
        { kFeedbackCorrect, { g.sequence ? u"Click 'Close' to progress." : u"Exercise Complete.", kBlue, 62, 0 } },
        { { u"Click 'Next' to proceed.", kBlue, 0, 0 } },
        { { u"All characters have been completed.", kBlue, 0, 0 } },
    };
    ExerciseShowFeedback(g.run, 11, lines, g.run.state == 1 && Autoprogress());
}

void SetUpItem()
{
    // The boxes go before the readings that hold their records are cleared.
    DestroyBoxes();
    g.readings.clear();
    g.run.state = -1;
    g.notRevealed = 1;
    ButtonEnable(g.enter, 1);
    g.target = ExerciseItem(g.run);
    std::vector<std::u16string> texts = SplitAtCommas(PinyinOf(g.target));
    // The pane asks at most kMaxReadings readings, each of a row's units; a longer one keeps its tone digit.
    if (texts.size() > kMaxReadings)
        texts.resize(kMaxReadings);
    g.readings.reserve(texts.size());
    HGDIOBJ old = SelectObject(g.pane.memoryDC, g.paneFont);
    int x = 0, line = 0;
    for (auto& text : texts) {
        // An empty piece between commas is dropped here, because the code below takes its last
        // unit.
        if (text.empty())
            continue;
        // At most 9 units are kept: the first 8 and the digit. An 11-unit "abcdefghij3" becomes
        // "abcdefgh3".
        if (text.size() > kReadingUnits - 1)
            text = text.substr(0, kReadingUnits - 2) + text.back();
        // With readings 40 wide, x runs 0, 82, 164; the third is past 145 and starts the second
        // row at y 30. A reading that would need a third row is not asked.
        if (x > 145) {
            x = 0;
            line += 30;
        }
        if (line > 30)
            break;
        Reading r {};
        r.text = text;
        r.width = TextWidth(g.pane.memoryDC, text.c_str(), static_cast<int>(text.size()) - 1);
        r.x = x;
        r.y = line;
        g.readings.push_back(r);
        // 42 covers the gap of 5, the box of 28 and 9 more before the next reading.
        x += r.width + 42;
    }
    SelectObject(g.pane.memoryDC, old);
    // The boxes are made in a second pass, once the vector has stopped growing, so that the
    // addresses handed out here stay good.
    for (auto& r : g.readings) {
        r.boxMade = DropDownBoxCreate(&r.box, g.pane.window, r.x + r.width + 5, r.y + 5, 28, 22, nullptr, 0, 0) != nullptr;
        if (r.boxMade) {
            for (const WCHAR* tone : { u"1", u"2", u"3", u"4", u"5" })
                DropDownBoxAddItem(&r.box, tone);
            DropDownBoxEnable(&r.box, 1);
        }
    }
    const CharRecord* record = ReadCharRecord(g.target);
    WCHAR character[2] = { record ? record->character : WCHAR { 0 }, 0 };
    if (g.display)
        UnicodeDisplaySetText(g.display, character);
    RenderPane();
    RenderFeedback();
    ExerciseShowItem(g.run);
}

void OnEnter()
{
    // Judged on a copy, so that marking a reading as used leaves g.readings as it was for another
    // try.
    std::vector<std::u16string> expected;
    for (const auto& r : g.readings)
        expected.push_back(r.text);
    for (auto& r : g.readings) {
        std::u16string answer = r.text;
        // The items stand in the order 1 to 5, so index 2 gives the digit 3. A reading whose box
        // could not be made is answered with tone 1.
        answer.back() = static_cast<char16_t>(u'1' + (r.boxMade ? DropDownBoxGetSelectedIndex(&r.box) : 0));
        // The answer may match any reading still unused, so the order doesn't matter. For "ma1"
        // and "ma3", picking 3 then 1 is right; picking 3 twice fails, because the first match has
        // turned "ma3" into "#a3".
        auto match = std::find(expected.begin(), expected.end(), answer);
        if (match == expected.end()) {
            ExerciseWrongAnswer(g.run);
            // One wrong try clears the score record of this character before the user tries again.
            ClearScoreRecord(g.target);
            RenderFeedback();
            return;
        }
        (*match)[0] = u'#';
    }
    if (Autoprogress())
        ButtonEnable(g.run.next, 0);
    if (g.notRevealed)
        SetScore(g.target, kExercise, 1);
    ButtonEnable(g.run.answer, 0);
    ExerciseRightAnswer(g.run);
    RenderFeedback();
}

void OnAnswer()
{
    ButtonEnable(g.run.answer, 0);
    ButtonEnable(g.enter, 0);
    g.run.state = ExerciseItemsLeft(g.run) ? 3 : 4;
    // The boxes must go before the pane is drawn, or they would cover the digits now shown in
    // their place.
    DestroyBoxes();
    g.notRevealed = 0;
    RenderPane();
    RenderFeedback();
}

void OnNext() { ExerciseNext(g.run, SetUpItem); }

void Free()
{
    DestroyBoxes();
    DestroyWindowButton(g.enter);
    MemoryPaneDestroy(g.pane);
    ExerciseDestroy(g.run);
    DestroyRecord(g.frame, FrameWindowDestroy);
    DestroyRecord(g.display, UnicodeDisplayDestroy);
    if (g.paneFont)
        DeleteObject(g.paneFont);
    // Besides dropping stale pointers, this nulls g.run.window, which OpenTonesExercise tests
    // before it opens a new window.
    g = TonesState {};
}

void OnClose() { CloseExercise(g.run, g.sequence, Free); }

LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return ExerciseWndProc(g.run, window, message, wparam, lparam, u"Pronunciation Tones Exercises:", Free);
}

}

void OpenTonesExercise(int sequence)
{
    if (IsLearningListEmpty() || g.run.window)
        return;
    HostSetExerciseMenuState(kExercise);
    // Set before the first RenderFeedback, which words one of its lines by it.
    g.sequence = sequence;
    g.run.window = CreatePopupOverMainWindow(u"PinYinTonesWindow", WindowProc);
    g.display = UnicodeDisplayCreate(new UnicodeDisplay, g.run.window, 10, 22, 220, 40, u"", 0, -7, 2);
    g.frame = FrameWindowCreate(new FrameWindow, g.run.window, 10, 86, 220, 71, nullptr, nullptr, nullptr);
    g.enter = MakeWindowButton(g.run.window, 124, 163, u"Enter Answer", OnEnter, u"Click to submit your tone choices.");
    g.paneFont = CreateLibraryFont(20, u"Arial", 1);
    RegisterPaneClass(u"KUNPRONUNMC_Select", PaneWndProc, IDC_ARROW, CS_HREDRAW | CS_VREDRAW);
    // The pane is a child of the frame's window, so the frame has to exist first.
    MemoryPaneCreate(g.pane, u"KUNPRONUNMC_Select", g.frame->window, 10, 5, kPaneWidth, kPaneHeight);
    FeedbackLineCreate(g.run.feedback, u"PinYinTones_Feedback", g.run.window, 13, 66, 205, 14, OnNext);
    g.run.state = -1;
    RenderFeedback();
    g.run.answer = MakeWindowButton(g.run.window, 13, 241, u"Answer", OnAnswer, u"Click to show pronunciation for this Hanzi");
    g.run.next = MakeWindowButton(g.run.window, 104, 241, u"Next", OnNext, u"Click to proceed to next Hanzi");
    g.run.close = MakeWindowButton(g.run.window, 176, 241, u"Close", OnClose, u"Click to close this exercise");
    g.run.items = CollectExerciseItems(kExercise, 4, HasNoToneScore);
    // Comes last: SetUpItem, passed here, uses the display, the Enter button, the pane and its
    // font.
    ExerciseStart(g.run,
        u"All hanzi in the Learning List have been successfully answered\nin this multiple choice exercise.\n\n"
        u"(You have choosen to exclude all completed characters from\nindividual exercises.)",
        OnClose, { 13, 190, 220, 43, 0 }, SetUpItem);
}

HWND GetTonesWindow() { return g.run.window; }
int GetTonesTarget() { return g.run.window ? g.target : 0; }

int GetTonesReadingCount()
{
    return static_cast<int>(g.readings.size());
}

DropDownBox* GetTonesBox(int r)
{
    // Null also after OnAnswer, which destroys the boxes but keeps the readings. The pointer holds
    // only until the boxes are next destroyed.
    return r >= 0 && r < GetTonesReadingCount() && g.readings[r].boxMade ? &g.readings[r].box : nullptr;
}

std::u16string GetTonesReading(int r)
{
    return r >= 0 && r < GetTonesReadingCount() ? g.readings[r].text : std::u16string {};
}
