// The shell and the main window: start-up, the learning list and its panels,
// the buttons, the exercise menu's state and the Do-All sequence.
#include "hanzi/tests/ProgramTestSupport.h"

#include "hanzi/AboutWindow.h"
#include "hanzi/CharDatabase.h"
#include "hanzi/LearningList.h"
#include "hanzi/MainWindow.h"
#include "hanzi/OptionSlots.h"

#include "controls/ListView.h"
#include "controls/MyMessageBox.h"

#include "platform/commctrl/listview.h"
#include "platform/shell/launch.h"
#include "platform/testkit/MessageBoxScript.h"
#include "platform/testkit/ui.h"
#include "platform/user/menus.h"

#include <gtest/gtest.h>

namespace htest {
namespace {

// The fixture adds nothing to ProgramTest. Each test calls Start() itself and asserts it, because
// everything after it needs a live main window.
class MainWindow : public ProgramTest { };

TEST_F(MainWindow, StartsWithTheDefaultLearningListAndItsPanels)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(GetLearningListCount(), kDefaultListLength);
    EXPECT_EQ(ListRows(), kDefaultListLength);
    EXPECT_TRUE(ButtonEnabled(GetMainWindow(), u"Add Word"));
    // Both row buttons act on a selected row, and nothing is selected at start-up.
    EXPECT_FALSE(ButtonEnabled(GetMainWindow(), u"Remove Word"));
    EXPECT_FALSE(ButtonEnabled(GetMainWindow(), u"Zero Score"));
    // Autoprogress belongs to an open exercise, so it is grey while none is open; Do All is the
    // other way round.
    EXPECT_EQ(MenuState(kCommandAutoprogress) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(MenuState(kCommandDoAll) & MF_GRAYED, 0u);
    WCHAR title[64] {};
    GetWindowTextW(GetMainWindow(), title, 64);
    EXPECT_EQ(std::u16string(title), kMainWindowTitle);
    ExpectPicture("main-window");
}

TEST_F(MainWindow, ASecondStartBringsTheFirstForwardAndEnds)
{
    ASSERT_TRUE(Start());
    HWND first = GetMainWindow();
    // This second call runs in the same process while the first window is still up. It must return
    // 0 and leave GetMainWindow() naming the same window.
    EXPECT_EQ(InitInstance(GetModuleHandleW(nullptr), SW_SHOW), 0);
    EXPECT_EQ(GetMainWindow(), first);
}

TEST_F(MainWindow, SelectingARowShowsItsDetailsAndEnablesTheRowButtons)
{
    ASSERT_TRUE(Start());
    // Rows count from 0, so this is the third row, and the shown position uses the same numbering.
    SelectRow(2);
    EXPECT_EQ(GetShownPosition(), 2);
    EXPECT_TRUE(ButtonEnabled(GetMainWindow(), u"Remove Word"));
    EXPECT_TRUE(ButtonEnabled(GetMainWindow(), u"Zero Score"));
    ExpectPicture("main-window-details");
}

TEST_F(MainWindow, RemoveWordAnsweredNoLeavesScoresAndCompletedCount)
{
    ASSERT_TRUE(Start());
    // The character is read before the removal, because afterwards position 1 no longer holds it.
    int second = GetLearningListAt(1);
    SelectRow(1);
    BoxAnswers boxes;
    // The answer is queued before the press, since the box comes up while Press is still running.
    boxes.answer(u"No");
    Press(GetMainWindow(), u"Remove Word");
    // No declines only the completed mark. The word still leaves the list, which shrinks by one.
    EXPECT_EQ(GetLearningListCount(), kDefaultListLength - 1);
    EXPECT_EQ(ListRows(), kDefaultListLength - 1);
    EXPECT_FALSE(IsInLearningList(second));
    EXPECT_EQ(GetScoreRecord(second)[kScoreCompleted], 0);
    EXPECT_EQ(GetCompletedCount(), 0);
    EXPECT_FALSE(ButtonEnabled(GetMainWindow(), u"Remove Word"));
}

TEST_F(MainWindow, RemoveWordAnsweredYesMarksTheRowsCompleted)
{
    ASSERT_TRUE(Start());
    int second = GetLearningListAt(1);
    SelectRow(1);
    BoxAnswers boxes;
    boxes.answer(u"Yes");
    Press(GetMainWindow(), u"Remove Word");
    EXPECT_EQ(GetLearningListCount(), kDefaultListLength - 1);
    // Yes sets slots 0 to 5 as well as the completed slot, so the character counts as passed
    // throughout.
    for (int slot : { 0, 1, 2, 3, 4, 5, kScoreCompleted })
        EXPECT_EQ(GetScoreRecord(second)[slot], 1) << slot;
    EXPECT_EQ(GetCompletedCount(), 1);
}

TEST_F(MainWindow, ZeroScoreClearsTheSelectedCharacter)
{
    ASSERT_TRUE(Start());
    int first = GetLearningListAt(0);
    // Two slots that are not neighbours are set, so clearing just the first one would not pass.
    SetScore(first, 0, 1);
    SetScore(first, 3, 1);
    SelectRow(0);
    Press(GetMainWindow(), u"Zero Score");
    EXPECT_EQ(GetScoreRecord(first)[0], 0);
    EXPECT_EQ(GetScoreRecord(first)[3], 0);
    EXPECT_FALSE(ButtonEnabled(GetMainWindow(), u"Zero Score"));
}

TEST_F(MainWindow, ResetDatabaseAnsweredYesStartsAfresh)
{
    ASSERT_TRUE(Start());
    SelectRow(0);
    {
        // The inner scope ends this script of answers before the next one is made for the reset.
        BoxAnswers boxes;
        boxes.answer(u"Yes");
        Press(GetMainWindow(), u"Remove Word");
    }
    // Without a completed character here, the count of 0 after the reset would prove nothing.
    ASSERT_EQ(GetCompletedCount(), 1);
    BoxAnswers boxes;
    boxes.answer(u"Yes");
    Command(kCommandResetDatabase);
    EXPECT_EQ(GetLearningListCount(), kDefaultListLength);
    EXPECT_EQ(ListRows(), kDefaultListLength);
    EXPECT_EQ(GetCompletedCount(), 0);
    // The default list is the first characters in order: position 0 holds character 1, position 1
    // holds character 2, and so on.
    for (int i = 0; i < kDefaultListLength; ++i)
        EXPECT_EQ(GetLearningListAt(i), i + 1);
    for (int c = 1; c <= 20; ++c)
        EXPECT_EQ(GetScoreRecord(c)[kScoreCompleted], 0) << c;
}

TEST_F(MainWindow, TheExerciseMenuIsGreyedWhileAnExerciseIsOpen)
{
    ASSERT_TRUE(Start());
    // The slot for exercise 0 is set before the menu state, so that opening the exercise has a
    // check mark to show.
    SetOption(kOptionAutoprogress + 0, 1);
    SetExerciseMenuState(0);
    // The loop relies on the command ids from Do All to Stroke Practice being consecutive.
    for (UINT id = kCommandDoAll; id <= kCommandStrokePractice; ++id)
        EXPECT_EQ(MenuState(id) & MF_GRAYED, MF_GRAYED) << id;
    // Masking with both flags checks two things at once: the item is ticked and it is not grey.
    EXPECT_EQ(MenuState(kCommandAutoprogress) & (MF_GRAYED | MF_CHECKED), MF_CHECKED);

    // Toggling changes the open exercise's slot only.
    SetOption(kOptionAutoprogress + 1, 1);
    Command(kCommandAutoprogress);
    EXPECT_EQ(GetOption(kOptionAutoprogress + 0), 0);
    EXPECT_EQ(GetOption(kOptionAutoprogress + 1), 1);
    EXPECT_EQ(MenuState(kCommandAutoprogress) & MF_CHECKED, 0u);

    // -1 stands for no open exercise and reverses the greying.
    SetExerciseMenuState(-1);
    for (UINT id = kCommandDoAll; id <= kCommandStrokePractice; ++id)
        EXPECT_EQ(MenuState(id) & MF_GRAYED, 0u) << id;
    EXPECT_EQ(MenuState(kCommandAutoprogress) & MF_GRAYED, MF_GRAYED);
}

TEST_F(MainWindow, DoAllWithAnEmptyLearningListDoesNothing)
{
    ASSERT_TRUE(Start());
    // Position 0 is removed until the count reaches 0. Going straight to the list instead of
    // through Remove Word means no box has to be answered.
    while (GetLearningListCount() > 0)
        RemoveFromLearningListAt(0);
    Command(kCommandDoAll);
    // -1 in both places means that no sequence is running and no exercise was opened.
    EXPECT_EQ(GetDoAllState(), -1);
    EXPECT_EQ(GetOpenExerciseType(), -1);
}

TEST_F(MainWindow, ExitSavesTheSettingsAndEnds)
{
    ASSERT_TRUE(Start());
    SetOption(kOptionStrokeNumbers, 1);
    // SetOption already writes the file, so it is emptied here; the full size found below can then
    // come only from Exit.
    Put("kvsc.opt", "");
    HWND main = GetMainWindow();
    Command(kCommandExit);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(Get("kvsc.opt").size(), static_cast<size_t>(kOptionFileSize));
    MSG msg;
    // Besides proving that the quit was posted, PM_REMOVE takes it off this thread's queue, where
    // a later test could otherwise meet it.
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(MainWindow, AboutOpensOnceAndGreysItsMenuItemMeanwhile)
{
    ASSERT_TRUE(Start());
    HWND main = GetMainWindow();
    // The message carries only the letter A; the accelerator lookup takes Ctrl from the key state,
    // so the key has to be held down and pumped first.
    testkit::inject_key(VK_CONTROL, true);
    testkit::pump();
    MSG ctrl_a { main, WM_KEYDOWN, 'A', 0, 0, {} };
    // The second round comes while the window is already open. The key must still be taken as an
    // accelerator.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(TranslateMainAccelerator(ctrl_a));
        testkit::pump();
    }
    testkit::inject_key(VK_CONTROL, false);
    testkit::pump();
    EXPECT_FALSE(TranslateMainAccelerator(ctrl_a)) << "A alone is no accelerator";
    HWND about = GetAboutWindow();
    ASSERT_TRUE(about);
    EXPECT_EQ(testkit::find_window(u"About Window", nullptr), about);
    EXPECT_EQ(MenuState(kCommandAbout) & MF_GRAYED, MF_GRAYED);
    ExpectPicture("about-window");
    Press(about, u"Close");
    EXPECT_FALSE(GetAboutWindow());
    EXPECT_EQ(MenuState(kCommandAbout) & MF_GRAYED, 0u);
}

TEST_F(MainWindow, HelpOpensTheHelpPageOfTheProgramFolder)
{
    ASSERT_TRUE(Start());
    // Earlier requests are dropped so that the count of one below belongs to this command alone.
    platform::clear_launch_requests();
    Command(kCommandHelp);
    auto requests = platform::launch_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].verb, u"open");
    // The folder and the relative path are joined without a separator, so GetProgramFolder() has
    // to end in one.
    EXPECT_EQ(requests[0].file, std::u16string(GetProgramFolder()) + u"help/help.htm");
}

}
}
