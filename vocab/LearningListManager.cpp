// The Learning List Manager: the learning list of the open word file by
// hand, with a word added, or a completed one brought back, and a word dropped.
#include "vocab/Windows.h"

#include "vocab/MainWindow.h"
#include "vocab/Options.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"

#include "controls/Button.h"
#include "controls/FrameWindow.h"
#include "controls/ListView2.h"
#include "controls/MyMessageBox.h"
#include "controls/Panes.h"

#include <vector>

namespace {

// The manager's one window and what it shows. A null window means closed. The counts are read once
// on opening, so an add or a drop has to adjust them through ManagerStatsSetValues.
struct ManagerState {
    HWND window { nullptr };
    FrameWindow stats {};
    int learning { -1 }, total { -1 }, completed { -1 };
    ListView2 list {};
    Button add {}, drop {}, close {};
};

ManagerState g_manager;

void ManagerStatsPaint(HDC dc)
{
    DrawWordStatistics(dc, g_manager.stats.width, g_manager.stats.height, g_manager.learning, g_manager.total,
        g_manager.completed);
}

void ManagerStatsCreate(HWND window, int x, int y, int w, int h)
{
    FrameWindowCreate(&g_manager.stats, window, x, y, w, h, nullptr, ManagerStatsPaint, nullptr);
}

void ManagerStatsSetValues(int learning, int total, int completed)
{
    g_manager.learning = learning;
    g_manager.total = total;
    g_manager.completed = completed;
    FrameWindowSetActive(&g_manager.stats, -1);
}

void ManagerStatsDestroy() { FrameWindowDestroy(&g_manager.stats); }

// OnDropWordReleased uses the row number as an index into the learning list, so rows have to be
// added in that list's order.
void AddRow(int word, int play)
{
    WordRecord* record = LoadWordRecord(word, play, nullptr);
    if (!record)
        return;
    KeepChosenForm(record->fields[0]);
    ListView2AddRow(&g_manager.list, record->fields[0], record->fields[2], 0);
}

// Goes by the stored counts, so it is called after ManagerStatsSetValues.
void DisableAddWhenFull()
{
    if (g_manager.learning >= g_manager.total)
        ButtonEnable(&g_manager.add, 0);
}

void OnManagerRowSelected(int row, WCHAR*) { ButtonEnable(&g_manager.drop, row != -1 ? 1 : 0); }

// Takes the first word in file order that is not complete and that AddToLearningList accepts; one
// it answers with -1 is passed over. The user is asked about a completed word only when no such
// word is left. With word 0 complete, word 1 refused and word 2 accepted, word 2 is added and
// nothing is asked.
void OnAddWordReleased()
{
    std::vector<int> complete;
    for (int w = 0; w < g_manager.total; ++w) {
        WordScore* score = GetWordScore(w);
        if (score && score->complete) {
            complete.push_back(w);
            continue;
        }
        if (AddToLearningList(w) != -1) {
            AddRow(w, 1);
            ManagerStatsSetValues(g_manager.learning + 1, g_manager.total, g_manager.completed);
            DisableAddWhenFull();
            return;
        }
    }
    int answer = MyMessageBoxShow(g_manager.window,
        u"All words are either complete or already in the List List.\n\nWould you like to zero the scores of a Word "
        u"and add it?\n ",
        kMessageBoxQuestion, -1);
    // front() below needs a non-empty list, so a yes with no completed word ends here too.
    if (AnswerOf(answer) != kAnswerYes || complete.empty()) {
        DisableAddWhenFull();
        return;
    }
    int c = complete.front();
    // The score is changed only once the word is on the list, so a refusal leaves it as it was.
    if (AddToLearningList(c) == -1)
        return;
    AddRow(c, 1);
    ScoreWrongAnswer(c);
    ManagerStatsSetValues(g_manager.learning + 1, g_manager.total, g_manager.completed - 1);
    DisableAddWhenFull();
}

void OnDropWordReleased()
{
    int row = ListView2GetSelection(&g_manager.list);
    // The row indexes the live learning list, so it is checked against that list's present length.
    if (row < 0 || row >= GetLearningListCount())
        return;
    // Read before the removal: afterwards the same index would name another word or none.
    int word = GetLearningList()[row];
    RemoveFromLearningList(word);
    ListView2DeleteRow(&g_manager.list, row);
    ManagerStatsSetValues(g_manager.learning - 1, g_manager.total, g_manager.completed + 1);
    // The selected row is gone, so Drop waits for a new selection; Add comes back because the list
    // has just lost a word.
    ButtonEnable(&g_manager.drop, 0);
    ButtonEnable(&g_manager.add, 1);
    MyMessageBoxShow(g_manager.window,
        u"The selected word has been marked as completed and dropped from the Learning List.\n\nTo add it back to the "
        u"Learning List use the 'Review Completed Words' task.",
        kMessageBoxInfo, -1);
}

// Resetting the whole state also nulls the window handle, which is how WM_NCDESTROY can tell that
// the records are already released.
void ReleaseManager()
{
    ManagerStatsDestroy();
    ListView2Destroy(&g_manager.list);
    ButtonDestroy(&g_manager.add);
    ButtonDestroy(&g_manager.drop);
    ButtonDestroy(&g_manager.close);
    g_manager = ManagerState {};
}

void OnManagerCloseReleased() { LearningListManagerClose(); }

LRESULT LearningListManagerWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        int top = ps.rcPaint.top & ~1;
        DrawRuledBackground(dc, ps.rcPaint.left, top, ps.rcPaint.right - ps.rcPaint.left, ps.rcPaint.bottom - top, 1);
        DrawLabel(dc, 10, 5, u"Learning List Manager:", 11, 2, 1);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONUP:
        DumpScores();
        return 0;
    case WM_NCDESTROY:
        // Destroyed with its owner, not by "Close": the records go with it.
        if (window == g_manager.window)
            ReleaseManager();
        return DefWindowProcW(window, message, wparam, lparam);
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

}

// Answers 1 when the window opened and 0 otherwise: it is open already, the app mode is 2 or
// higher (StartExercise in the main panels sets 2 for an open exercise), or the window could not
// be created.
int LearningListManagerOpen(HWND owner)
{
    if ((g_manager.window && IsWindow(g_manager.window)) || GetAppMode() >= 2)
        return 0;
    int w = 0, h = 0;
    g_manager.window = CreatePopupOverMainWindow(u"Options Window", LearningListManagerWndProc, WS_POPUP, owner, &w, &h);
    if (!g_manager.window)
        return 0;
    ManagerStatsCreate(g_manager.window, 10, 22, w - 20, 65);
    ManagerStatsSetValues(GetLearningListCount(), GetWordCount(), GetCompletedCount());
    ListView2Create(&g_manager.list, g_manager.window, 10, 94, w - 20, 111, OnManagerRowSelected);
    ListView2SetCharacterSet(&g_manager.list, GetCharacterSet() == 0 ? 1 : 0);
    // Copied first, so that loading records in AddRow cannot disturb the walk over the live list.
    std::vector<int> words(GetLearningList(), GetLearningList() + GetLearningListCount());
    for (int word : words)
        AddRow(word, 0);
    ButtonCreate(&g_manager.add, g_manager.window, 10, 211, u"Add a Word", 11, nullptr, OnAddWordReleased, u" ", -1, 0);
    // Also covers a file without words, where both counts are 0.
    if (g_manager.learning == g_manager.total)
        ButtonEnable(&g_manager.add, 0);
    ButtonCreate(&g_manager.drop, g_manager.window, w - 120, 211, u"Drop this Word", 11, nullptr, OnDropWordReleased,
        u" ", -1, 0);
    KeepButtonInside(&g_manager.drop);
    ButtonEnable(&g_manager.drop, 0);
    ButtonCreate(&g_manager.close, g_manager.window, w - 65, h - 25, u"Close", 11, nullptr, OnManagerCloseReleased,
        u"Close this window", -1, 0);
    KeepButtonInside(&g_manager.close);
    UpdateWindow(g_manager.window);
    ShowWindow(g_manager.window, SW_SHOW);
    return 1;
}

// The handle is kept aside because ReleaseManager clears it. Releasing comes before DestroyWindow,
// so WM_NCDESTROY finds no match and does not release twice. The main window's figures are
// refreshed last, from the changed scores.
void LearningListManagerClose()
{
    if (!g_manager.window)
        return;
    HWND window = g_manager.window;
    ReleaseManager();
    DestroyWindow(window);
    RefreshSelectedWordFile();
    ExercisesToDoRefresh();
    RestoreAppMode();
}
