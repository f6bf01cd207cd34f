// The program shell: start-up, the single-instance rule, the main window with
// its word-file box, statistics and to-do panels, buttons and menu bar, and
// the application mode that greys the menu while a pop-up window is open.
#include "vocab/Shell.h"

#include "vocab/Options.h"
#include "vocab/Resources.h"
#include "vocab/ReviewOptions.h"
#include "vocab/Scores.h"
#include "vocab/FileDialogs.h"
#include "vocab/MainWindow.h"
#include "vocab/GridSearch.h"
#include "vocab/MultipleChoice.h"
#include "vocab/Review.h"
#include "vocab/Windows.h"
#include "vocab/WordFile.h"

#include "controls/Bfc.h"
#include "controls/Button.h"
#include "controls/CaptionBar.h"
#include "controls/CheckBox.h"
#include "controls/DropDownBox.h"
#include "controls/ExerciseCounter.h"
#include "controls/FrameWindow.h"
#include "controls/ListView.h"
#include "controls/ListView2.h"
#include "controls/MyEdit.h"
#include "controls/MyMessageBox.h"
#include "controls/RadioButton.h"
#include "controls/SpeakerButton.h"
#include "controls/UnicodeDisplay.h"

#include "platform/audio/SoundLibrary.h"
#include "platform/commctrl/common.h"
#include "platform/core/files.h"
#include "platform/core/registry.h"
#include "platform/core/sync.h"
#include "platform/core/wformat.h"
#include "platform/core/wtext.h"
#include "platform/entry/winmain.h"
#include "platform/shell/launch.h"
#include "platform/shell/menubar.h"
#include "platform/shell/taskbar.h"
#include "platform/user/accelerators.h"
#include "platform/user/menus.h"
#include "platform/user/strings.h"

#include <cstdlib>
#include <string>

namespace {

// Capacity, in WCHAR units, of both the class-name and title buffers in InitInstance; LoadStringW
// cuts a longer resource to 99 characters plus the terminator.
constexpr int kTitleUnits = 100;
// A cabinet the shell does not finish with in this time no longer holds the start up.
constexpr DWORD kCabinetWaitMs = 60000;
// Holds one REG_SZ value per cabinet: the value name is the cabinet's file name, the data its
// CabinetStamp text.
constexpr const WCHAR* kCabinetKey = u"Software\\Lexiphon\\Cabinets";
// Ends in two newlines like the other texts added to g_startProblems, because InitInstance cuts
// the last two characters before showing them.
constexpr const WCHAR* kIndexDamaged = u"The word-file index was damaged. It was kept as wfi.lxp.old; the word files "
                                       u"of \\My Documents\\LXPN are listed again.\n\n";

// Index into g_buttons and the callback, caption and place tables below, so all of them must keep
// this order. kFind has to stay first: the loops that create and enable the exercise buttons run
// from kReviewWords up, which is what leaves Find usable while no word file is listed.
enum { kFind, kReviewWords, kWordMC, kMeaningMC, kListeningMC, kGridSearch, kButtonCount };

// Set before the main window is created, since OnCreate already needs it for the menu bar and the
// to-do panel.
HINSTANCE g_instance;
// Still null while WM_CREATE runs, because InitInstance stores it after CreateWindowExW has
// returned. Code called from OnCreate must use the window passed to it, not GetMainWindow.
HWND g_mainWindow;
HWND g_menuBar;
HMODULE g_bitmapLibrary;
HMODULE g_pictureLibrary;
SHACTIVATEINFO g_activateInfo;
DropDownBox g_wordFileBox;
Button g_buttons[kButtonCount];
FrameWindow g_statsPanel;
// What StatsPanelPaint draws. A total of -1 stands for no open word file and blanks the values.
int g_statsLearning = -1, g_statsTotal = -1, g_statsCompleted = -1;
HWND g_toDoPanel;
// Off-screen picture of the to-do panel. The bitmap and font stay selected in this DC for the life
// of the window; ExercisesToDoRefresh draws here and the panel's WM_PAINT merely copies it.
HDC g_toDoDC;
HBITMAP g_toDoBitmap;
HFONT g_toDoFont;
// The last mode from 0 to 4 that was set; mode 6 returns from SetAppMode before this is stored.
int g_appMode;
// What went wrong while the main window was being made, when no message can
// show yet; InitInstance tells the user once the window is up.
std::u16string g_startProblems;

bool BoxHasItems();

// Gives an empty string for a missing, unreadable, empty or over-cap file alike, so a caller that
// must tell these apart has to look at the file itself. The size is tested against the cap before
// any memory is taken for it.
std::string ReadWholeFile(const std::u16string& path, DWORD cap)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes;
    DWORD size = GetFileSize(file, nullptr);
    if (size != INVALID_FILE_SIZE && size <= cap) {
        bytes.resize(size);
        DWORD read = 0;
        ReadFile(file, bytes.data(), size, &read, nullptr);
        // Trims the buffer to what arrived; a failed read leaves read at 0 and so yields an empty
        // string.
        bytes.resize(read);
    }
    CloseHandle(file);
    return bytes;
}

// The index as it is before it is read: a damaged one (its size not that of
// its count) is kept as "wfi.lxp.old", since reading takes only its whole
// entries; answers the count of entries it names.
uint32_t CheckIndexBeforeReading()
{
    std::u16string path = std::u16string(GetProgramFolder()) + u"wfi.lxp";
    constexpr uint32_t kEntryBytes = 2 * kIndexEntryUnits;
    // Room for the 4-byte count and 100000 entries. A larger file comes back empty and is then
    // treated like one too short to hold a count.
    std::string bytes = ReadWholeFile(path, 4 + kEntryBytes * 100000u);
    if (bytes.size() < 4) {
        // A file that does not exist, as on a first start, is no damage and is passed over in
        // silence; one that exists but gave fewer than 4 bytes is reported.
        if (!bytes.empty() || GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            g_startProblems += kIndexDamaged;
        if (!bytes.empty())
            platform::write_file_atomically(path + u".old", bytes);
        return 0;
    }
    // The count is stored low byte first: the bytes 05 01 00 00 give 5 + 256 = 261. The cast to
    // uint8_t keeps a byte above 127 from being sign-extended into the higher bits.
    uint32_t count = 0;
    for (int i = 0; i < 4; ++i)
        count |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
    // Worked out in 64 bits, so a huge count from a broken file cannot wrap round to a size that
    // happens to match. A count of 0 is accepted only when the file is exactly 4 bytes long.
    if (bytes.size() != 4 + static_cast<uint64_t>(kEntryBytes) * count) {
        platform::write_file_atomically(path + u".old", bytes);
        g_startProblems += kIndexDamaged;
        // With 0 as the answer, OnCreate does not also report missing word files for an index
        // already reported as damaged.
        return 0;
    }
    return count;
}

bool BoxHasItems() { return DropDownBoxGetCount(&g_wordFileBox) > 0; }

}

// Width and height matter only for the blank case. With learning 10, total 200 and completed 30
// the rows at y 5, 19, 33 and 47 read 10, 200, 30 and 170 words; the last is the difference, so it
// needs no value of its own.
void PaintStatsValues(HDC dc, int width, int height, int learning, int total, int completed)
{
    HFONT font = CreateLibraryFont(11, u"Arial", 0);
    HFONT bold = CreateLibraryFont(11, u"Arial", 1);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0x808080);
    if (total != -1) {
        const int values[] = { learning, total, completed, total - completed };
        for (int row = 0; row < 4; ++row) {
            std::u16string text = platform::format(u"%d words", values[row]);
            TextOutW(dc, 95, 5 + 14 * row, text.c_str(), static_cast<int>(text.size()));
        }
    } else {
        RECT r { 10, 10, width - 10, height - 10 };
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    SelectObject(dc, bold);
    // A COLORREF is laid out as 0x00BBGGRR, so this is a dark blue, not a red.
    SetTextColor(dc, 0xc00000);
    const WCHAR* labels[] = { u"Learning List:", u"Total:", u"Completed:", u"Incomplete:" };
    for (int row = 0; row < 4; ++row)
        TextOutW(dc, 10, 5 + 14 * row, labels[row], static_cast<int>(platform::wlen(labels[row])));
    // The fonts can be deleted only once neither is selected in the DC, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteObject(bold);
}

namespace {

void StatsPanelPaint(HDC dc)
{
    PaintStatsValues(dc, g_statsPanel.width, g_statsPanel.height, g_statsLearning, g_statsTotal, g_statsCompleted);
}

LRESULT ExercisesToDoWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        BitBlt(dc, 0, 0, 70, 90, g_toDoDC, 0, 0, SRCCOPY);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// Enumeration callback: 0 stops the search at the wanted face, 1 goes on. EnumFontsW returns the
// last callback value, which is how CheckChineseFont learns the result.
int FontFound(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM wanted)
{
    return platform::wcompare(font->lfFaceName, reinterpret_cast<const WCHAR*>(wanted)) == 0 ? 0 : 1;
}

// A window that did not open (nothing to review, one already open) leaves the
// mode as it was, so the menu is not left grey with no window to close.
void OpenedSetMode(int opened, int mode)
{
    if (opened == 1)
        SetAppMode(mode);
}

void StartReview(int mode) { OpenedSetMode(ReviewStart(g_mainWindow, mode), 2); }

void OnFindReleased();
void OnReviewWordsReleased() { StartReview(kReviewLearningList); }
void OnWordMcReleased() { if (WordMCStart() == 1) SetAppMode(2); }
void OnMeaningMcReleased() { if (MeaningMCStart() == 1) SetAppMode(2); }
void OnListeningMcReleased() { if (ListeningMCStart() == 1) SetAppMode(2); }
void OnGridSearchReleased() { if (GridSearchOpen() == 1) SetAppMode(2); }

// Shared by the Find button and the menu command. The mode is raised to 1 only when the box has an
// item, so a dialog that added nothing to an empty list leaves the menu as it was.
void AddWordFileCommand()
{
    AddWordFileByDialog();
    EnableExerciseButtons();
    if (BoxHasItems())
        SetAppMode(1);
}

void OnFindReleased() { AddWordFileCommand(); }

void SetCommandState(UINT command, bool enabled)
{
    for (UINT button : { kCommandTasks, kCommandOptions, kCommandAboutMenu }) {
        HMENU popup = reinterpret_cast<HMENU>(SendMessageW(g_menuBar, SHCMBM_GETSUBMENU, 0, button));
        // GetMenuState answers -1 for a command the popup does not hold, so the three popups are
        // tried in turn and the first that has the command is changed.
        if (popup && GetMenuState(popup, command, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
            EnableMenuItem(popup, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
            return;
        }
    }
}

void RegisterControlFamilies(HWND window)
{
    RegisterLibraryControls(window, g_bitmapLibrary);
    ReviewOptionsInit(window, g_bitmapLibrary);
}

ButtonCallback kButtonCallbacks[kButtonCount] = { OnFindReleased, OnReviewWordsReleased, OnWordMcReleased,
    OnMeaningMcReleased, OnListeningMcReleased, OnGridSearchReleased };
const WCHAR* const kButtonCaptions[kButtonCount] = { u"Find", u"Review Words", u"Word MC", u"Meaning MC",
    u"Listening MC", u"Grid Search" };
const POINT kButtonPlaces[kButtonCount] = { { 186, 19 }, { 14, 135 }, { 44, 165 }, { 26, 189 }, { 23, 213 }, { 29, 237 } };

void CreateButton(HWND window, int n)
{
    ButtonCreate(&g_buttons[n], window, kButtonPlaces[n].x, kButtonPlaces[n].y, kButtonCaptions[n], 11, nullptr,
        kButtonCallbacks[n], u"", -1, 0);
    KeepButtonInside(&g_buttons[n]);
}

// The window itself going away (the program ends with it only through
// "Exit"): its control records go with it, so a window made again starts afresh.
void ReleaseMainWindow()
{
    for (Button& b : g_buttons)
        ButtonDestroy(&b);
    DropDownBoxDestroy(&g_wordFileBox);
    FrameWindowDestroy(&g_statsPanel);
    // The DC goes first because the bitmap and font are still selected in it and could not be
    // deleted before. Clearing the handles afterwards makes a late ExercisesToDoRefresh return at
    // once.
    if (g_toDoDC)
        DeleteDC(g_toDoDC);
    if (g_toDoBitmap)
        DeleteObject(g_toDoBitmap);
    if (g_toDoFont)
        DeleteObject(g_toDoFont);
    g_toDoDC = nullptr;
    g_toDoBitmap = nullptr;
    g_toDoFont = nullptr;
    g_toDoPanel = nullptr;
    g_mainWindow = nullptr;
}

// Runs inside CreateWindowExW, so problems are gathered in g_startProblems rather than shown. The
// order matters: the word-file box must exist before the index is loaded, because AddWordFileItem
// puts items into it, and the panels must exist before the first word file's numbers are given to
// them.
LRESULT OnCreate(HWND window)
{
    std::u16string folder = GetProgramFolder();
    g_bitmapLibrary = LoadLibraryW((folder + u"ag.dll").c_str());
    g_pictureLibrary = LoadLibraryW((folder + u"picmain.dll").c_str());
    INITCOMMONCONTROLSEX init { 8, ICC_LISTVIEW_CLASSES };
    InitCommonControlsEx(&init);
    RegisterControlFamilies(window);
    g_menuBar = CreateMainMenuBar(window);
    g_activateInfo = SHACTIVATEINFO {};
    g_activateInfo.cbSize = 12;

    g_statsLearning = g_statsTotal = g_statsCompleted = -1;
    g_startProblems.clear();
    DropDownBoxCreate(&g_wordFileBox, window, 8, 20, 175, 19, OnWordFileSelected, 0, 0);
    uint32_t listed = CheckIndexBeforeReading();
    LoadWordFileIndex();
    // Compared before the folder scan, which can add entries and hide the loss. If the index names
    // 5 files and 3 were kept, the user is told of 2. The test also keeps the unsigned subtraction
    // from wrapping.
    if (listed > static_cast<uint32_t>(GetWordFileCount()))
        g_startProblems += platform::format(u"%u word file(s) of the index could not be found and were taken off the list.\n\n",
            listed - static_cast<uint32_t>(GetWordFileCount()));
    ScanWordFileFolder();
    CreateButton(window, kFind);
    StatsPanelCreate(window, 8, 60, 175, 65);
    ExercisesToDoCreate(window);
    for (int n = kReviewWords; n < kButtonCount; ++n)
        CreateButton(window, n);
    // The first entry is opened at start. If that fails the statistics keep the -1 values set
    // above, and the panel stays blank.
    if (GetWordFileCount() > 0) {
        if (OpenWordFile(GetWordFilePath(0)))
            StatsPanelSetValues(GetLearningListCount(), GetWordCount(), GetCompletedCount());
        else
            g_startProblems += platform::format(u"The Word File %s could not be opened: it is damaged, or its score "
                                                u"file does not match it (that one is kept as a .sf.old file).\n\n",
                WordFileDisplayName(GetWordFilePath(0)).c_str());
    }
    ExercisesToDoRefresh();
    EnableExerciseButtons();
    SetOption(kSlotStarted, 1);
    FSOUND_Init(22050, 32, 0);
    return 0;
}

void OnPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r {};
    GetClientRect(window, &r);
    DrawMainBackground(dc, r.right, r.bottom);
    DrawLabel(dc, 10, 5, u"Word Files:", 11, 2, 1);
    DrawLabel(dc, 10, 44, u"Word File Details:", 11, 2, 1);
    // Arial: the stand-in for Tahoma is wider and would cut "Incomplete Words:" at the screen's edge.
    HFONT font = CreateLibraryFont(11, u"Arial", 1);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0x808080);
    TextOutW(dc, 127, 133, u"Learning List", 13);
    TextOutW(dc, 127, 145, u"Incomplete Words:", 17);
    SelectObject(dc, old);
    DeleteObject(font);
    EndPaint(window, &ps);
}

void AskSwitchCharacterType(HWND window)
{
    int set = GetCharacterSet();
    const WCHAR* now = set == 0 ? u"Simplified" : u"Traditional";
    const WCHAR* other = set == 0 ? u"Traditional" : u"Simplified";
    std::u16string question = platform::format(
        u"Currently set to use %s Chinese characters.\n\nWould you like to switch to using %s characters?", now, other);
    if (AnswerOf(MyMessageBoxShow(window, question.c_str(), kMessageBoxQuestion, -1)) != kAnswerYes)
        return;
    // The new set must be stored before SetAppMode(6), which reads it to word the menu command.
    // Going from 0 to 1, the command changes to "Switch to Simplified". The font check comes last
    // because it may end the program.
    SetCharacterSet(set == 0 ? 1 : 0);
    SetAppMode(6);
    CheckChineseFont(window, GetCharacterSet());
}

void ResetScoresCommand(HWND window)
{
    if (AnswerOf(MyMessageBoxShow(window,
            u"Are you sure you would like to reset the learning list and set all word scores to zero?",
            kMessageBoxQuestion, -1))
        != kAnswerYes)
        return;
    const WCHAR* name = DropDownBoxGetSelectedText(&g_wordFileBox);
    ResetScores(name ? name : u"");
    // Both panels show stored results, not live scores, so each has to be refreshed after the
    // reset.
    RefreshStatsFromScores();
    ExercisesToDoRefresh();
}

// The menu states of the modes 0 to 4: commands 40011 and 50006 are never grey.
bool EnabledInMode(int mode, UINT command)
{
    if (command == kCommandReviewOptions || command == kCommandExit)
        return true;
    if (mode == 1)
        return true;
    // Without a word file only adding one and About are open. Modes 2 to 4 reach the final false,
    // so all of kModeCommands stays grey until RestoreAppMode is called.
    if (mode == 0)
        return command == kCommandAddWordFile || command == kCommandAbout;
    return false;
}

// Walked by SetAppMode to grey the menu and by GreyedNow to refuse accelerators. A command missing
// here is neither greyed nor refused, so a new one that depends on the mode belongs both here and
// in EnabledInMode.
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
    UINT command = LOWORD(wparam);
    // Tested before the switch, so no case below has to look at the mode itself.
    if (GreyedNow(command))
        return 0;
    switch (command) {
    case kCommandReviewAll:
    case kCommandReviewCompleted:
    case kCommandReviewLearningList:
        if (BoxHasItems())
            StartReview(command == kCommandReviewAll ? kReviewAllWords
                    : command == kCommandReviewCompleted ? kReviewCompletedWords : kReviewLearningList);
        return 0;
    case kCommandManager:
        if (BoxHasItems()) {
            OpenedSetMode(LearningListManagerOpen(window), 3);
        }
        return 0;
    case kCommandSwitchCharacters:
        AskSwitchCharacterType(window);
        return 0;
    case kCommandReviewOptions:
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
        if (BoxHasItems()) {
            DropWordFile(DropDownBoxGetSelectedIndex(&g_wordFileBox));
            // This command gets through only in mode 1, so the mode needs changing only when the
            // last item has gone.
            if (!BoxHasItems())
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

// The cabinet's identity as last handed to the shell: its size and time.
std::u16string CabinetStamp(const WIN32_FIND_DATAW& found)
{
    return platform::format(u"%u:%u:%u", found.nFileSizeLow, found.ftLastWriteTime.dwHighDateTime,
        found.ftLastWriteTime.dwLowDateTime);
}

bool CabinetHanded(HKEY key, const WCHAR* name, const std::u16string& stamp)
{
    WCHAR stored[64] {};
    // One WCHAR less than the zeroed buffer is offered, so the text is terminated even if the
    // stored value is not. A stamp has at most three 10-digit numbers and two colons, 32
    // characters, which fits easily; a longer value makes the query fail and counts as not handed
    // over.
    DWORD size = sizeof stored - sizeof(WCHAR), type = 0;
    if (!key || RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(stored), &size) != ERROR_SUCCESS)
        return false;
    return type == REG_SZ && stamp == stored;
}

}

HINSTANCE GetAppInstance() { return g_instance; }
HWND GetMainWindow() { return g_mainWindow; }

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show)
{
    if (!InitInstance(instance, show))
        return 0;
    HACCEL table = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(kAccelerators));
    MSG msg {};
    // The test for > 0 ends the loop both on WM_QUIT, which gives 0, and on an error, which gives
    // -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!TranslateAcceleratorW(msg.hwnd, table, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return static_cast<int>(msg.wParam);
}

// FALSE means the program ends at once: another instance was brought forward, or the window could
// not be made. InitProgramFolder must come before InstallCabFiles and the window's creation, since
// both build paths from GetProgramFolder.
BOOL InitInstance(HINSTANCE instance, int show)
{
    g_instance = instance;
    RegisterLexiphonResources(instance);
    WCHAR class_name[kTitleUnits] {}, title[kTitleUnits] {};
    LoadStringW(instance, kStringClassName, class_name, kTitleUnits);
    LoadStringW(instance, kStringTitle, title, kTitleUnits);
    if (HWND running = FindWindowW(class_name, title)) {
        // The low bit set in the handle is the Windows Mobile way to bring forward a window that
        // the running instance's main window owns, such as an open pop-up, instead of the main
        // window beneath it.
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(running) | 1));
        return FALSE;
    }
    InitProgramFolder();
    LoadOptionSlots();
    InstallCabFiles();
    RegisterMainWindowClass(instance, class_name);
    HWND window = CreateWindowExW(0, class_name, title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!window)
        return FALSE;
    g_mainWindow = window;
    if (g_menuBar) {
        RECT w {}, bar {};
        GetWindowRect(window, &w);
        GetWindowRect(g_menuBar, &bar);
        // The window ends where the bar begins; a work area that already
        // leaves the bar out needs no shrinking.
        if (w.bottom > bar.top)
            MoveWindow(window, w.left, w.top, w.right - w.left, bar.top - w.top, FALSE);
    }
    SetAppMode(6);
    CheckChineseFont(window, GetCharacterSet());
    RestoreAppMode();
    ShowWindow(window, show);
    UpdateWindow(window);
    if (!g_startProblems.empty()) {
        // Takes off the blank line that ends the last problem; this relies on each text added
        // ending in two newlines.
        std::u16string text = g_startProblems.substr(0, g_startProblems.size() - 2);
        g_startProblems.clear();
        MyMessageBoxShow(window, text.c_str(), kMessageBoxInfo, -1);
    }
    return TRUE;
}

ATOM RegisterMainWindowClass(HINSTANCE instance, const WCHAR* class_name)
{
    WNDCLASSW wc {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = class_name;
    return RegisterClassW(&wc);
}

LRESULT MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(window);
    case WM_PAINT:
        OnPaint(window);
        return 0;
    case WM_LBUTTONDOWN:
        DropDownBoxClose(&g_wordFileBox);
        return 0;
    case WM_ACTIVATE:
        SHHandleWMActivate(window, wparam, lparam, &g_activateInfo, 0);
        return 0;
    case WM_SETTINGCHANGE:
        SHHandleWMSettingChange(window, wparam, lparam, &g_activateInfo);
        return 0;
    case WM_DESTROY:
        // Options and scores are written before PostQuitMessage makes GetMessageW return 0 and
        // WinMain leave its loop.
        SaveOptionSlots();
        SaveScores();
        if (g_menuBar)
            DestroyWindow(g_menuBar);
        // Cleared so that a later SetAppMode sends nothing to a destroyed menu bar.
        g_menuBar = nullptr;
        FSOUND_Close();
        PostQuitMessage(0);
        return 0;
    case WM_COMMAND:
        return OnCommand(window, message, wparam, lparam);
    case WM_NCDESTROY:
        // Done on this message rather than WM_DESTROY because the child windows are gone by now
        // and no longer use their control records.
        ReleaseMainWindow();
        return DefWindowProcW(window, message, wparam, lparam);
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

void SetAppMode(int mode)
{
    // The accepted modes are 0 to 4 and 6; 5 and anything above 6 change nothing.
    if (mode > 6 || mode == 5)
        return;
    if (mode == 6) {
        HMENU options = reinterpret_cast<HMENU>(SendMessageW(g_menuBar, SHCMBM_GETSUBMENU, 0, kCommandOptions));
        WCHAR text[32] {};
        // The text names the set the command would switch to, the opposite of the one in use.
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
    // Stored even when there is no menu bar, because GreyedNow still judges accelerators by it.
    g_appMode = mode;
    if (!g_menuBar)
        return;
    for (UINT c : kModeCommands)
        SetCommandState(c, EnabledInMode(mode, c));
}

int GetAppMode() { return g_appMode; }

void RestoreAppMode() { SetAppMode(BoxHasItems() ? 1 : 0); }

// An index of -1 means nothing is selected, and it blanks the statistics just as a word file that
// will not open does. The to-do panel is refreshed last because its counts come from the scores
// that opening the file brings in.
void OnWordFileSelected(int index, int)
{
    if (index == -1) {
        StatsPanelSetValues(-1, -1, -1);
        ExercisesToDoRefresh();
        return;
    }
    if (OpenWordFile(GetWordFilePath(index)))
        StatsPanelSetValues(GetLearningListCount(), GetWordCount(), GetCompletedCount());
    else
        StatsPanelSetValues(-1, -1, -1);
    ExercisesToDoRefresh();
}

void RefreshSelectedWordFile() { OnWordFileSelected(DropDownBoxGetSelectedIndex(&g_wordFileBox), 0); }

// The new item goes to the end of the box, so its index entry must already be the last one:
// selecting it opens GetWordFilePath(last) straight away.
void AddWordFileItem(const WCHAR* name, int select)
{
    DropDownBoxAddItem(&g_wordFileBox, name);
    if (select) {
        int last = DropDownBoxGetCount(&g_wordFileBox) - 1;
        DropDownBoxSetSelection(&g_wordFileBox, last);
        OnWordFileSelected(last, 0);
    }
}

// The entry must have left the index before this call. The refresh looks up a path by the box's
// selection and the buttons go by GetWordFileCount, so both need box and index in step again.
void RemoveWordFileItem(int n)
{
    DropDownBoxRemoveItem(&g_wordFileBox, n);
    RefreshSelectedWordFile();
    EnableExerciseButtons();
}

void RefreshStatsFromScores()
{
    // Without an open word file the total becomes -1, and the panel then ignores the other two
    // numbers.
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
    HDC screen = GetDC(parent);
    g_toDoDC = CreateCompatibleDC(screen);
    // Made from the window's DC, not the new memory DC, which starts with a monochrome bitmap and
    // would yield another one.
    g_toDoBitmap = CreateCompatibleBitmap(screen, 70, 90);
    ReleaseDC(parent, screen);
    SelectObject(g_toDoDC, g_toDoBitmap);
    SetBkMode(g_toDoDC, TRANSPARENT);
    g_toDoFont = CreateLibraryFont(12, u"Tahoma", 1);
    SelectObject(g_toDoDC, g_toDoFont);
    SetTextColor(g_toDoDC, 0x808080);
    RegisterControlClass(g_instance, u"ExercisesToDo", ExercisesToDoWndProc, CS_HREDRAW | CS_VREDRAW);
    // The rows drawn at 2 + 24k land at y 168, 192, 216 and 240 in the main window, level with the
    // four exercise buttons at 165, 189, 213 and 237. Moving either means moving the other.
    g_toDoPanel = CreateWindowExW(0, u"ExercisesToDo", u"", WS_CHILD | WS_VISIBLE, 128, 166, 70, 90, parent, nullptr,
        g_instance, nullptr);
}

void ExercisesToDoRefresh()
{
    // Covers calls made before the panel is created or after it is released.
    if (!g_toDoDC)
        return;
    DrawMainBackground(g_toDoDC, 70, 90);
    bool any = BoxHasItems();
    // k runs over the kExercise constants of Scores.h, whose order is also that of the buttons
    // from Word MC to Grid Search.
    for (int k = 0; k < 4; ++k) {
        std::u16string text = any ? platform::format(u"%d to do", CountToDo(k)) : std::u16string(u"- to do");
        TextOutW(g_toDoDC, 0, 2 + 24 * k, text.c_str(), static_cast<int>(text.size()));
    }
    // No erase is asked for, since the copied picture covers the whole panel and erasing would
    // only add flicker.
    if (g_toDoPanel)
        InvalidateRect(g_toDoPanel, nullptr, FALSE);
}

void EnableExerciseButtons()
{
    int flag = GetWordFileCount() > 0 ? 1 : 0;
    for (int n = kReviewWords; n < kButtonCount; ++n)
        ButtonEnable(&g_buttons[n], flag);
}

// Gives 1 when the face is installed and 0 when the message box answers anything but 1. An answer
// of 1 opens the instructions and ends the process, so callers must not count on getting control
// back.
int CheckChineseFont(HWND owner, int set)
{
    const WCHAR* face = set == 1 ? u"MingLiU" : u"MS Song";
    HDC screen = GetDC(nullptr);
    // With no face name given, one font of each installed typeface is enumerated, which is enough
    // to compare names.
    int went_on = EnumFontsW(screen, nullptr, FontFound, reinterpret_cast<LPARAM>(face));
    ReleaseDC(nullptr, screen);
    if (went_on == 0)
        return 1;
    const WCHAR* text = set == 1
        ? u"The Chinese Traditional font (MingLiU) required to display Traditional Chinese characters is currently "
          u"not installed on this device.\n\nClick 'Yes' to proceed anyway. Click 'No' for instructions for "
          u"installing the required fonts."
        : u"The Chinese Simplified font (MS Song) required to display Simplified Chinese characters is currently not "
          u"installed on this device.\n\nClick 'Yes' to proceed anyway. Click 'No' for instructions for installing "
          u"the required fonts.";
    if (MyMessageBoxShow(owner, text, kMessageBoxQuestion, -1) != 1)
        return 0;
    std::u16string page = std::u16string(GetProgramFolder()) + (set == 1 ? u"help\\mingliu_ppc.htm" : u"help\\mssong_ppc.htm");
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = u"open";
    info.lpFile = page.c_str();
    ShellExecuteEx(&info);
    std::exit(0);
    return 0;
}

void ShowHelp(HWND owner)
{
    std::u16string page = std::u16string(GetProgramFolder()) + u"help\\help.htm";
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    // Keeps the shell from showing its own error box, so a help page that cannot be opened fails
    // silently.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = u"open";
    info.lpFile = page.c_str();
    ShellExecuteEx(&info);
}

// Each cabinet goes to the shell once: its stamp is kept in the registry and a
// cabinet is handed again only when it changed. The wait for the installer is bounded.
void InstallCabFiles()
{
    std::u16string folder = GetProgramFolder();
    WIN32_FIND_DATAW found {};
    HANDLE search = FindFirstFileW((folder + u"*.cab").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    HKEY key = nullptr;
    // If the key cannot be opened it stays null; CabinetHanded then answers false and the cabinets
    // are handed over without a record.
    RegCreateKeyExW(HKEY_CURRENT_USER, kCabinetKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
    do {
        std::u16string stamp = CabinetStamp(found);
        // In a do-while loop, continue goes to the condition, so FindNextFileW still moves on to
        // the next cabinet.
        if (CabinetHanded(key, found.cFileName, stamp))
            continue;
        InstallCabFile((folder + found.cFileName).c_str());
        if (key)
            RegSetValueExW(key, found.cFileName, 0, REG_SZ, reinterpret_cast<const BYTE*>(stamp.c_str()),
                static_cast<DWORD>((stamp.size() + 1) * sizeof(WCHAR)));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    if (key)
        RegCloseKey(key);
}

void InstallCabFile(const WCHAR* path)
{
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    // Asks for the process handle needed for the wait; it then belongs to this function, which
    // must close it. The shell may succeed without giving one, and then there is nothing to wait
    // for.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = u"open";
    info.lpFile = path;
    info.lpParameters = u"";
    info.lpDirectory = u"";
    info.nShow = SW_SHOW;
    if (!ShellExecuteEx(&info) || !info.hProcess)
        return;
    // When the time runs out the installer is left running; closing the handle does not end it.
    WaitForSingleObject(info.hProcess, kCabinetWaitMs);
    CloseHandle(info.hProcess);
}

HWND CreateMainMenuBar(HWND window)
{
    SHMENUBARINFO info {};
    info.cbSize = 36;
    info.hwndParent = window;
    info.nToolBarId = kMenuBar;
    info.hInstRes = g_instance;
    // A null result is allowed for: the window sizing, SetAppMode and WM_DESTROY each test
    // g_menuBar first.
    if (!SHCreateMenuBar(&info))
        return nullptr;
    return info.hwndMB;
}

void DrawMainBackground(HDC dc, int width, int height)
{
    RECT r { 0, 0, width, height };
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HPEN pen = CreatePen(PS_SOLID, 1, kLightGrey);
    SelectObject(dc, pen);
    // Draws a line on every second row, starting at 0. The to-do panel uses the same pattern and
    // sits at the even y 166, so its stripes run on from those of the window; an odd position
    // would break them.
    for (int y = 0; y <= height; y += 2) {
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, width, y);
    }
    // A stock pen replaces the new one in the DC first, because a selected pen cannot be deleted.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

void KeepButtonInside(Button* b)
{
    if (!b || !b->window)
        return;
    RECT client {};
    GetClientRect(GetParent(b->window), &client);
    // A button ending at 250 in a client area 240 wide is 10 over and moves 10 to the left. It
    // stays put if that would push its left edge below 0.
    int over = b->rect.right - client.right;
    if (over <= 0 || b->rect.left - over < 0)
        return;
    // The record's rectangle is moved along with the window so that the two keep agreeing.
    OffsetRect(&b->rect, -over, 0);
    MoveWindow(b->window, b->rect.left, b->rect.top, b->width, b->height, TRUE);
}

