/*
 * Shows a clue for one character after another and judges the grid cell the user clicks.
 * OpenCharacterGridSearch collects the items and builds the window, then SetUpItem prepares each
 * question: target cell, clue, distractors, drawing. Mouse messages reach OnPointer through
 * GridProc; it tracks the hovered cell and calls Judge on a release. These steps share the one
 * state g, where g.run.state below 1 means the question is still open and 1 or more means the grid
 * reveals its target and ignores clicks. OnClose frees that state before it hands back to the main
 * window or the Do-All sequence.
 */
#include "hanzi/GridSearchExercise.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/ExerciseHost.h"
#include "hanzi/ExerciseSupport.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"

#include "controls/Button.h"
#include "controls/FrameWindow.h"
#include "controls/MyMessageBox.h"

#include "platform/core/crt.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kExercise = 4;
// Cells are 21 pixels apart, and a pressed cell's frame reaches 24 right and 25 down from its
// corner. The last column and row therefore end at 189 + 24 = 213 and 63 + 25 = 88, just inside
// the pane.
constexpr int kGridWidth = 216, kGridHeight = 89;
constexpr int kDetailsWidth = 222, kDetailsHeight = 40;
constexpr int kPoolSize = 1000;
// Random draws for one cell before the pool is searched in order: the draw always ends.
constexpr int kRandomDrawsPerCell = 20000;

// What one run of the exercise keeps. The zeroed state means closed: a null run.window is what
// lets OpenCharacterGridSearch start again.
struct GridState {
    Exercise run;
    FrameWindow* frame;
    MemoryPane grid, details;
    int sequence;
    int target;
    CharRecord record;
    int clueMode;
    WCHAR cells[kGridCells];
    int targetColumn, targetRow;
    // A hoverColumn of -1 stands for no hovered cell, whatever hoverRow holds.
    int hoverColumn, hoverRow;
    int pressing;
};

GridState g {};

// The setting itself, so that the menu's toggle holds at once.
bool Autoprogress() { return GetOption(kOptionAutoprogress + kExercise) != 0; }

// The stored lengths are capped at the arrays' sizes, so a record with too large a length can't be
// read past its text. Any mode but 1 gives the meaning.
std::u16string Clue(const CharRecord& r, int mode)
{
    return mode == 1 ? std::u16string(r.pinyin, std::min<int>(r.pinyinLength, kPinyinUnits))
                     : std::u16string(r.meaning, std::min<int>(r.meaningLength, kMeaningUnits));
}

// One shared part is enough. With the target parts "go" and "walk", a candidate meaning "walk,
// step" fits through "walk" and would be a second right answer, so Acceptable turns it down. Parts
// must be equal as a whole: "walking" doesn't fit "walk".
bool ClueFits(const CharRecord& candidate, const std::vector<std::u16string>& target_parts)
{
    for (const auto& part : SplitAtCommas(Clue(candidate, g.clueMode)))
        if (std::find(target_parts.begin(), target_parts.end(), part) != target_parts.end())
            return true;
    return false;
}

bool Acceptable(int c, const std::vector<std::u16string>& target_parts, const std::u16string& target_pinyin)
{
    // The target was itself drawn from the learning list, so this also keeps it from standing in
    // the grid twice.
    if (IsInLearningList(c))
        return false;
    const CharRecord* r = ReadCharRecord(c);
    if (!r || r->character == 0)
        return false;
    // An equal pinyin would fail the test by parts as well; this settles it without splitting the
    // text.
    if (g.clueMode == 1 && Clue(*r, 1) == target_pinyin)
        return false;
    return !ClueFits(*r, target_parts);
}

// Fills the cells around the target. SetUpItem must have set the target cell, g.record and
// g.clueMode before, since the candidates are checked against them.
void FillGrid()
{
    const std::vector<std::u16string> parts = SplitAtCommas(Clue(g.record, g.clueMode));
    const std::u16string pinyin = Clue(g.record, 1);
    // A copy, because used entries are marked -1 below and the order table itself must stay as it
    // is.
    std::vector<std::int32_t> pool(GetOrderTable(), GetOrderTable() + kPoolSize);
    for (int c = 0; c < kGridColumns; ++c)
        for (int r = 0; r < kGridRows; ++r) {
            if (c == g.targetColumn && r == g.targetRow)
                continue;
            WCHAR chosen = 0;
            int k = -1;
            for (int draw = 0; draw < kRandomDrawsPerCell && k < 0; ++draw) {
                // Gives 1 to 999, so entry 0 of the pool is never drawn; the ordered search below
                // starts at 1 for the same range.
                int d = rand() % (kPoolSize - 1) + 1;
                if (pool[d] != -1 && Acceptable(pool[d], parts, pinyin))
                    k = d;
            }
            // Runs only when the random draws found nothing, and takes the first entry that still
            // suits.
            for (int d = 1; d < kPoolSize && k < 0; ++d)
                if (pool[d] != -1 && Acceptable(pool[d], parts, pinyin))
                    k = d;
            if (k >= 0) {
                chosen = ReadCharRecord(pool[k])->character;
                // Takes the entry out of the pool, so that no later cell can draw it again.
                pool[k] = -1;
            }
            // Too few suitable characters leave the cell empty.
            g.cells[4 * c + r] = chosen;
        }
}

void RenderGrid()
{
    HDC dc = g.grid.memoryDC;
    PatBlt(dc, 0, 0, kGridWidth, kGridHeight, WHITENESS);
    HFONT font = CreateLibraryFont(16, u"MS Song", 0, 134);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const bool shown = g.run.state >= 1;
    for (int c = 0; c < kGridColumns; ++c)
        for (int r = 0; r < kGridRows; ++r) {
            const int x0 = 21 * c, y0 = 21 * r;
            const bool target = c == g.targetColumn && r == g.targetRow;
            const bool hovered = c == g.hoverColumn && r == g.hoverRow;
            int p = 0;
            COLORREF colour = kNavy;
            if (shown) {
                colour = target ? kBlue : kFadedGrey;
            } else if (hovered && g.pressing) {
                colour = kBrightBlue;
                p = 1;
                HPEN dark = CreatePen(PS_SOLID, 1, kMidGrey), light = CreatePen(PS_SOLID, 1, kPaleGrey);
                HGDIOBJ old_pen = SelectObject(dc, dark);
                MoveToEx(dc, x0 + 3, y0 + 21, nullptr);
                LineTo(dc, x0 + 3, y0 + 4);
                LineTo(dc, x0 + 24, y0 + 4);
                // The pen changes but the current position stays, so the light right and bottom
                // edges go on from where the dark left and top ones ended.
                SelectObject(dc, light);
                LineTo(dc, x0 + 24, y0 + 25);
                LineTo(dc, x0 + 3, y0 + 25);
                SelectObject(dc, old_pen);
                DeleteObject(dark);
                DeleteObject(light);
            } else if (hovered) {
                colour = kDarkRed;
            }
            const WCHAR ch = g.cells[4 * c + r];
            if (ch) {
                SetTextColor(dc, colour);
                TextOutW(dc, x0 + 3 + p, y0 + 4 + p, &ch, 1);
            }
        }
    // The font has to be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    MemoryPaneInvalidate(g.grid);
}

void RenderDetails()
{
    HDC dc = MemoryPaneBeginDrawing(g.details, kDetailsWidth, kDetailsHeight);
    if (!dc)
        return;
    std::u16string clue = Clue(g.record, g.clueMode);
    HFONT large = CreateLibraryFont(16, u"Tahoma", 0);
    HFONT small = CreateLibraryFont(11, u"Tahoma", 0);
    HGDIOBJ old = SelectObject(dc, large);
    SetTextColor(dc, kClueBlue);
    // Text starting at 8 and at most 206 wide ends by 214, the right edge of the rectangle below.
    // A longer clue is wrapped there in the small font.
    if (TextWidth(dc, clue.c_str(), static_cast<int>(clue.size())) < 207) {
        TextOutW(dc, 8, 16, clue.c_str(), static_cast<int>(clue.size()));
    } else {
        SelectObject(dc, small);
        RECT r { 4, 13, 214, 36 };
        DrawTextW(dc, clue.c_str(), static_cast<int>(clue.size()), &r, DT_WORDBREAK);
    }
    SelectObject(dc, small);
    SetTextColor(dc, kMidGrey);
    DrawPlainText(dc, 7, 3, g.clueMode == 1 ? u"Pinyin Pronunciation:" : u"Meaning:");
    SelectObject(dc, old);
    DeleteObject(large);
    DeleteObject(small);
    MemoryPaneInvalidate(g.details);
}

void RenderFeedback()
{
    const FeedbackTexts lines[] = {
        { { u"Select the matching Hanzi...", kGrey, 0, 0 } },
        { { u"Incorrect.. try again.", kDarkRed, 0, 0 }, { u"All scores reset.", kBlue, 125, 0 } },
        { kFeedbackCorrect, { Autoprogress() ? u"Autoprogressing..." : u"Click 'Next' to proceed.", kBlue, 62, 0 } },
        { kFeedbackCorrect, { u"All hanzi have been completed.", kBlue, 62, 0 } },
        { { u"Click 'Close' to proceed.", kBrightBlue, 0, 0 } },
        { { u"All hanzi have been completed.", kBlue, 0, 0 } },
    };
    ExerciseShowFeedback(g.run, 11, lines, g.run.state == 1 && Autoprogress());
}

// The order matters: the item gives the target, the cells are cleared before the target is placed,
// and the clue mode is chosen before FillGrid, which compares clues in that mode.
void SetUpItem()
{
    g.hoverColumn = -1;
    g.hoverRow = -1;
    g.run.state = -1;
    g.run.firstTry = 1;
    RenderFeedback();
    ExerciseShowItem(g.run, false);
    g.targetColumn = rand() % kGridColumns;
    g.targetRow = rand() % kGridRows;
    g.target = ExerciseItem(g.run);
    const CharRecord* r = ReadCharRecord(g.target);
    std::memcpy(&g.record, r, sizeof g.record);
    std::fill(std::begin(g.cells), std::end(g.cells), WCHAR { 0 });
    g.cells[4 * g.targetColumn + g.targetRow] = g.record.character;
    // Of the three draws 0 and 2 both mean the meaning, so it is asked about twice as often as the
    // pinyin.
    g.clueMode = rand() % 3;
    if (g.clueMode == 2)
        g.clueMode = 0;
    FillGrid();
    RenderGrid();
    RenderDetails();
}

// Judges the hovered cell, not the point of the release, so OnPointer has to bring the hover up to
// date first.
void Judge()
{
    const bool right = g.hoverColumn == g.targetColumn && g.hoverRow == g.targetRow;
    if (right) {
        if (ExerciseRightAnswer(g.run))
            SetScore(g.target, kExercise, 1);
        RenderGrid();
        ButtonEnable(g.run.answer, 0);
    } else {
        ExerciseWrongAnswer(g.run);
        // Clears the character's slots for all exercises, not just this one, and stores the scores
        // at once.
        ClearScoreRecord(g.target);
    }
    RenderFeedback();
}

// The cell under a point of the grid pane; it may lie outside the 10 x 4 cells.
void CellAt(LPARAM lparam, int& column, int& row)
{
    // The pane is a little larger than the cells: x from 210 gives column 10 and y from 84 gives
    // row 4. These match no cell, so nothing is highlighted, and a release there is judged as
    // wrong.
    column = GET_X_LPARAM(lparam) / 21;
    row = GET_Y_LPARAM(lparam) / 21;
}

void OnPointer(UINT message, LPARAM lparam)
{
    int column, row;
    CellAt(lparam, column, row);
    if (message == WM_MOUSEMOVE) {
        if (g.run.state == 2) {
            g.hoverColumn = -1;
            g.pressing = 0;
            RenderGrid();
        } else if (column != g.hoverColumn || row != g.hoverRow) {
            g.hoverColumn = column;
            g.hoverRow = row;
            RenderGrid();
        }
        return;
    }
    if (g.run.state >= 1)
        return;
    bool changed = false;
    // During a press the cell is left to the mouse moves: dragging to another cell before letting
    // go makes that one the answer.
    if (!g.pressing && (column != g.hoverColumn || row != g.hoverRow)) {
        g.hoverColumn = column;
        g.hoverRow = row;
        changed = true;
    }
    const int pressing = message == WM_LBUTTONDOWN ? 1 : 0;
    if (pressing != g.pressing) {
        g.pressing = pressing;
        changed = true;
    }
    if (changed)
        RenderGrid();
    if (message == WM_LBUTTONUP)
        Judge();
}

void OnAnswer()
{
    // Both values are above 0, so the target is revealed and further clicks are ignored. The score
    // stays untouched.
    g.run.state = ExerciseItemsLeft(g.run) ? 3 : 4;
    RenderGrid();
    RenderFeedback();
    ButtonEnable(g.run.answer, 0);
}

void OnNext() { ExerciseNext(g.run, SetUpItem); }

// Also serves when no window was made, as when there is nothing to ask. The reset comes last,
// since the calls before it need the handles in g.
void Free()
{
    MemoryPaneDestroy(g.grid);
    MemoryPaneDestroy(g.details);
    ExerciseDestroy(g.run);
    DestroyRecord(g.frame, FrameWindowDestroy);
    g = GridState {};
}

void OnClose()
{
    // Taken out first, because Free sets g.sequence back to 0.
    const int sequence = g.sequence;
    ExerciseHide(g.run);
    Free();
    // In a sequence FinishExercise only starts the next step, so the menu and panels are reset
    // here, and before it, lest they undo the menu state the next exercise sets.
    if (sequence) {
        HostSetExerciseMenuState(-1);
        HostRefreshMainPanels();
    }
    FinishExercise(sequence);
}

LRESULT GridProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        OnPointer(message, lparam);
        return 0;
    default:
        return PaneWndProc(window, message, wparam, lparam);
    }
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return ExerciseWndProc(g.run, window, message, wparam, lparam, nullptr, Free);
}

}

// "go, walk" gives "go" and "walk". An empty text gives one empty part, and a comma at the end
// adds an empty last part.
std::vector<std::u16string> SplitAtCommas(const std::u16string& text)
{
    std::vector<std::u16string> parts(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u',') {
            parts.emplace_back();
            ++i;
        } else {
            parts.back().push_back(text[i]);
        }
    }
    return parts;
}

void OpenCharacterGridSearch(int sequence)
{
    if (IsLearningListEmpty() || g.run.window)
        return;
    HostSetExerciseMenuState(kExercise);
    g.sequence = sequence;
    g.pressing = 0;
    g.hoverColumn = -1;
    g.run.index = 0;
    g.run.items = CollectExerciseItems(kExercise, 0);
    if (ExerciseNothingToAsk(g.run,
            u"All Hanzi in the Learning List have been successfully answered in this Hanzi grid search exercise.")) {
        // Closing the usual way resets the menu state set above and lets a Do-All sequence move on
        // past this exercise.
        OnClose();
        return;
    }
    ShuffleItems(g.run.items, 3);
    g.run.window = CreatePopupOverMainWindow(u"KanjiGridWindow", WindowProc);
    g.frame = FrameWindowCreate(new FrameWindow, g.run.window, 7, 6, 226, 99, nullptr, nullptr, nullptr);
    RegisterPaneClass(u"KanjiGrid_GridWindow", GridProc, IDC_HAND, CS_HREDRAW | CS_VREDRAW);
    MemoryPaneCreate(g.grid, u"KanjiGrid_GridWindow", g.frame->window, 5, 5, kGridWidth, kGridHeight);
    FeedbackLineCreate(g.run.feedback, u"KanjiGrid_Feedback", g.run.window, 10, 108, 226, 16, OnNext);
    RegisterPaneClass(u"KanjiGrid_Details", PaneWndProc, IDC_ARROW, CS_HREDRAW | CS_VREDRAW);
    MemoryPaneCreate(g.details, u"KanjiGrid_Details", g.run.window, 10, 132, kDetailsWidth, kDetailsHeight);
    g.run.answer = MakeWindowButton(g.run.window, 10, 239, u"Answer", OnAnswer, u"Click to show the answer");
    g.run.next = MakeWindowButton(g.run.window, 98, 239, u"Next", OnNext, u"Click to proceed to next Kanji");
    g.run.close = MakeWindowButton(g.run.window, 172, 239, u"Close", OnClose, u"Click to close this exercise");
    ExerciseMakeCounter(g.run, 10, 184, 222, 45, 1);
    // Comes last, because SetUpItem draws into the panes and the feedback line made above.
    ExerciseBegin(g.run, SetUpItem);
}

HWND GetCharacterGridWindow() { return g.run.window; }

// Points into g itself: the contents change with the next item and turn to zeros when the exercise
// is freed.
const WCHAR* GetCharacterGridCells()
{
    return g.cells;
}

int GetCharacterGridTarget() { return g.run.window ? g.target : 0; }

POINT GetCharacterGridTargetCell()
{
    return POINT { g.targetColumn, g.targetRow };
}

int GetCharacterGridClueMode()
{
    return g.clueMode;
}
