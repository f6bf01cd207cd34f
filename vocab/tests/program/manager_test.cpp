// The Learning List Manager and the About window: opened over the main
// window, one at a time, and their buttons with the score file read back.
#include "vocab/tests/program/LexiphonTestSupport.h"

#include "vocab/Resources.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"
#include "vocab/Windows.h"
#include "vocab/WordFile.h"

#include "controls/Host.h"
#include "controls/MyMessageBox.h"

#include "platform/commctrl/listview.h"
#include "platform/testkit/Golden.h"
#include "platform/user/user.h"
#include "platform/shell/menubar.h"
#include "platform/testkit/MenuScript.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/StepScript.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace lexiphon {
namespace {

// Sets up a twelve-word file with chosen scores and opens the manager on it. Tests then tap its
// buttons and check the result twice over, in the program's memory and in the score file as the
// script reads it.
class Manager : public ProgramTest {
protected:
    // Sample: 12 words, 0 to 9 listed; complete ones as given.
    void StartWith(const std::vector<int>& complete, const std::vector<int>& listed)
    {
        PutWordFile("Sample", 12, { 11 });
        std::string scores = "{\"scores\": [";
        for (int w = 0; w < 12; ++w) {
            // A completed word gets ones in all five places of its row, any other word zeros.
            bool done = std::find(complete.begin(), complete.end(), w) != complete.end();
            scores += std::string(w ? ", " : "") + (done ? "[1, 1, 1, 1, 1]" : "[0, 0, 0, 0, 0]");
        }
        scores += "], \"completed\": " + std::to_string(complete.size()) + ", \"list\": [";
        for (size_t i = 0; i < listed.size(); ++i)
            scores += (i ? ", " : "") + std::to_string(listed[i]);
        scores += "]}";
        std::filesystem::create_directories(HostPath(u"\\Program Files\\Lexiphon\\data"));
        // The scores have to be on disk before Start, so that the program opens the word file with
        // them and does not begin a fresh list.
        Python("scores write '" + ScorePath() + "'", scores);
        ASSERT_TRUE(Start());
        Command(kCommandManager);
        m_window = testkit::find_window(u"Options Window", nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    static std::string ScorePath() { return HostPath(u"\\Program Files\\Lexiphon\\data\\Sample.sf"); }
    std::string Scores() { return Python("scores read '" + ScorePath() + "'"); }
    HWND List() { return testkit::find_window(WC_LISTVIEWW, nullptr); }
    int Rows() { return ListView_GetItemCount(List()); }
    void TapRow(int row)
    {
        // LVM_GETITEMRECT reads the wanted part of the row from the left field and then overwrites
        // the whole rectangle with the answer.
        RECT r {};
        r.left = LVIR_BOUNDS;
        SendMessageW(List(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
        // The rectangle is in the list's client coordinates while a tap needs screen ones. The
        // point lies 20 pixels into the row at half its height.
        POINT p = testkit::client_to_screen(List(), r.left + 20, (r.top + r.bottom) / 2);
        testkit::tap(p.x, p.y);
    }
    HWND m_window { nullptr };
};

TEST_F(Manager, OpensOverTheMainWindowInModeThreeOnceAtATime)
{
    StartWith({ 10 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    EXPECT_EQ(GetAppMode(), 3);
    RECT main {}, manager {};
    GetWindowRect(GetMainWindow(), &main);
    GetWindowRect(m_window, &manager);
    // The manager shares the left and bottom edges of the main window.
    EXPECT_EQ(manager.left, main.left);
    EXPECT_EQ(manager.bottom, main.bottom);
    EXPECT_EQ(Rows(), 10);
    EXPECT_TRUE(ButtonIsEnabled(FindButton(m_window, u"Add a Word")));
    // Drop needs a chosen row, and none is chosen when the window opens.
    EXPECT_FALSE(ButtonIsEnabled(FindButton(m_window, u"Drop this Word")));
    EXPECT_TRUE(testkit::screen_matches_golden(std::string(SV_TESTS_DIR) + "/golden/manager.png"));

    // Again, by the command and by the call: refused, not doubled.
    Command(kCommandManager);
    LearningListManagerOpen(GetMainWindow());
    testkit::pump();
    int managers = 0;
    // Counts the visible windows of the class, since find_window returns a single one and could
    // not show a second.
    EnumWindows(
        [](HWND w, LPARAM count) {
            WCHAR cls[32] {};
            GetClassNameW(w, cls, 32);
            *reinterpret_cast<int*>(count) += std::u16string(cls) == u"Options Window" && IsWindowVisible(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&managers));
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(GetAppMode(), 3);

    TapWindow(FindButton(m_window, u"Close"));
    EXPECT_EQ(testkit::find_window(u"Options Window", nullptr), nullptr);
    EXPECT_EQ(GetAppMode(), 1);
}

TEST_F(Manager, AddTakesTheNextFreeWordThenBringsBackACompletedOne)
{
    StartWith({ 10 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    // Words 0 to 9 are listed and word 10 is completed, so the next free word is 11.
    TapWindow(FindButton(m_window, u"Add a Word"));
    EXPECT_EQ(Rows(), 11);
    EXPECT_NE(Scores().find("\"list\": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11]"), std::string::npos) << Scores();
    EXPECT_TRUE(ButtonIsEnabled(FindButton(m_window, u"Add a Word")));
    {
        // Only the completed word 10 is left, and bringing it back asks first. Yes clears its
        // counters and lowers the completed count from 1 to 0.
        BoxAnswers boxes({ "yes" });
        TapWindow(FindButton(m_window, u"Add a Word"));
        EXPECT_EQ(boxes.shown(), 1);
    }
    EXPECT_EQ(Rows(), 12);
    std::string scores = Scores();
    EXPECT_NE(scores.find("\"completed\": 0"), std::string::npos) << scores;
    // The double bracket ends the score array, so this matches its last two rows, words 10 and 11.
    EXPECT_NE(scores.find("[0, 0, 0, 0, 0], [0, 0, 0, 0, 0]]"), std::string::npos) << "word 10's counters are zero: " << scores;
    // Word 10 goes to the end of the list, not to its numeric place.
    EXPECT_NE(scores.find("11, 10]"), std::string::npos) << scores;
    EXPECT_FALSE(ButtonIsEnabled(FindButton(m_window, u"Add a Word"))) << "12 of 12 listed";
}

TEST_F(Manager, AFullListLeavesAddOff)
{
    // StartWith is not used because its file has twelve words. Here all ten words fit into a fresh
    // list, which leaves none to add.
    PutWordFile("Ten", 10);
    ASSERT_TRUE(Start());
    Command(kCommandManager);
    m_window = testkit::find_window(u"Options Window", nullptr);
    ASSERT_NE(m_window, nullptr);
    EXPECT_FALSE(ButtonIsEnabled(FindButton(m_window, u"Add a Word")));
}

TEST_F(Manager, DroppingTheThirdRowCompletesTheThirdWord)
{
    StartWith({}, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    // The list is in word order, so row 2 holds word 2.
    TapRow(2);
    HWND drop = FindButton(m_window, u"Drop this Word");
    ASSERT_TRUE(ButtonIsEnabled(drop));
    {
        BoxAnswers boxes({ "ok" });
        TapWindow(drop);
    }
    EXPECT_EQ(Rows(), 9);
    EXPECT_FALSE(ButtonIsEnabled(drop)) << "until another row is chosen";
    std::string scores = Scores();
    EXPECT_NE(scores.find("\"completed\": 1"), std::string::npos) << scores;
    // Expects no match: with word 2 gone, the list can no longer begin 0, 1, 2.
    EXPECT_EQ(scores.find("\"list\": [0, 1, 2,"), std::string::npos) << scores;
    EXPECT_EQ(GetWordScore(2)->complete, 1);
    TapWindow(FindButton(m_window, u"Close"));
    EXPECT_EQ(GetAppMode(), 1);
}

TEST_F(Manager, WhileItsMessageBoxWaitsOnlyTheBoxTakesTapsAndKeys)
{
    StartWith({}, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    TapRow(2);
    HWND drop = FindButton(m_window, u"Drop this Word");
    HWND close = FindButton(m_window, u"Close");
    testkit::StepScript steps;
    bool inside = false;
    // The tap on Drop does not return while the box waits, so the checks must run from inside that
    // wait. The step posts itself again until the box exists, then does its work once.
    std::function<void()> step = [&] {
        HWND box = MyMessageBoxWindow();
        if (!box) {
            steps.post(step);
            return;
        }
        inside = true;
        // The window's Close and another row behind the box change nothing.
        RECT r {};
        GetWindowRect(close, &r);
        // A real tap at the button's place on the screen, so it goes through the same routing as a
        // person's and can be stopped by the box.
        testkit::tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        TapRow(5);
        // Nor does the main window's menu bar, which would open its Tasks menu.
        auto bar = platform::menu_bar_state(platform::menu_bar_of(GetMainWindow()));
        ASSERT_TRUE(bar && !bar->buttons.empty());
        const RECT tasks = bar->buttons[0].rect;
        // Records any menu that opens, so an empty record shows that the tap on the menu bar had
        // no effect.
        testkit::MenuScript menus;
        testkit::tap((tasks.left + tasks.right) / 2, (tasks.top + tasks.bottom) / 2);
        EXPECT_TRUE(menus.shown().empty()) << "a menu opened under the box";
        EXPECT_EQ(MyMessageBoxWindow(), box);
        // Enter answers the box itself, on its focused OK button.
        HWND ok = FindButton(box, u" OK ");
        ASSERT_TRUE(ok);
        EXPECT_EQ(GetFocus(), ok);
        // Watches the button itself, to tell whether Enter reached it as a key message.
        testkit::MessageLog log;
        log.watch("ok", ok);
        testkit::press_key(VK_RETURN);
        bool taken = false;
        for (const auto& m : log.messages())
            taken = taken || m.message == WM_KEYDOWN;
        // If Enter was not taken, the box would wait on and the test would hang. The failure is
        // recorded and the button clicked by messages, so that the test can end.
        if (!taken) {
            ADD_FAILURE() << "the box did not take Enter";
            SendMessageW(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
            SendMessageW(ok, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        }
    };
    steps.post(step);
    TapWindow(drop);
    // Without this, a step that never met the box would skip all its checks unnoticed.
    EXPECT_TRUE(inside);
    EXPECT_EQ(testkit::find_window(u"Options Window", nullptr), m_window) << "Close was not taken";
    EXPECT_EQ(Rows(), 9);
    EXPECT_EQ(GetWordScore(2)->complete, 1);
    // Row 5 was tapped behind the box; its word is unchanged, while word 2 was completed as asked.
    EXPECT_EQ(GetWordScore(5)->complete, 0);
    EXPECT_FALSE(ButtonIsEnabled(drop)) << "no row was chosen under the box";
}

TEST_F(Manager, ATapOnTheBackgroundWritesTheScoreDump)
{
    StartWith({ 10 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    // Set only around the tap, and standard error is captured for the same span, so that the dump
    // can be read as text.
    setenv("SV_DEBUG_OUTPUT", "1", 1);
    testing::internal::CaptureStderr();
    // Between the list and the buttons, on the window itself.
    POINT p = testkit::client_to_screen(m_window, 5, 208);
    testkit::tap(p.x, p.y);
    std::string dump = testing::internal::GetCapturedStderr();
    // The environment belongs to the process, so the variable is removed before later tests run.
    unsetenv("SV_DEBUG_OUTPUT");
    EXPECT_NE(dump.find("PrintAllScores"), std::string::npos) << dump;
    EXPECT_NE(dump.find("nScores_NumOfWords = 12"), std::string::npos);
}

TEST_F(Manager, NotOverAnotherWindow)
{
    PutWordFile("Sample", 12);
    ASSERT_TRUE(Start());
    // Sets the mode of an open exercise without opening one. Both the direct call and the menu
    // command must then refuse and leave the mode alone.
    SetAppMode(2);
    LearningListManagerOpen(GetMainWindow());
    EXPECT_EQ(testkit::find_window(u"Options Window", nullptr), nullptr);
    Command(kCommandManager);
    EXPECT_EQ(testkit::find_window(u"Options Window", nullptr), nullptr);
    EXPECT_EQ(GetAppMode(), 2);
}

using About = ProgramTest;

TEST_F(About, ShowsTheBuildAndClosesBackToTheMode)
{
    PutWordFile("Sample", 12);
    ASSERT_TRUE(Start());
    Command(kCommandAbout);
    HWND about = testkit::find_window(u"About Window", nullptr);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(GetAppMode(), 4);
    // The version is pinned here, so a new one means changing these expectations as well.
    EXPECT_EQ(GetVersionMajor(), 1);
    EXPECT_EQ(GetVersionMinor(), 4);
    EXPECT_EQ(GetBuildNumber(), 691);
    EXPECT_TRUE(testkit::screen_matches_golden(std::string(SV_TESTS_DIR) + "/golden/about.png"));
    AboutOpen();
    testkit::pump();
    // The same handle shows that the first window stayed and was not closed and replaced.
    EXPECT_EQ(testkit::find_window(u"About Window", nullptr), about) << "one at a time";
    TapWindow(FindButton(about, u"Close"));
    EXPECT_EQ(testkit::find_window(u"About Window", nullptr), nullptr);
    EXPECT_EQ(GetAppMode(), 1);
}

TEST_F(About, CtrlAWhileAnExerciseIsOpenOpensNothing)
{
    PutWordFile("Sample", 12);
    ASSERT_TRUE(Start());
    SetAppMode(2);
    // The 1 in the high word marks the command as coming from an accelerator; Command sends 0
    // there, as a menu does.
    SendMessageW(GetMainWindow(), WM_COMMAND, MAKEWPARAM(kCommandAbout, 1), 0);
    testkit::pump();
    EXPECT_EQ(testkit::find_window(u"About Window", nullptr), nullptr);
    EXPECT_EQ(GetAppMode(), 2);
}

}
}
