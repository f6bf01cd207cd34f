// The main window's panels: the word-file box, the statistics of the chosen
// word file, the to-do panel beside the exercise buttons, the buttons and the
// window's own labels.
#include "vocab/MainWindow.h"

#include "vocab/FileDialogs.h"
#include "vocab/GridSearch.h"
#include "vocab/MultipleChoice.h"
#include "vocab/Options.h"
#include "vocab/Review.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"

#include "controls/Button.h"
#include "controls/DropDownBox.h"
#include "controls/FrameWindow.h"
#include "controls/Panes.h"
#include "controls/ProgramFiles.h"

#include "platform/core/wformat.h"

#include <algorithm>
#include <string>

namespace {

// Indexes the three button tables below, which have to keep this order. kFind stays first: the
// loops over the other buttons start at kReviewWords.
enum { kFind, kReviewWords, kWordMC, kMeaningMC, kListeningMC, kGridSearch, kButtonCount };
// The column of the to-do panel and the texts over it; the exercise buttons end before it.
constexpr int kToDoColumn = 127;

DropDownBox g_wordFileBox;
Button g_buttons[kButtonCount];
FrameWindow g_statsPanel;
// -1 stands for no figure, as when no word file is chosen or the chosen one did not open.
int g_statsLearning = -1, g_statsTotal = -1, g_statsCompleted = -1;
MemoryPane g_toDo;
HFONT g_toDoFont;

void StatsPanelPaint(HDC dc)
{
    DrawWordStatistics(dc, g_statsPanel.width, g_statsPanel.height, g_statsLearning, g_statsTotal, g_statsCompleted);
}

// Only an answer of 1, a window that opened, changes the mode. GridSearchOpen gives 0 when there
// is nothing to do, and the main window then carries on as before.
void StartExercise(int opened)
{
    if (opened == 1)
        SetAppMode(2);
}

void OnFindReleased() { AddWordFileCommand(); }
void OnReviewWordsReleased() { StartReview(kReviewLearningList); }
void OnWordMcReleased() { StartExercise(WordMCStart()); }
void OnMeaningMcReleased() { StartExercise(MeaningMCStart()); }
void OnListeningMcReleased() { StartExercise(ListeningMCStart()); }
void OnGridSearchReleased() { StartExercise(GridSearchOpen()); }

ButtonCallback kButtonCallbacks[kButtonCount] = { OnFindReleased, OnReviewWordsReleased, OnWordMcReleased,
    OnMeaningMcReleased, OnListeningMcReleased, OnGridSearchReleased };
const WCHAR* const kButtonCaptions[kButtonCount] = { u"Find", u"Review Words", u"Word MC", u"Meaning MC",
    u"Listening MC", u"Grid Search" };
const POINT kButtonPlaces[kButtonCount] = { { 186, 19 }, { 14, 135 }, { 44, 165 }, { 26, 189 }, { 23, 213 }, { 29, 237 } };

void CreateButton(HWND window, int n)
{
    ButtonCreate(&g_buttons[n], window, kButtonPlaces[n].x, kButtonPlaces[n].y, kButtonCaptions[n], 11, nullptr,
        kButtonCallbacks[n], u"", -1, 0);
    // Fitted to the window first, then to the to-do column. Find stands at x 186, right of that
    // column, so the second limit does not apply to it.
    KeepButtonInside(&g_buttons[n]);
    if (n != kFind)
        KeepButtonLeftOf(&g_buttons[n], kToDoColumn);
}

}

void CreateMainPanels(HWND window)
{
    g_statsLearning = g_statsTotal = g_statsCompleted = -1;
    DropDownBoxCreate(&g_wordFileBox, window, 8, 20, 175, 19, OnWordFileSelected, 0, 0);
    // The index's own count is taken before loading, which leaves out files that are gone: 5
    // listed and 3 loaded reports 2. The comparison also keeps the unsigned subtraction from
    // wrapping. The folder scan comes after it, since files found there could hide the difference.
    uint32_t listed = CheckIndexBeforeReading();
    LoadWordFileIndex();
    if (listed > static_cast<uint32_t>(GetWordFileCount()))
        HoldMessage(platform::format(u"%u word file(s) of the index could not be found and were taken off the list.",
            listed - static_cast<uint32_t>(GetWordFileCount())));
    ScanWordFileFolder();
    CreateButton(window, kFind);
    StatsPanelCreate(window, 8, 60, 175, 65);
    ExercisesToDoCreate(window);
    for (int n = kReviewWords; n < kButtonCount; ++n)
        CreateButton(window, n);
    if (GetWordFileCount() > 0) {
        // The first file is opened at once so that the panels start with figures; when that fails,
        // the -1 values set above stay.
        if (OpenWordFile(GetWordFilePath(0)))
            StatsPanelSetValues(GetLearningListCount(), GetWordCount(), GetCompletedCount());
        else
            HoldMessage(platform::format(u"The Word File %s could not be opened: it is damaged, or its score "
                                         u"file does not match it (that one is kept as a .sf.old file).",
                WordFileDisplayName(GetWordFilePath(0)).c_str()));
    }
    ExercisesToDoRefresh();
    EnableExerciseButtons();
}

void ReleaseMainPanels()
{
    for (Button& b : g_buttons)
        ButtonDestroy(&b);
    DropDownBoxDestroy(&g_wordFileBox);
    FrameWindowDestroy(&g_statsPanel);
    // The pane goes before the font, which is selected into its memory DC: a GDI object is not to
    // be deleted while it is selected.
    MemoryPaneDestroy(g_toDo);
    if (g_toDoFont)
        DeleteObject(g_toDoFont);
    g_toDoFont = nullptr;
}

void PaintMainWindow(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginRuledPaint(window, ps);
    DrawLabel(dc, 10, 5, u"Word Files:", 11, 2, 1);
    DrawLabel(dc, 10, 44, u"Word File Details:", 11, 2, 1);
    // Arial: the stand-in for Tahoma is wider and would cut "Incomplete Words:" at the screen's edge.
    ScopedFont font(dc, 11, u"Arial", 1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kDarkGrey);
    DrawPlainText(dc, 127, 133, u"Learning List");
    DrawPlainText(dc, 127, 145, u"Incomplete Words:");
    EndPaint(window, &ps);
}

bool WordFileBoxHasItems() { return DropDownBoxGetCount(&g_wordFileBox) > 0; }
int SelectedWordFile() { return DropDownBoxGetSelectedIndex(&g_wordFileBox); }
const WCHAR* SelectedWordFileName() { return DropDownBoxGetSelectedText(&g_wordFileBox); }
void CloseWordFileBox() { DropDownBoxClose(&g_wordFileBox); }

// Takes the box index as the word file's index, so the box and the word-file list have to stay in
// the same order. Every path ends by refreshing the to-do panel, and a file that cannot be opened
// shows -1, like no selection.
void OnWordFileSelected(int index, int)
{
    if (index == -1) {
        StatsPanelSetValues(-1, -1, -1);
        ExercisesToDoRefresh();
        return;
    }
    // The open file keeps its scores in memory: they are what the learner did,
    // also when a save of them failed and the file holds less.
    const WCHAR* path = GetWordFilePath(index);
    if (IsOpenWordFile(path) || OpenWordFile(path))
        StatsPanelSetValues(GetLearningListCount(), GetWordCount(), GetCompletedCount());
    else
        StatsPanelSetValues(-1, -1, -1);
    ExercisesToDoRefresh();
}

void RefreshSelectedWordFile() { OnWordFileSelected(SelectedWordFile(), 0); }

void AddWordFileItem(const WCHAR* name, int select)
{
    DropDownBoxAddItem(&g_wordFileBox, name);
    if (select) {
        // The new item is taken to be the last one, so its index is the count less one.
        int last = DropDownBoxGetCount(&g_wordFileBox) - 1;
        DropDownBoxSetSelection(&g_wordFileBox, last);
        OnWordFileSelected(last, 0);
    }
}

// The buttons go by GetWordFileCount, not by the box, so the file has to be off that list before
// this call for the last removal to disable them.
void RemoveWordFileItem(int n)
{
    DropDownBoxRemoveItem(&g_wordFileBox, n);
    RefreshSelectedWordFile();
    EnableExerciseButtons();
}

void RefreshStatsFromScores()
{
    StatsPanelSetValues(GetLearningListCount(), GetWordFileHeader() ? GetWordCount() : -1, GetCompletedCount());
}

void StatsPanelCreate(HWND parent, int x, int y, int w, int h)
{
    FrameWindowCreate(&g_statsPanel, parent, x, y, w, h, nullptr, StatsPanelPaint, nullptr);
}

void StatsPanelSetValues(int learning, int total, int completed)
{
    g_statsLearning = learning;
    g_statsTotal = total;
    g_statsCompleted = completed;
    FrameWindowSetActive(&g_statsPanel, -1);
}

void ExercisesToDoCreate(HWND parent)
{
    RegisterPaneClass(u"ExercisesToDo", PaneWndProc, IDC_ARROW, CS_HREDRAW | CS_VREDRAW);
    MemoryPaneCreate(g_toDo, u"ExercisesToDo", parent, 128, 166, 70, 90);
    g_toDoFont = CreateLibraryFont(12, u"Tahoma", 1);
    SelectObject(g_toDo.memoryDC, g_toDoFont);
    SetTextColor(g_toDo.memoryDC, kDarkGrey);
}

void ExercisesToDoRefresh()
{
    // The box and its selection handler exist before the pane does, so a call can come too early
    // to draw.
    if (!g_toDo.memoryDC)
        return;
    DrawRuledBackground(g_toDo.memoryDC, 0, 0, g_toDo.width, g_toDo.height, 1);
    bool any = WordFileBoxHasItems();
    for (int k = 0; k < 4; ++k) {
        // Grid Search counts for itself because it leaves out words longer than its 28 free cells.
        std::u16string text = any ? platform::format(u"%d to do", k == kExerciseGridSearch ? GridSearchToDo() : CountToDo(k)) : std::u16string(u"- to do");
        // Rows are 24 apart like the buttons: row 0 is drawn at 166 + 2 = 168, beside Word MC at
        // 165, and row 3 at 240, beside Grid Search at 237.
        DrawPlainText(g_toDo.memoryDC, 0, 2 + 24 * k, text.c_str());
    }
    MemoryPaneInvalidate(g_toDo);
}

void EnableExerciseButtons()
{
    // Find is left out below: it is the way to add a file when there is none.
    int flag = GetWordFileCount() > 0 ? 1 : 0;
    for (int n = kReviewWords; n < kButtonCount; ++n)
        ButtonEnable(&g_buttons[n], flag);
}

void KeepButtonLeftOf(Button* b, int right)
{
    if (!b || !b->window)
        return;
    // The shift is capped at the left edge. With right = 127, a button at 23 and 120 wide ends at
    // 143 and moves 16, to 7; one 140 wide would need 36 but gets 23, so it starts at 0 and ends
    // at 140.
    const int over = std::min<int>(b->rect.right - right, b->rect.left);
    if (over <= 0)
        return;
    OffsetRect(&b->rect, -over, 0);
    MoveWindow(b->window, b->rect.left, b->rect.top, b->width, b->height, TRUE);
}

void KeepButtonInside(Button* b)
{
    if (!b || !b->window)
        return;
    // The test below amounts to the button's width against the client width. In a window 240 wide,
    // a button 80 wide at 175 ends at 255 and moves left by 15, to 160.
    RECT client {};
    GetClientRect(GetParent(b->window), &client);
    // A button wider than the window stays where it is.
    if (b->rect.right - client.right <= b->rect.left)
        KeepButtonLeftOf(b, client.right);
}
