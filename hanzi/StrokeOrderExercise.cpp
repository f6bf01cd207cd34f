/*
 * Runs the exercise in which the user taps the starts of a character's strokes in writing order.
 * Opening it builds the window and hands SetUpItem to the shared exercise code; SetUpItem loads an
 * item's strokes into g, and OnTap and OnAnswer then move g.found and g.run.state on.
 * RenderDisplay and RenderFeedback draw from g, so each has to follow a change to what it shows.
 * Free clears g, and a null g.run.window is what lets the exercise open again.
 */
#include "hanzi/StrokeOrderExercise.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/ExerciseHost.h"
#include "hanzi/ExerciseSupport.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/StrokeJudge.h"

#include "controls/Button.h"
#include "controls/MyMessageBox.h"

#include "platform/core/wformat.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <vector>

namespace {

// Selects the autoprogress option, the score entry and the items to collect, so these stay in step
// through one number.
constexpr int kExercise = 3;
constexpr int kDisplaySize = 150;

struct StrokeOrderState {
    Exercise run;
    MemoryPane display;
    int sequence;
    int target;
    WCHAR character;
    std::vector<std::vector<StrokePointData>> strokes;
    // Strokes accepted so far, and so the index of the one asked next: at 2, strokes 0 and 1 carry
    // numbers and a tap is held against stroke 2.
    int found;
};

StrokeOrderState g {};

// The setting itself, so that the menu's toggle holds at once.
bool Autoprogress() { return GetOption(kOptionAutoprogress + kExercise) != 0; }

bool LastItem() { return !ExerciseItemsLeft(g.run); }
int StrokeCount() { return static_cast<int>(g.strokes.size()); }

void RenderDisplay()
{
    HDC dc = g.display.memoryDC;
    ClearAndDrawBevel(dc, kDisplaySize, kDisplaySize, 1);
    HPEN pen = CreatePen(PS_SOLID, 7, kBrightBlue);
    HBRUSH brush = CreateSolidBrush(kBrightBlue);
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
    // The labels come in a second pass, so that no stroke drawn later covers a number. Selecting
    // this pen also takes the blue one out of the DC, which has to happen before that one is
    // deleted.
    HPEN label_pen = CreatePen(PS_SOLID, 1, kMaroon);
    SelectObject(dc, label_pen);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HFONT font = CreateLibraryFont(10, u"Arial", 0);
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kMaroon);
    for (int k = 0; k < g.found && k < StrokeCount(); ++k) {
        const auto& s = g.strokes[k];
        if (s.empty())
            continue;
        int x = s[0].x, y = s[0].y;
        // A stroke of fewer than three points moves its label along what it has.
        const StrokePointData& second = s[std::min<std::size_t>(2, s.size() - 1)];
        // A label on an earlier stroke's start would hide that number, so it moves along its own
        // stroke. With one such earlier stroke, x = 40 and a third point at 50, -19.5 truncates to
        // -19 and x becomes 59. The test uses s[0], not the moved label.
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
    MemoryPaneInvalidate(g.display);
}

void RenderFeedback()
{
    // Each state's second text on the line's second row.
    auto second = [](const WCHAR* text, COLORREF colour) { return LinePart { text, colour, 0, 12 }; };
    // The rows follow run.state from -1 (wrong tap) to 6 (answer shown on the last item), so a new
    // state needs its row in that order. The table is built on each call because two rows depend
    // on the option and on g.sequence.
    const FeedbackTexts lines[] = {
        { {}, second(u"Incorrect... try again.", kDarkRed) },
        { { u"Select the start of each stroke", kGrey, 0, 0 }, second(u"in the order they are drawn.", kGrey) },
        { kFeedbackCorrect, second(u"Select the next stroke start.", kBlue) },
        { kFeedbackCorrect, second(Autoprogress() ? u"Autoprogressing..." : u"Click 'Next' to proceed.", kBlue) },
        { kFeedbackCorrect, second(g.sequence ? u"Click 'Close' to proceed." : u"Exercise Complete.", kBlue) },
        { { u"Done.", kBlue, 0, 0 }, second(u"Click 'Next' to proceed to next kanji.", kBlue) },
        { { u"Done!", kBlue, 0, 0 }, second(u"Exercise Complete.", kBlue) },
        { { u"All hanzi have been completed.", kBlue, 0, 0 } },
    };
    const bool autoprogress = g.run.state == 2 && Autoprogress();
    if (autoprogress)
        ButtonEnable(g.run.next, 0);
    ExerciseShowFeedback(g.run, 11, lines, autoprogress);
}

void SetUpItem()
{
    g.run.firstTry = 1;
    g.found = 0;
    g.run.state = 0;
    g.target = ExerciseItem(g.run);
    const CharRecord* record = ReadCharRecord(g.target);
    g.character = record ? record->character : 0;
    // The stroke getters below read the block loaded here, so this has to come before them.
    ReadStrokeBlock(g.target);
    // One empty list for each stroke first, so that a stroke without points keeps its place and
    // the indexes still match the writing order.
    g.strokes.assign(GetStrokeCount(), {});
    for (int s = 0; s < GetStrokeCount(); ++s)
        for (int p = 0; p < GetStrokePointCount(s); ++p) {
            POINT pt = GetStrokePoint(s, p);
            g.strokes[s].push_back(StrokePointData { StrokeOrderCoordinate(static_cast<int>(pt.x)),
                StrokeOrderCoordinate(static_cast<int>(pt.y)), GetStrokePointFlag(s, p) });
        }
    RenderDisplay();
    RenderFeedback();
    ExerciseShowItem(g.run);
}

// Checks a tap against the start of stroke g.found alone, so the start of a later stroke elsewhere
// counts as wrong. A wrong tap leaves g.found as it is, and the same stroke is asked again.
void OnTap(int x, int y)
{
    // A character without strokes stops here too, as 0 >= 0.
    if (g.found >= StrokeCount() || g.run.state == 4 || g.run.state == 6)
        return;
    const auto& start = g.strokes[g.found];
    const int sx = start.empty() ? -1000 : start[0].x, sy = start.empty() ? -1000 : start[0].y;
    // PtInRect leaves out the right and bottom edges: for a start at x = 40, taps from 25 to 54
    // count.
    RECT square { sx - 15, sy - 15, sx + 15, sy + 15 };
    if (PtInRect(&square, POINT { x, y })) {
        ++g.found;
        RenderDisplay();
        if (g.found == StrokeCount()) {
            // The character is whole: its sound whatever the items left.
            PlayUiSound(kSoundComplete);
            ButtonEnable(g.run.answer, 0);
            if (g.run.firstTry) {
                g.run.state = LastItem() ? 3 : 2;
                SetScore(g.target, kExercise, 1);
            } else {
                g.run.state = LastItem() ? 5 : 4;
            }
        } else {
            g.run.state = 1;
            PlayUiSound(kSoundRightAnswer);
            if (g.run.firstTry)
                SetScore(g.target, kExercise, 1);
        }
    } else {
        ExerciseWrongAnswer(g.run);
        g.run.state = -1;
        ClearScoreRecord(g.target);
    }
    RenderFeedback();
}

// Setting g.found to the stroke count does the work: RenderDisplay then numbers the whole
// character, and OnTap ignores further taps. The score is not touched here.
void OnAnswer()
{
    ButtonEnable(g.run.answer, 0);
    g.run.state = LastItem() ? 6 : 4;
    g.run.firstTry = 0;
    g.found = StrokeCount();
    RenderDisplay();
    RenderFeedback();
}

void OnNext() { ExerciseNext(g.run, SetUpItem); }

void Free()
{
    MemoryPaneDestroy(g.display);
    ExerciseDestroy(g.run);
    g = StrokeOrderState {};
}

void OnClose() { CloseExercise(g.run, g.sequence, Free); }

LRESULT DisplayProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_LBUTTONUP) {
        OnTap(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    }
    return PaneWndProc(window, message, wparam, lparam);
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return ExerciseWndProc(g.run, window, message, wparam, lparam, u"Character Stroke Order:", Free);
}

}

int StrokeOrderCoordinate(int stored)
{
    // Truncates twice: a stored 100 gives 211.46, then 211, and the integer division by 4 leaves
    // 52.
    const double u = 107.0 / (2.3 * 22.0);
    return static_cast<int>(stored * u) / 4;
}

void OpenStrokeOrderExercise(int sequence)
{
    if (IsLearningListEmpty() || g.run.window)
        return;
    HostSetExerciseMenuState(kExercise);
    // Set before the first RenderFeedback, which reads it for one of its texts.
    g.sequence = sequence;
    g.run.window = CreatePopupOverMainWindow(u"StrokeOrderExWindow", WindowProc);
    RegisterPaneClass(u"StrokeOrderEx_Display", DisplayProc, IDC_CROSS, CS_HREDRAW | CS_VREDRAW);
    MemoryPaneCreate(g.display, u"StrokeOrderEx_Display", g.run.window, 10, 22, kDisplaySize, kDisplaySize);
    FeedbackLineCreate(g.run.feedback, u"StrokeOrderEx_Feedback", g.run.window, 12, 176, 216, 28, OnNext);
    RenderFeedback();
    g.run.answer = MakeWindowButton(g.run.window, 164, 91, u"Answer", OnAnswer, u"Click to show stroke order for this kanji");
    g.run.next = MakeWindowButton(g.run.window, 164, 119, u"Next", OnNext, u"Click to proceed to next Kanji");
    g.run.close = MakeWindowButton(g.run.window, 164, 151, u"Close", OnClose, u"Click to exit this exercise");
    g.run.items = CollectExerciseItems(kExercise, 3);
    ExerciseStart(g.run, u"All hanzi in the Learning List have been successfully answered in this stroke order exercise.",
        OnClose, { 10, 210, 218, 43, 1 }, SetUpItem);
}

HWND GetStrokeOrderWindow() { return g.run.window; }
int GetStrokeOrderTarget() { return g.run.window ? g.target : 0; }
