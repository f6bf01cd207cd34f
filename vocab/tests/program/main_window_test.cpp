// The program's start and its main window: the scan, the panels, the buttons,
// the menu states of each application mode, a second copy, cabinet files.
#include "vocab/tests/program/LexiphonTestSupport.h"

#include "vocab/MainWindow.h"
#include "vocab/Options.h"
#include "vocab/Resources.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"

#include "controls/Host.h"

#include "platform/core/modules.h"
#include "platform/core/wtext.h"
#include "platform/user/MessageBox.h"
#include "platform/shell/launch.h"
#include "platform/testkit/Golden.h"
#include "platform/testkit/MessageBoxScript.h"
#include "platform/testkit/ui.h"
#include "platform/user/accelerators.h"
#include "platform/user/controls/commdlg.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/input.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lexiphon {
namespace {

using MainWindow = ProgramTest;

// Commands that are on in mode 1 and grey in modes 2 to 4. Two tests share the list, one for each
// side, so a command added here is checked both ways.
const unsigned kGreyedWhileOpen[] = { kCommandReviewAll, kCommandReviewCompleted, kCommandReviewLearningList,
    kCommandManager, kCommandAddWordFile, kCommandDropWordFile, kCommandResetScores, kCommandSwitchCharacters,
    kCommandAbout, kCommandHelp };

TEST_F(MainWindow, TheScanAddsTheSampleFileAndTheWindowShowsIt)
{
    // Written before Start because the scan for word files is part of starting.
    PutWordFile("Sample", 12, { 0, 1, 2 });
    ASSERT_TRUE(Start());
    EXPECT_EQ(GetWordFileCount(), 1);
    EXPECT_EQ(std::u16string(GetWordFilePath(0)), u"\\My Documents\\LXPN\\Sample.xwf");
    EXPECT_EQ(GetWordCount(), 12);
    // The file has twelve words, but a learning list made afresh takes ten.
    EXPECT_EQ(GetLearningListCount(), 10);
    EXPECT_EQ(GetAppMode(), 1);
    for (unsigned id : kGreyedWhileOpen)
        EXPECT_TRUE(CommandEnabled(id)) << id;
    for (const char16_t* caption : { u"Review Words", u"Word MC", u"Meaning MC", u"Listening MC", u"Grid Search", u"Find" }) {
        HWND b = testkit::find_button(GetMainWindow(), caption);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(testkit::button_enabled(b));
    }
    EXPECT_EQ(CommandText(kCommandSwitchCharacters), u"Switch to Traditional");
    // The script prints JSON, where each backslash of the path is doubled, and C++ doubles each
    // again. The newline ends the printed line.
    EXPECT_EQ(Python("index read '" + HostPath(u"\\Program Files\\Lexiphon\\wfi.lxp") + "'"),
        "[\"\\\\My Documents\\\\LXPN\\\\Sample.xwf\"]\n");
    // Only the first character, the first slot, is compared, so other options may change without
    // breaking this test.
    EXPECT_EQ(Python("options read '" + HostPath(u"\\Program Files\\Lexiphon\\mlxp.opt") + "'").substr(0, 1), "1")
        << "the started slot is set";
    EXPECT_TRUE(testkit::screen_matches_golden(std::string(SV_TESTS_DIR) + "/golden/main_window.png"));
}

TEST_F(MainWindow, WithoutWordFilesTheExercisesAreOff)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(GetAppMode(), 0);
    for (unsigned id : { kCommandReviewAll, kCommandManager, kCommandDropWordFile, kCommandSwitchCharacters, kCommandHelp })
        EXPECT_FALSE(CommandEnabled(id)) << id;
    // Adding a file stays possible by the menu and by the Find button, the ways out of the empty
    // state.
    EXPECT_TRUE(CommandEnabled(kCommandAddWordFile));
    EXPECT_TRUE(CommandEnabled(kCommandAbout));
    EXPECT_FALSE(testkit::button_enabled(testkit::find_button(GetMainWindow(), u"Word MC")));
    EXPECT_TRUE(testkit::button_enabled(testkit::find_button(GetMainWindow(), u"Find")));
    EXPECT_TRUE(testkit::screen_matches_golden(std::string(SV_TESTS_DIR) + "/golden/main_window_empty.png"));
}

TEST_F(MainWindow, DroppingTheOnlyFileTurnsTheExercisesOff)
{
    PutWordFile("Sample", 12);
    ASSERT_TRUE(Start());
    // Must exist before the command is sent: the box waits inside that call, so nothing after it
    // runs until the box is answered. The qualifier matters, as lexiphon has a BoxAnswers of its
    // own for the program's own boxes.
    testkit::BoxAnswers boxes({ u"No" });
    Command(kCommandDropWordFile);
    EXPECT_EQ(GetWordFileCount(), 0);
    EXPECT_EQ(GetAppMode(), 0);
    EXPECT_FALSE(testkit::button_enabled(testkit::find_button(GetMainWindow(), u"Review Words")));
    EXPECT_FALSE(CommandEnabled(kCommandReviewAll));
    // GetFile gives an empty string for a missing file, so any content proves the file is still
    // there.
    EXPECT_FALSE(GetFile(u"\\My Documents\\LXPN\\Sample.xwf").empty()) << "No keeps the file";
}

TEST_F(MainWindow, ASecondCopyBringsTheFirstForwardAndEnds)
{
    ASSERT_TRUE(Start());
    HWND first = GetMainWindow();
    // A second call in the same process plays the second copy. It must report failure while
    // leaving the first window in place and in front.
    EXPECT_FALSE(InitInstance(GetModuleHandleW(nullptr), SW_SHOW));
    EXPECT_EQ(GetMainWindow(), first);
    EXPECT_EQ(GetForegroundWindow(), first);
}

TEST_F(MainWindow, EachCabinetGoesToTheShellOnceBeforeTheWindowIsMade)
{
    PutFile(u"\\Program Files\\Lexiphon\\fonts.cab", "MSCF one");
    PutFile(u"\\Program Files\\Lexiphon\\voices.cab", "MSCF two");
    ASSERT_TRUE(Start());
    auto requests = platform::launch_requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].file, u"\\Program Files\\Lexiphon\\fonts.cab");
    EXPECT_EQ(requests[1].file, u"\\Program Files\\Lexiphon\\voices.cab");
    EXPECT_EQ(requests[0].verb, u"open");
    EXPECT_EQ(requests[0].show, SW_SHOW);
    Stop();

    // Requests pile up until cleared. Starting again without SetUp keeps the cabinets and the
    // program's record of them, which is what this part depends on.
    platform::clear_launch_requests();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(platform::launch_requests().empty()) << "handed already";
    Stop();

    // A cabinet replaced by a new one is handed again.
    PutFile(u"\\Program Files\\Lexiphon\\voices.cab", "MSCF two, newer");
    ASSERT_TRUE(Start());
    // The second start added nothing to the cleared list, so the single request belongs to this
    // start. The unchanged fonts.cab is not handed over again.
    requests = platform::launch_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, u"\\Program Files\\Lexiphon\\voices.cab");
}

TEST_F(MainWindow, ModesGreyTheMenuAndRestoreIt)
{
    PutWordFile("Sample", 12);
    ASSERT_TRUE(Start());
    for (int mode : { 2, 3, 4 }) {
        SetAppMode(mode);
        EXPECT_EQ(GetAppMode(), mode);
        for (unsigned id : kGreyedWhileOpen)
            EXPECT_FALSE(CommandEnabled(id)) << mode << " " << id;
        EXPECT_TRUE(CommandEnabled(kCommandReviewOptions));
        EXPECT_TRUE(CommandEnabled(kCommandExit));
        // Brings back mode 1, so each pass of the loop begins from the same state.
        RestoreAppMode();
        EXPECT_EQ(GetAppMode(), 1);
        EXPECT_TRUE(CommandEnabled(kCommandManager));
    }
    SetAppMode(7);
    EXPECT_EQ(GetAppMode(), 1) << "modes above 6 change nothing";
    // The mode reads 1 both before and after, so this call leaves no trace in what GetAppMode
    // returns.
    SetAppMode(6);
    EXPECT_EQ(GetAppMode(), 1) << "6 is not stored";
}

TEST_F(MainWindow, SwitchingToTraditionalRenamesTheCommandAndChecksItsFont)
{
    PutWordFile("Sample", 12);
    ASSERT_TRUE(Start());
    // Switching raises a box about the font, and Yes lets the switch go through; the mode is back
    // to 1 afterwards.
    testkit::BoxAnswers boxes({ u"Yes" });
    Command(kCommandSwitchCharacters);
    EXPECT_EQ(GetCharacterSet(), 1);
    EXPECT_EQ(CommandText(kCommandSwitchCharacters), u"Switch to Simplified");
    EXPECT_TRUE(CommandEnabled(kCommandManager));
    EXPECT_EQ(GetAppMode(), 1);
}

TEST_F(MainWindow, CtrlAOpensAboutAndCtrlQDoesNothing)
{
    ASSERT_TRUE(Start());
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAccelerators));
    ASSERT_NE(table, nullptr);
    // Ctrl is injected as a real key because TranslateAcceleratorW reads its state from the
    // keyboard, not from the message. The letter is only a hand-made WM_KEYDOWN. Ctrl is released
    // before returning so that it does not leak into the next key.
    auto key = [&](unsigned vk) {
        testkit::inject_key(VK_CONTROL, true);
        testkit::pump();
        MSG m {};
        m.hwnd = GetMainWindow();
        m.message = WM_KEYDOWN;
        m.wParam = vk;
        int handled = TranslateAcceleratorW(GetMainWindow(), table, &m);
        testkit::inject_key(VK_CONTROL, false);
        testkit::pump();
        return handled;
    };
    // Ctrl+Q is in the accelerator table, so it counts as handled, yet no window opens and the
    // mode stays 0.
    EXPECT_EQ(key('Q'), 1);
    EXPECT_EQ(GetAppMode(), 0);
    EXPECT_EQ(testkit::find_window(u"About Window", nullptr), nullptr);
    EXPECT_EQ(key('A'), 1);
    EXPECT_EQ(GetAppMode(), 4);
    EXPECT_NE(testkit::find_window(u"About Window", nullptr), nullptr);
    // With Ctrl up the same key must fall through untranslated, or a plain letter would open the
    // window.
    MSG plain {};
    plain.hwnd = GetMainWindow();
    plain.message = WM_KEYDOWN;
    plain.wParam = 'A';
    EXPECT_EQ(TranslateAcceleratorW(GetMainWindow(), table, &plain), 0) << "A without Ctrl";
}

TEST_F(MainWindow, HelpOpensTheHelpPage)
{
    // Help is greyed without a word file, so one is needed for the command to be on.
    PutWordFile("Sample", 12);
    ASSERT_TRUE(Start());
    Command(kCommandHelp);
    auto requests = platform::launch_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, u"\\Program Files\\Lexiphon\\help\\help.htm");
}

}
}

namespace lexiphon {
namespace {

// The chooser's answer: the name typed into it and Open, or Cancel.
void AnswerChooser(const char16_t* name, std::u16string* folder_seen = nullptr)
{
    // The observer is called later, when the dialog opens, so it captures by value. What
    // folder_seen points to must still be alive then.
    platform::set_dialog_observer([name, folder_seen](HWND d) {
        if (folder_seen) {
            WCHAR text[MAX_PATH] {};
            GetDlgItemTextW(d, FILEDLG_FOLDER, text, MAX_PATH);
            *folder_seen = text;
        }
        if (!name) {
            SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        SetDlgItemTextW(d, FILEDLG_NAME, name);
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
}

class Find : public ProgramTest {
protected:
    void TearDown() override
    {
        // The observer outlasts the test body and may hold a pointer to one of its locals, so it
        // is dropped before anything else is torn down.
        platform::set_dialog_observer({});
        ProgramTest::TearDown();
    }
};

TEST_F(Find, AddsAChosenFileSelectedAndTurnsTheExercisesOn)
{
    PutWordFile("Sample", 12);
    // The card's file is a copy of a generated one. The original is then removed so that the scan
    // finds nothing and the program starts in mode 0.
    PutFile(u"\\Storage Card\\Words\\Travel.xwf", GetFile(u"\\My Documents\\LXPN\\Sample.xwf"));
    std::filesystem::remove(HostPath(u"\\My Documents\\LXPN\\Sample.xwf"));
    ASSERT_TRUE(Start());
    ASSERT_EQ(GetAppMode(), 0);

    std::u16string folder;
    AnswerChooser(nullptr, &folder);
    testkit::tap_middle(testkit::find_button(GetMainWindow(), u"Find"));
    EXPECT_EQ(folder, u"\\My Documents\\LXPN") << "it opens on the word-file folder";
    EXPECT_EQ(GetWordFileCount(), 0) << "Cancel adds nothing";

    platform::set_dialog_observer([](HWND d) {
        // Up two folders and into the card, as a person goes.
        for (const char16_t* step : { u"..", u"..", u"Storage Card", u"Words", u"Travel" }) {
            // Each folder name followed by OK moves the chooser there and leaves it open; the last
            // step names the file and closes it. Two steps up from \My Documents\LXPN reach the
            // root.
            SetDlgItemTextW(d, FILEDLG_NAME, step);
            SendMessageW(d, WM_COMMAND, IDOK, 0);
        }
    });
    testkit::tap_middle(testkit::find_button(GetMainWindow(), u"Find"));
    ASSERT_EQ(GetWordFileCount(), 1);
    EXPECT_EQ(std::u16string(GetWordFilePath(0)), u"\\Storage Card\\Words\\Travel.xwf");
    EXPECT_EQ(GetWordCount(), 12) << "the new file is open";
    EXPECT_EQ(GetAppMode(), 1);
    EXPECT_TRUE(testkit::button_enabled(testkit::find_button(GetMainWindow(), u"Word MC")));
    EXPECT_TRUE(CommandEnabled(kCommandManager));

    // The same file again: refused with a message.
    platform::set_dialog_observer([](HWND d) {
        // The same steps work whether the chooser opens on the word-file folder or on \Storage
        // Card\Words, since both lie two levels below the root.
        for (const char16_t* step : { u"..", u"..", u"Storage Card", u"Words", u"Travel" }) {
            SetDlgItemTextW(d, FILEDLG_NAME, step);
            SendMessageW(d, WM_COMMAND, IDOK, 0);
        }
    });
    {
        // This time the file is added by the menu command and not by the button, so both ways in
        // are covered.
        testkit::BoxAnswers boxes({ u"OK" });
        Command(kCommandAddWordFile);
        EXPECT_EQ(boxes.answered(), 1);
    }
    EXPECT_EQ(GetWordFileCount(), 1);
}

}
}
