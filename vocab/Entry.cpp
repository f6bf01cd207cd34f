// The program's entry: start-up with one copy at a time, the main window's
// class and procedure, its menu bar and commands, and the application mode
// that greys the menu while a pop-up window is open.
#include "vocab/MainWindow.h"

#include "vocab/Options.h"
#include "vocab/Resources.h"
#include "vocab/Review.h"
#include "vocab/ReviewOptions.h"
#include "vocab/Scores.h"
#include "vocab/FileDialogs.h"
#include "vocab/Shell.h"
#include "vocab/Windows.h"
#include "vocab/WordFile.h"

#include "controls/MyMessageBox.h"
#include "controls/Panes.h"
#include "controls/ProgramFiles.h"
#include "controls/RunningCopy.h"

#include "platform/audio/SoundLibrary.h"
#include "platform/commctrl/common.h"
#include "platform/core/wformat.h"
#include "platform/core/wtext.h"
#include "platform/entry/winmain.h"
#include "platform/shell/menubar.h"
#include "platform/shell/taskbar.h"
#include "platform/user/accelerators.h"
#include "platform/user/menus.h"
#include "platform/user/strings.h"

#include <string>

namespace {

constexpr int kTitleUnits = 100;

HINSTANCE g_instance;
HWND g_mainWindow;
HWND g_menuBar;
HMODULE g_bitmapLibrary;
HMODULE g_pictureLibrary;
SHACTIVATEINFO g_activateInfo;
// The last of the modes 0 to 4 that was set. Mode 6 is a request to relabel a menu item and is not
// stored here.
int g_appMode;

// A window that did not open (nothing to review, one already open) leaves the
// mode as it was, so the menu is not left grey with no window to close.
void OpenedSetMode(int opened, int mode)
{
    if (opened == 1)
        SetAppMode(mode);
}

// The caller need not know which pop-up menu holds the command: each is asked in turn,
// GetMenuState answers -1 where the command is absent, and the first menu that has it is changed.
// Without a match nothing happens.
void SetCommandState(UINT command, bool enabled)
{
    for (UINT button : { kCommandTasks, kCommandOptions, kCommandAboutMenu }) {
        HMENU popup = reinterpret_cast<HMENU>(SendMessageW(g_menuBar, SHCMBM_GETSUBMENU, 0, button));
        if (popup && GetMenuState(popup, command, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
            EnableMenuItem(popup, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
            return;
        }
    }
}

// Runs inside CreateWindowExW, before g_mainWindow is set, so the steps here have to use the
// window parameter. The bitmap library is loaded first because the control registration and the
// review options take its handle, and the menu bar must exist by the time InitInstance fits the
// window above it.
LRESULT OnCreate(HWND window)
{
    std::u16string folder = GetProgramFolder();
    g_bitmapLibrary = LoadLibraryW((folder + u"ag.dll").c_str());
    g_pictureLibrary = LoadLibraryW((folder + u"picmain.dll").c_str());
    INITCOMMONCONTROLSEX init { 8, ICC_LISTVIEW_CLASSES };
    InitCommonControlsEx(&init);
    RegisterLibraryControls(window, g_bitmapLibrary);
    ReviewOptionsInit(window, g_bitmapLibrary);
    g_menuBar = CreateProgramMenuBar(window, kMenuBar);
    g_activateInfo = SHACTIVATEINFO {};
    g_activateInfo.cbSize = 12;
    CreateMainPanels(window);
    SetOption(kSlotStarted, 1);
    FSOUND_Init(22050, 32, 0);
    return 0;
}

// The font of the new character set missing and the user asking for the page
// that tells what to install: the program ends as by "Exit".
void AskSwitchCharacterType(HWND window)
{
    int set = GetCharacterSet();
    const WCHAR* now = set == 0 ? u"Simplified" : u"Traditional";
    const WCHAR* other = set == 0 ? u"Traditional" : u"Simplified";
    std::u16string question = platform::format(
        u"Currently set to use %s Chinese characters.\n\nWould you like to switch to using %s characters?", now, other);
    if (AnswerOf(MyMessageBoxShow(window, question.c_str(), kMessageBoxQuestion, -1)) != kAnswerYes)
        return;
    // The set toggles between 0 (Simplified) and 1 (Traditional). It has to change before
    // SetAppMode(6), which reads it to word the menu item, and before the font check, which is
    // made for the new set.
    SetCharacterSet(set == 0 ? 1 : 0);
    SetAppMode(6);
    // Sending WM_DESTROY runs the saving and quitting steps of MainWndProc directly; it is a plain
    // message and does not itself remove the window.
    if (CheckChineseFont(window, GetCharacterSet()) == FontCheck::End)
        SendMessageW(window, WM_DESTROY, 0, 0);
}

void ResetScoresCommand(HWND window)
{
    if (AnswerOf(MyMessageBoxShow(window,
            u"Are you sure you would like to reset the learning list and set all word scores to zero?",
            kMessageBoxQuestion, -1))
        != kAnswerYes)
        return;
    // Without a selected word file the name is null, and an empty one is passed instead. Both
    // refreshes follow the reset so that they show the new scores.
    const WCHAR* name = SelectedWordFileName();
    ResetScores(name ? name : u"");
    RefreshStatsFromScores();
    ExercisesToDoRefresh();
}

// The menu states of the modes 0 to 4: commands 40011 and 50006 are never grey.
bool EnabledInMode(int mode, UINT command)
{
    if (command == kCommandReviewOptions || command == kCommandExit)
        return true;
    // Mode 1 is the normal state with a word file loaded, mode 0 the state without one, where
    // adding a file and the About window remain. In modes 2 to 4, set while a window is open, the
    // remaining commands are refused.
    if (mode == 1)
        return true;
    if (mode == 0)
        return command == kCommandAddWordFile || command == kCommandAbout;
    return false;
}

// SetAppMode greys these in the menu and GreyedNow blocks them in OnCommand, both by asking
// EnabledInMode. A command missing from this list is left alone by both, whatever the mode, as the
// review options and "Exit" are.
const UINT kModeCommands[] = { kCommandReviewAll, kCommandReviewCompleted, kCommandReviewLearningList, kCommandManager,
    kCommandAddWordFile, kCommandDropWordFile, kCommandResetScores, kCommandSwitchCharacters, kCommandAbout,
    kCommandHelp };

// An accelerator reaches the window even while its command is grey; it must
// not open a second window over the one that is open.
bool GreyedNow(UINT command)
{
    for (UINT c : kModeCommands)
        if (c == command)
            return !EnabledInMode(g_appMode, command);
    return false;
}

LRESULT OnCommand(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The low word holds the command number; for menus and accelerators the high word tells which
    // of the two sent it.
    UINT command = LOWORD(wparam);
    if (GreyedNow(command))
        return 0;
    switch (command) {
    case kCommandReviewAll:
    case kCommandReviewCompleted:
    case kCommandReviewLearningList:
        if (WordFileBoxHasItems())
            StartReview(command == kCommandReviewAll ? kReviewAllWords
                    : command == kCommandReviewCompleted ? kReviewCompletedWords : kReviewLearningList);
        return 0;
    case kCommandManager:
        if (WordFileBoxHasItems())
            OpenedSetMode(LearningListManagerOpen(window), 3);
        return 0;
    case kCommandSwitchCharacters:
        AskSwitchCharacterType(window);
        return 0;
    case kCommandReviewOptions:
        // This command gets through in every mode, so it can arrive while another window is open.
        // OpenedSetMode then keeps the current mode unless the call returns 1.
        OpenedSetMode(ReviewOptionsOpen(window), 3);
        return 0;
    case kCommandAbout:
        OpenedSetMode(AboutOpen(), 4);
        return 0;
    case kCommandHelp:
        ShowHelp(window);
        return 0;
    case kCommandExit:
        SendMessageW(window, WM_DESTROY, 0, 0);
        return 0;
    case kCommandAddWordFile:
        AddWordFileCommand();
        return 0;
    case kCommandDropWordFile:
        if (WordFileBoxHasItems()) {
            DropWordFile(SelectedWordFile());
            // With the last file gone the mode falls back to 0, which greys the commands that need
            // words.
            if (!WordFileBoxHasItems())
                SetAppMode(0);
        }
        return 0;
    case kCommandResetScores:
        ResetScoresCommand(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

}

HINSTANCE GetAppInstance() { return g_instance; }
HWND GetMainWindow() { return g_mainWindow; }

// Prepares everything the window needs before creating it, since OnCreate already asks for the
// program folder and sets an option. The running name is taken first, so a second copy stops
// before it touches options or files. FALSE means the program should not go on.
BOOL InitInstance(HINSTANCE instance, int show)
{
    g_instance = instance;
    RegisterLexiphonResources(instance);
    WCHAR class_name[kTitleUnits] {}, title[kTitleUnits] {};
    LoadStringW(instance, kStringClassName, class_name, kTitleUnits);
    LoadStringW(instance, kStringTitle, title, kTitleUnits);
    if (!HoldRunningName(class_name, title))
        return FALSE;
    InitProgramFolder();
    LoadOptionSlots();
    InstallCabFiles();
    RegisterMainWindowClass(instance, class_name);
    HWND window = CreateWindowExW(0, class_name, title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!window) {
        ReleaseRunningName();
        return FALSE;
    }
    // Until this point GetMainWindow returns null, also for code called while the window handles
    // WM_CREATE.
    g_mainWindow = window;
    FitAboveMenuBar(window, g_menuBar);
    SetAppMode(6);
    if (CheckChineseFont(window, GetCharacterSet()) == FontCheck::End) {
        // The user asked for the page on what to install: the program ends.
        SendMessageW(window, WM_DESTROY, 0, 0);
        return FALSE;
    }
    // Mode 6 above changed a label and nothing else; this sets the first real mode, from whether
    // word files are listed.
    RestoreAppMode();
    ShowWindow(window, show);
    UpdateWindow(window);
    ShowHeldMessages(window);
    return TRUE;
}

ATOM RegisterMainWindowClass(HINSTANCE instance, const WCHAR* class_name)
{
    return RegisterMainClass(instance, class_name, MainWndProc);
}

LRESULT MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(window);
    case WM_PAINT:
        PaintMainWindow(window);
        return 0;
    case WM_LBUTTONDOWN:
        CloseWordFileBox();
        return 0;
    case WM_ACTIVATE:
        SHHandleWMActivate(window, wparam, lparam, &g_activateInfo, 0);
        return 0;
    case WM_SETTINGCHANGE:
        SHHandleWMSettingChange(window, wparam, lparam, &g_activateInfo);
        return 0;
    case WM_DESTROY:
        ReleaseRunningName();
        SaveOptionSlots();
        SaveScores();
        if (g_menuBar)
            DestroyWindow(g_menuBar);
        // Cleared so that a later SetAppMode stores its mode and stops before sending messages to
        // a destroyed menu bar.
        g_menuBar = nullptr;
        FSOUND_Close();
        PostQuitMessage(0);
        return 0;
    case WM_COMMAND:
        return OnCommand(window, message, wparam, lparam);
    case WM_NCDESTROY:
        // The window itself going away (the program ends with it only through
        // "Exit"): its control records go with it, so a window made again starts afresh.
        ReleaseMainPanels();
        g_mainWindow = nullptr;
        return DefWindowProcW(window, message, wparam, lparam);
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

// Modes 0 to 4 are stored and applied to the menu; mode 6 rewrites the text of the switch command
// and leaves the current mode alone; 5 and numbers above 6 are ignored.
void SetAppMode(int mode)
{
    if (mode > 6 || mode == 5)
        return;
    if (mode == 6) {
        HMENU options = reinterpret_cast<HMENU>(SendMessageW(g_menuBar, SHCMBM_GETSUBMENU, 0, kCommandOptions));
        WCHAR text[32] {};
        // The label names the set that is not in use, as that is what the command switches to.
        platform::wcopy(text, 32, GetCharacterSet() == 1 ? u"Switch to Simplified" : u"Switch to Traditional");
        MENUITEMINFOW info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_TYPE;
        info.fType = MFT_STRING;
        info.dwTypeData = text;
        if (options)
            SetMenuItemInfoW(options, kCommandSwitchCharacters, FALSE, &info);
        return;
    }
    g_appMode = mode;
    if (!g_menuBar)
        return;
    for (UINT c : kModeCommands)
        SetCommandState(c, EnabledInMode(mode, c));
}

int GetAppMode() { return g_appMode; }

// Called when a pop-up window closes, for example by GridSearchClose: the mode is worked out anew
// and not remembered, so files added or dropped meanwhile count.
void RestoreAppMode() { SetAppMode(WordFileBoxHasItems() ? 1 : 0); }

void StartReview(int mode) { OpenedSetMode(ReviewStart(g_mainWindow, mode), 2); }

void AddWordFileCommand()
{
    AddWordFileByDialog();
    EnableExerciseButtons();
    // Checks the list and not the outcome of the dialog, so cancelling with files already loaded
    // also sets mode 1.
    if (WordFileBoxHasItems())
        SetAppMode(1);
}
