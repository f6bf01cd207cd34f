/*
 * Runs a multiple choice exercise in which a shown character is matched with one of five texts,
 * either meanings or pinyin. Both kinds share the same functions and the single state g, told
 * apart by a Variant, so only one such window is open at a time. For each item SetUpItem takes the
 * target, draws up to four distractors, picks the answer's row and renders. The pane's mouse
 * handlers turn press, drag and release into a highlighted row, which Judge compares with the
 * answer row. A run state of 1 or more means the item is answered, and the pane then ignores
 * presses.
 */
#include "hanzi/ChoiceExercise.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/ExerciseSupport.h"
#include "hanzi/GridSearchExercise.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/ExerciseHost.h"

#include "controls/Button.h"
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
constexpr int kTextUnits = 100;
constexpr int kMaxReadings = 10;
constexpr int kReadingUnits = 50;
// Draws for one distractor before it is given up: a small list or data with few texts still ends.
constexpr int kDrawsPerDistractor = 1000;
constexpr int kNoMarker = 255;
constexpr int kPopupClosing = -255;

struct Variant {
    // Serves as the offset into the autoprogress options, as the score column and as the menu
    // state, so the three must keep the same numbering.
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
    Exercise run;
    UnicodeDisplay* display;
    FrameWindow* frame;
    MemoryPane pane;
    HWND popup;
    // The row whose whole text the popup shows. The text is looked up at each paint, not stored.
    int popupRow;
    int sequence;
    int target;
    std::u16string targetText;
    // Entry k belongs to distractors[k], so the two arrays must be changed together. An entry with
    // number 0 and empty text is a row that found no distractor.
    std::u16string distractorText[4];
    int distractors[4];
    int answerPosition;
    // Row under the pressed pointer, -1 for none.
    int highlighted;
    int pressing;
    // Filled by RenderChoices and used for hit tests, so a row has a marker only after a render
    // that cut its text.
    RECT markers[kRows];
    // A pressed marker's row plus 1 (1 to 5), 0 once its popup is opened, or one of the constants
    // kNoMarker and kPopupClosing.
    int pressedMarker;
};

ChoiceState g {};

// The open variant's setting itself, so that the menu's toggle holds at once.
bool Autoprogress() { return g.variant && GetOption(kOptionAutoprogress + g.variant->exercise) != 0; }

// Compares addresses, so g.variant must point at the constant itself and not at a copy.
bool IsPinyin() { return g.variant == &kPinyin; }

// Returns a copy because ReadCharRecord decodes into one shared buffer that the next read
// overwrites. A missing or damaged record is all zero and gives an empty text.
std::u16string ChoiceText(int c)
{
    const CharRecord* r = ReadCharRecord(c);
    if (!r)
        return {};
    return IsPinyin() ? std::u16string(r->pinyin, std::min<int>(r->pinyinLength, kPinyinUnits))
                      : std::u16string(r->meaning, std::min<int>(r->meaningLength, kMeaningUnits));
}

// Bounds the comparison: at most 10 readings are kept, each cut to 49 units.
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

// True if one reading is exactly equal in both texts: "a,b" and "b,c" share b. This keeps a pinyin
// item from offering a second row that would also be right.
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
    // GetOrderAt gives 0 outside its table, so a failed lookup is turned down here as well.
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
        // Distractors are also kept apart from each other, not just from the target.
        for (int k = 0; k < chosen; ++k)
            if (SharesReading(text, g.distractorText[k]))
                return false;
    }
    return true;
}

// The caller must make sure that chosen is below 4, as nothing is checked here.
void Choose(int c, int& chosen)
{
    g.distractors[chosen] = c;
    g.distractorText[chosen] = ChoiceText(c);
    ++chosen;
}

// Fills the distractors first from the learning list and then from all available characters. Needs
// g.target and g.targetText of the new item, since Suitable compares against them.
void DrawDistractors()
{
    for (int k = 0; k < 4; ++k) {
        g.distractors[k] = 0;
        g.distractorText[k].clear();
    }
    int chosen = 0;
    const int list_count = GetLearningListCount();
    // A list of 1 gives 0, of 2 gives 1, of 3 or more gives 2. An empty list gives -1, so neither
    // loop below runs and the remainder by list_count is never taken with zero.
    const int from_list = std::min(2, list_count - 1);
    if (IsPinyin()) {
        // Pinyin gets ten draws in all for up to from_list + 1 characters. Draws that fail are not
        // repeated, and the loop over all characters fills what is left.
        for (int draw = 0; draw < 10 && chosen < from_list + 1 && chosen < 4; ++draw) {
            int c = GetLearningListAt(rand() % list_count);
            if (Suitable(c, chosen))
                Choose(c, chosen);
        }
    } else {
        while (chosen < from_list) {
            int draws = 0;
            int c = 0;
            // A suitable draw ends the loop before draws is raised, so even success on the 1000th
            // draw leaves 999. Reaching kDrawsPerDistractor therefore means that no draw was
            // suitable.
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
    // Mixes the order, as otherwise the characters from the learning list would take the upper
    // rows. Number and text are swapped together to stay paired.
    for (int i = 0; i < 12; ++i) {
        int a = rand() % 4;
        int b = rand() % 4;
        std::swap(g.distractors[a], g.distractors[b]);
        std::swap(g.distractorText[a], g.distractorText[b]);
    }
}

// Maps a row to its text by skipping the answer's row. With the answer in row 2, rows 0 and 1 show
// distractors 0 and 1, and rows 3 and 4 show distractors 2 and 3.
const std::u16string& RowText(int r)
{
    if (r == g.answerPosition)
        return g.targetText;
    return g.distractorText[r < g.answerPosition ? r : r - 1];
}

void DrawBullet(HDC dc, int x, int y, int cell)
{
    // Cells: 0 no row highlighted, 17 another row highlighted, 34 the highlighted row, 51 answered.
    static const COLORREF rings[] = { kNavy, kGrey, kBrightBlue, kLightGrey };
    // The cells are multiples of 17, so 34 / 17 = 2 picks kBrightBlue. A cell of 68 or more would
    // read past the four rings.
    const COLORREF ring = rings[cell / 17];
    HPEN pen = CreatePen(PS_SOLID, 1, ring);
    HBRUSH brush = CreateSolidBrush(cell == 34 ? ring : kWhite);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    Ellipse(dc, x + 4, y + 3, x + 13, y + 12);
    // The old objects go back into the DC first, because GDI does not delete a pen or brush
    // properly while it is selected.
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void DrawMarker(HDC dc, const RECT& r, bool pressed)
{
    HPEN pen = CreatePen(PS_SOLID, 1, pressed ? kBrightBlue : kNavy);
    HGDIOBJ old = SelectObject(dc, pen);
    // Two arrow heads, 4 pixels apart. LineTo leaves out its end point, so the lower stroke is
    // aimed one pixel further left and down.
    for (int dx = 0; dx <= 4; dx += 4) {
        MoveToEx(dc, r.left + dx, r.top, nullptr);
        LineTo(dc, r.left + dx + 3, r.top + 4);
        LineTo(dc, r.left + dx - 1, r.top + 8);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Draws all rows into the memory DC and rebuilds the marker rectangles, so it must run after each
// change of texts, highlight or state.
void RenderChoices()
{
    HDC dc = g.pane.memoryDC;
    PatBlt(dc, 0, 0, kPaneWidth, kPaneHeight, WHITENESS);
    HFONT font = CreateLibraryFont(14, u"Tahoma", 0);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (int r = 0; r < kRows; ++r) {
        const int y = kRowHeight * r;
        COLORREF colour;
        if (g.run.state >= 1)
            colour = r == g.answerPosition ? kBrightBlue : kLightGrey;
        else
            colour = r == g.highlighted ? kBrightBlue : kNavy;
        SetTextColor(dc, colour);
        WCHAR text[kTextUnits + 4];
        platform::wcopy(text, kTextUnits, RowText(r).c_str());
        // Texts under 6 units are never shortened and so never get a marker.
        const bool cut = platform::wlen(text) >= 6 && FitTextToWidth(dc, 168, text);
        const bool down = r == g.highlighted && g.pressing;
        DrawPlainText(dc, down ? 23 : 22, down ? y + 1 : y, text);
        g.markers[r] = RECT {};
        if (cut) {
            // Row 3 starts at y = 54, so its marker spans 61 to 69, right of the text.
            g.markers[r] = RECT { 192, y + 7, 200, y + 15 };
            DrawMarker(dc, g.markers[r], g.pressedMarker == r + 1);
        }
        int cell = g.run.state >= 1 ? 51 : r == g.highlighted ? 34 : g.highlighted < 0 ? 0 : 17;
        DrawBullet(dc, 0, y + 2, cell);
    }
    SelectObject(dc, old);
    DeleteObject(font);
    MemoryPaneInvalidate(g.pane);
}

void RenderFeedback()
{
    // In a sequence the last hint fills the line alone: after "Correct!" it would not fit.
    const FeedbackTexts last = g.sequence ? FeedbackTexts { { u"Click 'Close' to progress to next exercise.", kBlue, 0, 0 } }
                                          : FeedbackTexts { kFeedbackCorrect, { u"Exercise Complete.", kBlue, 62, 0 } };
    const FeedbackTexts lines[] = {
        { { u"Select the matching meaning...", kGrey, 0, 0 } },
        { { u"Incorrect... try again.", kDarkRed, 0, 0 } },
        { kFeedbackCorrect,
            Autoprogress() ? LinePart { u"Autoprogressing...", kBlue, 58, 0 } : LinePart { u"Click 'Next' to proceed.", kBlue, 60, 0 } },
        last,
        { { u"Click 'Close' to proceed.", kBlue, 0, 0 } },
        { { u"All hanzi have been completed.", kBlue, 0, 0 } },
    };
    ExerciseShowFeedback(g.run, 12, lines, g.run.state == 1 && Autoprogress());
}

void DestroyPopup()
{
    if (g.popup) {
        HWND popup = g.popup;
        // Cleared first, since DestroyWindow sends messages before it returns and a nested call
        // must find no popup left.
        g.popup = nullptr;
        DestroyWindow(popup);
    }
}

// The target and its text come before DrawDistractors, which compares against them, and the
// answer's row before RenderChoices, which needs it to place the texts.
void SetUpItem()
{
    g.run.state = -1;
    g.run.firstTry = 1;
    for (auto& m : g.markers)
        m = RECT {};
    g.pressedMarker = kNoMarker;
    DestroyPopup();
    g.target = ExerciseItem(g.run);
    g.targetText = ChoiceText(g.target);
    const CharRecord* r = ReadCharRecord(g.target);
    // Copied out now, because drawing the distractors overwrites the shared record buffer.
    WCHAR character[2] = { r ? r->character : WCHAR { 0 }, 0 };
    if (g.display)
        UnicodeDisplaySetText(g.display, character);
    DrawDistractors();
    g.answerPosition = rand() % kRows;
    RenderChoices();
    RenderFeedback();
    ExerciseShowItem(g.run);
}

void Judge()
{
    if (g.run.state >= 1)
        return;
    // A row left empty (too few texts in the data) is no answer.
    if (g.highlighted < 0 || g.highlighted >= kRows || RowText(g.highlighted).empty())
        return;
    if (g.highlighted == g.answerPosition) {
        const bool first = ExerciseRightAnswer(g.run);
        ButtonEnable(g.run.answer, 0);
        if (Autoprogress())
            ButtonEnable(g.run.next, 0);
        // The score is set only if ExerciseRightAnswer reports a first-try answer, while a wrong
        // choice clears the target's score record.
        if (first)
            SetScore(g.target, g.variant->exercise, 1);
    } else {
        ExerciseWrongAnswer(g.run);
        ClearScoreRecord(g.target);
    }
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
        const std::u16string& whole = RowText(std::clamp(g.popupRow, 0, kRows - 1));
        DrawFullTextNote(dc, whole.c_str(), g.variant ? g.variant->popupTop : 18);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (g.frame)
            FrameWindowSetActive(g.frame, 1);
        // The popup covers part of the pane, so the release of this click can reach the pane. The
        // mark makes OnPaneUp swallow it instead of judging a row.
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
    g.popup = CreateChildWindow(g.variant->popupClass, PopupProc, g.pane.window, 19, 1, 189, 90, IDC_HAND);
}

void OnPaneDown(int x, int y)
{
    if (g.run.state >= 1)
        return;
    // A pane of 90 pixels holds five rows of 18, so y = 40 is row 2.
    const int row = y / kRowHeight;
    // Tested before the text area, because x = 192 belongs to both.
    const int marker = MarkerAt(x, y);
    if (marker >= 0) {
        g.pressedMarker = marker + 1;
        RenderChoices();
    } else if (x <= 192) {
        SetCapture(g.pane.window);
        // The popup starts at x = 19, so the bullets stay clickable beside it. Pressing the bullet
        // of its own row keeps it open.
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
    if (g.run.state >= 1 || !g.pressing)
        return;
    // Division rounds toward zero, so without the test y = -5 would count as row 0 instead of
    // above the pane.
    const int row = y < 0 ? -1 : y / kRowHeight;
    const int marker = MarkerAt(x, y);
    if (marker >= 0) {
        g.pressedMarker = marker + 1;
        RenderChoices();
    } else if (x <= 192) {
        // Dragging out above or below the rows cancels the choice, and with -1 highlighted a later
        // release judges nothing.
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
        // Judge reads the highlighted row, so the reset comes last. Rendering before the reset
        // also leaves a wrong choice drawn bright beside the feedback.
        Judge();
        g.pressing = 0;
        RenderChoices();
        g.highlighted = -1;
        ReleaseCapture();
    }
}

void OnAnswer()
{
    ButtonEnable(g.run.answer, 0);
    // Both values are above 0, so the render below shows the answer's row bright and the others
    // grey, and Judge takes no more choices.
    g.run.state = ExerciseItemsLeft(g.run) ? 3 : 4;
    g.run.firstTry = 0;
    RenderChoices();
    RenderFeedback();
}

void OnNext() { ExerciseNext(g.run, SetUpItem); }

// The popup is a child of the pane and goes first. Resetting g then nulls the run's window, which
// lets Open work again, and the variant, which the window procedures test.
void Free()
{
    DestroyPopup();
    MemoryPaneDestroy(g.pane);
    ExerciseDestroy(g.run);
    DestroyRecord(g.frame, FrameWindowDestroy);
    DestroyRecord(g.display, UnicodeDisplayDestroy);
    g = ChoiceState {};
}

void OnClose() { CloseExercise(g.run, g.sequence, Free); }

LRESULT PaneProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return PenPaneProc(window, message, wparam, lparam, { OnPaneDown, OnPaneMove, OnPaneUp });
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return ExerciseWndProc(g.run, window, message, wparam, lparam, g.variant ? g.variant->title : nullptr, Free);
}

void Open(const Variant& variant, int sequence)
{
    if (IsLearningListEmpty() || g.run.window)
        return;
    HostSetExerciseMenuState(variant.exercise);
    // Set before any window is created, because WindowProc takes its title from it and
    // RenderFeedback its autoprogress setting.
    g.variant = &variant;
    g.sequence = sequence;
    g.run.state = -1;
    g.highlighted = -1;
    g.pressing = 0;
    g.pressedMarker = kNoMarker;
    g.run.window = CreatePopupOverMainWindow(variant.windowClass, WindowProc);
    g.display = UnicodeDisplayCreate(new UnicodeDisplay, g.run.window, 10, 22, 220, 40, u"", 0, -7, 2);
    FeedbackLineCreate(g.run.feedback, variant.feedbackClass, g.run.window, 13, 66, 205, 14, OnNext, IDC_HAND);
    g.frame = FrameWindowCreate(new FrameWindow, g.run.window, 10, 84, 220, 97, nullptr, nullptr, nullptr);
    RegisterPaneClass(variant.paneClass, PaneProc, IDC_HAND, CS_HREDRAW | CS_VREDRAW);
    // The pane needs the frame as its parent and must exist before SetUpItem runs, which draws
    // into its memory DC.
    MemoryPaneCreate(g.pane, variant.paneClass, g.frame->window, 8, 3, kPaneWidth, kPaneHeight);
    RenderFeedback();
    g.run.answer = MakeWindowButton(g.run.window, 10, 239, u"Answer", OnAnswer, u"Click to show meaning for this kanji");
    g.run.next = MakeWindowButton(g.run.window, 90, 239, u"Next", OnNext, u"Click to proceed to next Kanji");
    g.run.close = MakeWindowButton(g.run.window, 170, 239, u"Close", OnClose, u"Click to close this exercise");
    g.run.items = CollectExerciseItems(variant.exercise, 3);
    ExerciseStart(g.run, u"All Hanzi in the Learning List have been successfully answered in this multiple choice exercise.",
        OnClose, { 10, 188, 214, 45, 1 }, SetUpItem);
}

}

void OpenMeaningChoice(int sequence)
{
    Open(kMeaning, sequence);
}

void OpenPinyinChoice(int sequence)
{
    Open(kPinyin, sequence);
}

HWND GetChoiceWindow() { return g.run.window; }
int GetChoiceTarget() { return g.run.window ? g.target : 0; }

// Also 0 when no window is open, so check GetChoiceWindow before trusting row 0.
int GetChoiceAnswerRow()
{
    return g.answerPosition;
}

std::u16string GetChoiceRowText(int row)
{
    return row >= 0 && row < kRows ? RowText(row) : std::u16string {};
}

// Always four numbers in row order without the answer's row, 0 where no distractor was found.
std::vector<int> GetChoiceDistractors()
{
    return std::vector<int>(g.distractors, g.distractors + 4);
}
