/*
 * Builds and runs the main window: InitInstance prepares the state and creates the window, whose
 * WM_CREATE makes the menu bar and controls, and MainWndProc then turns menu commands into calls.
 * A row of g_list and a position in the learning list are the same index, so code that changes one
 * has to change the other alike. g_shown holds the row on display, with its record and scores
 * cached beside it for PaintDetails; a change of scores shows only after LoadShown refills that
 * cache. g_doAll and g_openExercise follow the exercises, which reach back here through the
 * callbacks registered in SetupWindow.
 */
#include "hanzi/MainWindow.h"

#include "hanzi/AboutWindow.h"
#include "hanzi/AddWordWindow.h"
#include "hanzi/CharDatabase.h"
#include "hanzi/ExerciseEntries.h"
#include "hanzi/ExerciseHost.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/Resources.h"
#include "hanzi/ReviewWindow.h"

#include "controls/Button.h"
#include "controls/FrameWindow.h"
#include "controls/ListView.h"
#include "controls/MyMessageBox.h"
#include "controls/Panes.h"
#include "controls/ProgramFiles.h"
#include "controls/RunningCopy.h"

#include "platform/commctrl/common.h"
#include "platform/commctrl/listview.h"
#include "platform/core/wformat.h"
#include "platform/entry/winmain.h"
#include "platform/shell/menubar.h"
#include "platform/shell/taskbar.h"
#include "platform/core/wtext.h"
#include "platform/user/menus.h"
#include "platform/user/strings.h"

#include <cstdlib>
#include <cstring>

namespace {

HINSTANCE g_instance;
HWND g_main;
HWND g_menuBar;
HMODULE g_ag;
HMODULE g_picmain;
SHACTIVATEINFO g_activation;
Button g_addWord, g_removeWord, g_zeroScore, g_reviewList, g_doExercises, g_strokeOrder;
ListView g_list;
int g_shown = -1;
FrameWindow g_stats, g_details;
CharRecord g_shownRecord;
std::int32_t g_shownScores[10];
int g_openExercise = -1;
// -1 while no sequence runs, else the type (0 to 4) of the exercise DoAllExercises opened last.
int g_doAll = -1;
// Set when start-up is to end (No to a start-up question).
bool g_endStart;

constexpr int kCellsWidth = 136;

HMENU MainMenu()
{
    // Without a bar, before SetupWindow makes it or after WM_DESTROY, callers get null and skip
    // the menu work.
    if (!g_menuBar)
        return nullptr;
    return reinterpret_cast<HMENU>(SendMessageW(g_menuBar, SHCMBM_GETMENU, 0, 0));
}

void ListSelected(int item, WCHAR*)
{
    // -1 means that nothing is selected: it empties the details and disables both buttons. Lower
    // values are ignored.
    if (item < -1)
        return;
    ShowCharacterDetails(item);
    ButtonEnable(&g_removeWord, item != -1);
    ButtonEnable(&g_zeroScore, item != -1);
}

// The selected rows (all of them, or the one selected), ascending; malloc'd.
int SelectedRows(int** rows)
{
    *rows = nullptr;
    // Both branches leave an array for the caller to free; with no selection *rows stays null and
    // the count is 0, so std::free is still valid.
    if (ListViewHasMultipleSelection(&g_list))
        return ListViewGetSelectedItems(&g_list, rows);
    int one = ListViewGetSelection(&g_list);
    if (one < 0)
        return 0;
    *rows = static_cast<int*>(std::malloc(sizeof(int)));
    (*rows)[0] = one;
    return 1;
}

void PaintStatistics(HDC dc)
{
    DrawWordStatistics(dc, g_stats.width, g_stats.height, GetLearningListCount(), GetAvailableCount(),
        GetCompletedCount());
}

void PaintDetails(HDC dc)
{
    HFONT bold = CreateLibraryFont(11, u"Arial", 1);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, bold);
    SetTextColor(dc, kBlue);
    TextOutW(dc, 10, 5, u"Meaning:", 8);
    TextOutW(dc, 10, 33, u"Pronunciation:", 14);
    TextOutW(dc, 10, 63, u"Incomplete Exercises:", 21);
    bool shown = g_shown != -1;
    // A record that could not be read is all zero, so its length of 0 skips both texts while the
    // cells below still show the scores.
    if (shown && g_shownRecord.meaningLength > 0) {
        SetTextColor(dc, kDarkGrey);
        DrawFittedText(dc, 14, 19, g_shownRecord.meaning, g_shownRecord.meaningLength, 130);
        DrawFittedText(dc, 14, 47, g_shownRecord.pinyin, g_shownRecord.pinyinLength, 130);
    }
    DrawExerciseCells(dc, 13, 81, kCellsWidth, g_shownScores, shown);
    SelectObject(dc, old);
    DeleteObject(bold);
}

void LoadShown()
{
    // Clearing first means that a failed read or a position outside the list leaves no data of the
    // previous character.
    std::memset(&g_shownRecord, 0, sizeof g_shownRecord);
    std::memset(g_shownScores, 0, sizeof g_shownScores);
    if (g_shown < 0 || g_shown >= GetLearningListCount()) {
        g_shown = -1;
        return;
    }
    int c = GetLearningListAt(g_shown);
    if (const CharRecord* r = ReadCharRecord(c))
        g_shownRecord = *r;
    std::memcpy(g_shownScores, GetScoreRecord(c), sizeof g_shownScores);
}

void Repaint(FrameWindow* frame)
{
    // RefillLearningListView reaches this through ShowCharacterDetails during set-up, before
    // g_details has a window.
    if (frame->window)
        InvalidateRect(frame->window, nullptr, FALSE);
}

void OnAddWord() { OpenAddWordWindow(); }
void OnRemoveWord()
{
    RemoveSelectedWords();
    ButtonEnable(&g_removeWord, 0);
    ButtonEnable(&g_zeroScore, 0);
    Repaint(&g_stats);
}
void OnZeroScore()
{
    ZeroSelectedScores();
    ButtonEnable(&g_zeroScore, 0);
}
void OnReviewList() { OpenReviewWindow(); }
void OnDoExercises() { DoAllExercises(); }
void OnStrokeOrder() { OpenStrokePractice(); }

void ProgressionDeleteRow(int position) { MainListDeleteRow(position); }
void ProgressionAddCharacter(int character) { MainListAddCharacter(character); }
void ProgressionRefresh() { RefreshMainPanels(1); }

void SetupWindow(HWND window)
{
    // Set here because CreateWindowExW has not returned yet, while code run from WM_CREATE may
    // already ask GetMainWindow.
    g_main = window;
    g_ag = LoadLibraryW(u"ag.dll");
    g_picmain = LoadLibraryW(u"picmain.dll");
    INITCOMMONCONTROLSEX init { sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES };
    InitCommonControlsEx(&init);
    // With no menu bar yet this only records that no exercise is open; the second call, once the
    // bar exists, sets its items.
    SetExerciseMenuState(-1);
    std::memset(&g_activation, 0, sizeof g_activation);
    g_activation.cbSize = 12;

    RegisterLibraryControls(window, g_ag);

    if (!CheckScreenSize(window) || CheckChineseFont() == FontCheck::End) {
        // WM_CREATE then answers -1, which makes CreateWindowExW fail and InitInstance return 0.
        g_endStart = true;
        return;
    }
    g_menuBar = CreateProgramMenuBar(window, kMenuBarResource);
    SetExerciseMenuState(-1);
    LoadRadicals();

    ButtonCreate(&g_addWord, window, 8, 193, u"Add Word", 11, nullptr, OnAddWord, u"", -1, 0);
    ButtonCreate(&g_removeWord, window, 8, 217, u"Remove Word", 11, nullptr, OnRemoveWord, u"", -1, 0);
    ButtonEnable(&g_removeWord, 0);
    ButtonCreate(&g_zeroScore, window, 8, 241, u"Zero Score", 11, nullptr, OnZeroScore, u"", -1, 0);
    ButtonEnable(&g_zeroScore, 0);
    ButtonCreate(&g_reviewList, window, 126, 193, u"Review List", 11, nullptr, OnReviewList, u"", -1, 0);
    ButtonCreate(&g_doExercises, window, 126, 217, u"Do Exercises", 11, nullptr, OnDoExercises, u"", -1, 0);
    ButtonCreate(&g_strokeOrder, window, 126, 241, u"Stroke Order", 11, nullptr, OnStrokeOrder, u"", -1, 0);

    LoadCharacterList();
    LoadScores();
    SetProgressionView({ ProgressionDeleteRow, ProgressionAddCharacter, ProgressionRefresh });
    SetExerciseHost({ SetExerciseMenuState, ProgressionRefresh, DoAllExercises });
    // This loads the learning list, whose count the statistics panel made next reads when it
    // paints.
    CreateLearningListView(window, 8, 8, 55, 177);
    FrameWindowCreate(&g_stats, window, 73, 8, 160, 65, nullptr, PaintStatistics, nullptr);
    FrameWindowCreate(&g_details, window, 73, 82, 160, 103, nullptr, PaintDetails, nullptr);
}

void DestroyMainControls()
{
    // Start-up can end before the controls exist, so each is destroyed only if it was created.
    for (Button* b : { &g_addWord, &g_removeWord, &g_zeroScore, &g_reviewList, &g_doExercises, &g_strokeOrder })
        if (b->window)
            ButtonDestroy(b);
    if (g_list.frame)
        ListViewDestroy(&g_list);
    if (g_stats.window)
        FrameWindowDestroy(&g_stats);
    if (g_details.window)
        FrameWindowDestroy(&g_details);
    // Empty callbacks keep the progression and the exercises from calling into the destroyed
    // controls.
    SetProgressionView({});
    SetExerciseHost({});
}

void ResetDatabase()
{
    int answer = MyMessageBoxShow(g_main,
        u"Are you sure you would like to reset the learning list and set all word scores to zero?", kMessageBoxQuestion, -1);
    // Closing the box counts as No here.
    if (AnswerOf(answer) != kAnswerYes)
        return;
    // Each reset in memory and saved; a save that fails leaves it in force for the next.
    ClearAllScores();
    ResetCharacterList();
    WriteDefaultLearningList();
    // The rows are built from the learning list, so the default list has to be in place first;
    // this also empties the details.
    RefillLearningListView();
    Repaint(&g_stats);
}

void ToggleAutoprogress()
{
    int t = g_openExercise;
    if (t < 0 || t > 4)
        return;
    // The type is the offset of the slot: type 2 uses slot 18. A value other than 0 counts as on
    // and turns to 0.
    int value = GetOption(kOptionAutoprogress + t) ? 0 : 1;
    if (HMENU menu = MainMenu())
        CheckMenuItem(menu, kCommandAutoprogress, MF_BYCOMMAND | (value ? MF_CHECKED : MF_UNCHECKED));
    // The open exercise reads the setting itself.
    SetOption(kOptionAutoprogress + t, value);
}

// Opens an exercise outside the Do-All sequence: the 0 passed here stands against the 1 that
// DoAllExercises passes.
void StartAlone(void (*open)(int))
{
    SaveLearningList();
    open(0);
}

}

HINSTANCE GetAppInstance() { return g_instance ? g_instance : GetModuleHandleW(nullptr); }
HWND GetMainWindow() { return g_main; }
HWND& MainWindowHandle() { return g_main; }

int GetDoAllState() { return g_doAll; }
int GetOpenExerciseType() { return g_openExercise; }
HWND GetMainMenuBar() { return g_menuBar; }
int GetShownPosition() { return g_shown; }

void DrawFittedText(HDC dc, int x, int y, const WCHAR* text, int length, int width)
{
    WCHAR buffer[128] {};
    // The length is held to 0 to 127, so the zeroed buffer keeps a terminator at its end for
    // FitTextToWidth and wlen, even when the text has none.
    std::memcpy(buffer, text, sizeof(WCHAR) * static_cast<size_t>(length < 0 ? 0 : length < 127 ? length : 127));
    FitTextToWidth(dc, width, buffer);
    TextOutW(dc, x, y, buffer, static_cast<int>(platform::wlen(buffer)));
}

void DrawExerciseCells(HDC dc, int x, int y, int width, const std::int32_t* scores, bool shown)
{
    RECT all { x, y, x + width, y + 16 };
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (shown) {
        int cell = (width - 2) / 5;
        for (int i = 0; i < 5; ++i) {
            // The last cell takes what the division leaves: for a width of 136 four cells are 26
            // wide and the fifth is 136 - 104 - 4 = 28, ending 2 pixels inside the strip.
            int w = i == 4 ? width - 4 * cell - 4 : cell;
            RECT r { x + 2 + i * cell, y + 2, x + 2 + i * cell + w, y + 14 };
            HBRUSH brush = CreateSolidBrush(scores[i] ? kInactiveCaption : kExerciseColours[i]);
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }
    }
    HPEN pen = CreatePen(PS_SOLID, 1, kLightGrey);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    // RoundRect fills with the selected brush, so the null brush keeps the cells under the
    // outline.
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, x, y, x + width, y + 16, 7, 7);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(pen);
}

int CheckScreenSize(HWND owner)
{
    // Only this exact size passes without a question; 320x240 asks too. Closing the box ends the
    // start as No does.
    if (GetSystemMetrics(SM_CXSCREEN) == 240 && GetSystemMetrics(SM_CYSCREEN) == 320)
        return 1;
    int answer = MyMessageBoxShow(owner,
        u"Kalvisto Chinese is designed to run on a device with a 240x320 pixel screen!\n\nClick 'Yes' to start Kalvisto "
        u"Chinese anyway. Click 'No' to exit.",
        kMessageBoxQuestion, -1);
    return AnswerOf(answer) == kAnswerYes ? 1 : 0;
}

void CreateLearningListView(HWND parent, int x, int y, int width, int height)
{
    LoadLearningList();
    ListViewCreate(&g_list, parent, x, y, width, height, ListSelected);
    ListViewSetKeyHandling(&g_list, 1);
    RefillLearningListView();
}

void RefillLearningListView()
{
    ListViewClear(&g_list);
    for (int i = 0; i < GetLearningListCount(); ++i) {
        const CharRecord* r = ReadCharRecord(GetLearningListAt(i));
        // A character without a record still gets a row, so that rows and list positions stay in
        // step.
        WCHAR text[2] = { r ? r->character : u'?', 0 };
        ListViewAddItem(&g_list, text, 0);
    }
    // Each row added scrolls to itself; the whole list is read from its top.
    if (g_list.listView)
        ListView_EnsureVisible(g_list.listView, 0, FALSE);
    // The old position may now belong to another character.
    ShowCharacterDetails(-1);
}

void MainListAddCharacter(int character)
{
    const CharRecord* r = ReadCharRecord(character);
    WCHAR text[2] = { r ? r->character : u'?', 0 };
    ListViewAddItem(&g_list, text, 0);
    PumpMessages();
}

void MainListDeleteRow(int row)
{
    ListViewDeleteItem(&g_list, row);
    ShowCharacterDetails(-1);
}

void RemoveSelectedWords()
{
    int answer = MyMessageBoxShow(g_main, u"Would you like to mark removed words as completed?", kMessageBoxQuestion, -1);
    // Closing the box cancels the removal; No still removes the words but skips the scores and
    // AddCompleted below.
    if (AnswerOf(answer) == kAnswerClosed)
        return;
    bool completed = AnswerOf(answer) == kAnswerYes;
    int* rows = nullptr;
    int n = SelectedRows(&rows);
    // Goes from the highest row down, since each deletion shifts the rows below it: with rows 1
    // and 3 selected, 3 goes first and 1 still means the same word.
    for (int k = n - 1; k >= 0; --k) {
        int p = rows[k];
        int c = GetLearningListAt(p);
        if (completed) {
            for (int slot : { 0, 1, 2, 3, 4, 5, kScoreCompleted })
                SetScore(c, slot, 1);
        }
        ListViewDeleteItem(&g_list, p);
        RemoveFromLearningListAt(p);
        if (completed)
            AddCompleted(1);
    }
    std::free(rows);
    ShowCharacterDetails(-1);
}

void ZeroSelectedScores()
{
    int* rows = nullptr;
    int n = SelectedRows(&rows);
    for (int k = n - 1; k >= 0; --k)
        ClearScoreRecord(GetLearningListAt(rows[k]));
    // Shows the highest selected row again so that the cached scores are reloaded after the
    // clearing.
    if (n > 0)
        ShowCharacterDetails(rows[n - 1]);
    std::free(rows);
}

void ShowCharacterDetails(int position)
{
    g_shown = position;
    LoadShown();
    Repaint(&g_details);
}

void RefreshMainPanels(int active)
{
    (void)active;
    Repaint(&g_stats);
    if (g_shown != -1) {
        LoadShown();
        Repaint(&g_details);
    }
}

void SetExerciseMenuState(int type)
{
    // Stored before the menu is looked up, so the type is right even without a menu.
    g_openExercise = type;
    HMENU menu = MainMenu();
    if (!menu)
        return;
    UINT exercises = type == -1 ? MF_ENABLED : MF_GRAYED;
    // Relies on the command numbers being consecutive: 50000 to 50006 covers Do All, the five
    // exercises and Stroke Practice.
    for (UINT id = kCommandDoAll; id <= kCommandStrokePractice; ++id)
        EnableMenuItem(menu, id, MF_BYCOMMAND | exercises);
    if (type == -1) {
        EnableMenuItem(menu, kCommandAutoprogress, MF_BYCOMMAND | MF_GRAYED);
        return;
    }
    EnableMenuItem(menu, kCommandAutoprogress, MF_BYCOMMAND | MF_ENABLED);
    CheckMenuItem(menu, kCommandAutoprogress,
        MF_BYCOMMAND | (GetOption(kOptionAutoprogress + type) ? MF_CHECKED : MF_UNCHECKED));
}

void DoAllExercises()
{
    if (IsLearningListEmpty())
        return;
    // Each call goes one step: meaning, pinyin, tones, stroke order, grid search, then back to -1
    // with ProgressLearningList. The state changes before the window opens, so GetDoAllState
    // already gives the new step while it opens.
    switch (g_doAll) {
    case -1: g_doAll = 0; OpenMeaningChoice(1); break;
    case 0: g_doAll = 1; OpenPinyinChoice(1); break;
    case 1: g_doAll = 2; OpenTonesExercise(1); break;
    case 2: g_doAll = 3; OpenStrokeOrderExercise(1); break;
    case 3: g_doAll = 4; OpenCharacterGridSearch(1); break;
    default: g_doAll = -1; ProgressLearningList(); break;
    }
}

void EnableAboutMenu(int flag)
{
    if (HMENU menu = MainMenu())
        EnableMenuItem(menu, kCommandAbout, MF_BYCOMMAND | (flag ? MF_ENABLED : MF_GRAYED));
}

LRESULT MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        SetupWindow(window);
        return g_endStart ? -1 : 0;
    case WM_DESTROY:
        ReleaseRunningName();
        if (g_menuBar) {
            DestroyWindow(g_menuBar);
            // Cleared so that MainMenu gives null from here on instead of a destroyed bar's menu.
            g_menuBar = nullptr;
        }
        DestroyMainControls();
        g_main = nullptr;
        PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE:
        SHHandleWMActivate(window, wparam, lparam, &g_activation, 0);
        return 0;
    case WM_SETTINGCHANGE:
        SHHandleWMSettingChange(window, wparam, lparam, &g_activation);
        return 0;
    case WM_PAINT:
        return PaintRuledWindow(window);
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case kCommandAbout: OpenAboutWindow(); return 0;
        case kCommandHelp: ShowHelp(); return 0;
        case kCommandExit:
            SaveOptions();
            ReleaseRunningName();
            DestroyWindow(window);
            return 0;
        case kCommandDoAll: DoAllExercises(); return 0;
        // 50001 to 50005 are the numbers the Exercises menu gives its items in
        // RegisterKalvistoResources.
        case 50001: StartAlone(OpenMeaningChoice); return 0;
        case 50002: StartAlone(OpenPinyinChoice); return 0;
        case 50003: StartAlone(OpenTonesExercise); return 0;
        case 50004: StartAlone(OpenStrokeOrderExercise); return 0;
        case 50005: StartAlone(OpenCharacterGridSearch); return 0;
        case kCommandStrokePractice: OpenStrokePractice(); return 0;
        case kCommandAutoprogress: ToggleAutoprogress(); return 0;
        case kCommandResetDatabase: ResetDatabase(); return 0;
        default: break;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void RegisterMainWindowClass(HINSTANCE instance, const WCHAR* class_name)
{
    RegisterMainClass(instance, class_name, MainWndProc);
}

int InitInstance(HINSTANCE instance, int show)
{
    g_instance = instance;
    g_endStart = false;
    g_doAll = -1;
    g_openExercise = -1;
    g_shown = -1;
    RegisterKalvistoResources();
    if (!HoldRunningName(kMainWindowClass, kMainWindowTitle))
        return 0;
    InitProgramFolder();
    LoadOptions();
    RegisterMainWindowClass(instance, kMainWindowClass);
    // WM_CREATE runs inside this call, so the resources, options and window class above have to be
    // ready before it.
    HWND window = CreateWindowExW(0, kMainWindowClass, kMainWindowTitle, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    // Also reached when SetupWindow ended the start.
    if (!window) {
        g_main = nullptr;
        ReleaseRunningName();
        return 0;
    }
    FitAboveMenuBar(window, g_menuBar);
    ShowWindow(window, show);
    UpdateWindow(window);
    // What start-up could not tell yet (a settings file kept aside, a save that failed).
    ShowHeldMessages(window);
    return 1;
}

bool TranslateMainAccelerator(const MSG& msg)
{
    // GetKeyState is negative while a key is down, so a value of 0 or more means Ctrl is up. 'A'
    // is the key's code, whatever the shift state.
    if (msg.message != WM_KEYDOWN || msg.wParam != 'A' || GetKeyState(VK_CONTROL) >= 0 || !g_main)
        return false;
    SendMessageW(g_main, WM_COMMAND, kCommandAbout, 0);
    return true;
}

