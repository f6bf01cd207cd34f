// The program run after run on one program folder: each later run is a
// process of its own (a child of the test), as a learner starts it again.
#include "hanzi/tests/HanziUiSupport.h"
#include "hanzi/tests/ProgramTestSupport.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/LearningList.h"
#include "hanzi/MainWindow.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/ReviewWindow.h"
#include "hanzi/StrokeAnimation.h"
#include "hanzi/StrokeOrderExercise.h"
#include "hanzi/StrokePractice.h"

#include "controls/Button.h"

#include "platform/host/Clock.h"
#include "platform/testkit/ChildProcess.h"
#include "platform/testkit/Eventually.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

namespace htest {
namespace {

using testkit::ChildProcess;

class Restart : public ProgramTest {
protected:
    // Exit from the menu; the quit it posts is this process's own business.
    static void Exit()
    {
        Command(kCommandExit);
        MSG msg;
        PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    static int RunAgain(const char* role)
    {
        ChildProcess run(role);
        return run.wait();
    }
};

// The Stroke Order exercise on its display: a tap at the start of each stroke in order.
void PassStrokeOrder(int character)
{
    HWND window = GetStrokeOrderWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(GetStrokeOrderTarget(), character);
    ReadStrokeBlock(character);
    for (int s = 0; s < GetStrokeCount(); ++s) {
        POINT p = GetStrokeStart(s);
        testkit::tap_window(window, 10 + StrokeOrderCoordinate(p.x), 22 + StrokeOrderCoordinate(p.y));
    }
    testkit::pump();
}

// The last character of the data has the file's spare record: what is passed
// and completed on it is there at the next start, read back by Python too.
TEST_F(Restart, TheLastCharactersPassedExerciseAndCompletionSurviveRestarts)
{
    const std::string role = ChildProcess::role();
    if (role == "second") {
        ASSERT_TRUE(Start());
        EXPECT_EQ(GetScoreRecord(kDefaultCharCount)[3], 1);
        // Passed before: the exercise has nothing left to ask.
        BoxAnswers boxes;
        boxes.answer(u"OK");
        Command(50004);
        EXPECT_EQ(boxes.answered(), 1);
        EXPECT_FALSE(GetStrokeOrderWindow());
        SelectRow(0);
        boxes.answer(u"Yes");
        Press(GetMainWindow(), u"Remove Word");
        EXPECT_EQ(GetCompletedCount(), 1);
        // Added again, as Add Word may add a character already completed.
        AddToLearningList(kDefaultCharCount);
        Exit();
        return;
    }
    if (role == "third") {
        ASSERT_TRUE(Start());
        ASSERT_TRUE(IsInLearningList(kDefaultCharCount));
        ProgressLearningList();
        EXPECT_FALSE(IsInLearningList(kDefaultCharCount));
        EXPECT_EQ(GetCompletedCount(), 1) << "completed once, not once per run";
        Exit();
        return;
    }
    Put("llist.dat", le32({ 1, kDefaultCharCount }));
    ASSERT_TRUE(Start());
    SetOption(kOptionAutoprogress + 3, 0);
    Command(50004);
    PassStrokeOrder(kDefaultCharCount);
    Press(GetStrokeOrderWindow(), u"Close");
    EXPECT_EQ(read_scores_with_python(HostFile("scores.dat")), "1001 3=1\n");
    Exit();

    EXPECT_EQ(RunAgain("second"), 0);
    EXPECT_EQ(read_scores_with_python(HostFile("scores.dat")), "1001 0=1 1=1 2=1 3=1 4=1 5=1 19=1\n");
    EXPECT_EQ(RunAgain("third"), 0);
    EXPECT_EQ(Get("clist.dat").substr(4, 4), le32({ 1 }));
    EXPECT_EQ(Get("scores.dat").size(), 80080u);
}

// A tap on Exit that is still queued while the program pumps messages inside a
// handler (here the progression adding a row after an exercise's Close) ends
// the program all the same: the quit it posts reaches the program's own loop.
TEST_F(Restart, ExitTappedWhileTheProgressionRunsEndsTheProgram)
{
    if (ChildProcess::role() == "next") {
        // The run that is ending is no running copy: this start is the program.
        ASSERT_TRUE(Start());
        EXPECT_EQ(GetLearningListCount(), 1);
        EXPECT_EQ(GetLearningListAt(0), 2);
        Exit();
        return;
    }
    const int c = 1;
    Put("llist.dat", le32({ 1, c }));
    ASSERT_TRUE(Start());
    for (int slot : { 0, 1, 2, 4 })
        SetScore(c, slot, 1);
    SetOption(kOptionAutoprogress + 3, 0);
    Command(50004);
    PassStrokeOrder(c);
    HWND close = FindButton(GetStrokeOrderWindow(), u"Close");
    ASSERT_TRUE(close);
    RECT r {};
    GetClientRect(close, &r);
    POINT at = testkit::client_to_screen(close, r.right / 2, r.bottom / 2);
    testkit::inject_tap(at.x, at.y);
    POINT exit = MenuButton(u"Exit");
    testkit::inject_tap(exit.x, exit.y);
    testkit::pump();
    EXPECT_EQ(GetCompletedCount(), 1) << "the exercise closed and the progression ran";
    EXPECT_FALSE(GetMainWindow());
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is left for the program's loop";
    // While this run has not ended yet, the next one starts as the program.
    EXPECT_EQ(RunAgain("next"), 0);
}

// Exit stops the animations of the Review and the stroke practice windows and
// joins their workers without waiting for any of their steps.
TEST_F(Restart, ExitWhileAnimationsRunWaitsForNoStepOfThem)
{
    testkit::TestClock clock;
    ASSERT_TRUE(Start());
    Press(GetMainWindow(), u"Review List");
    ASSERT_TRUE(GetReviewWindow());
    Press(GetReviewWindow(), u"Animate");
    const StrokeAnimation* review = GetReviewAnimation();
    ASSERT_TRUE(testkit::eventually([&] { return review->steps >= 1; }));
    Command(kCommandStrokePractice);
    ASSERT_TRUE(GetStrokePracticeWindow());
    Press(GetStrokePracticeWindow(), u"Animate");
    ASSERT_EQ(LiveStrokeAnimations(), 1);
    const std::uint64_t before = host::clock_ms();
    Exit();
    EXPECT_EQ(host::clock_ms(), before);
    EXPECT_FALSE(GetMainWindow());
    EXPECT_FALSE(GetReviewWindow());
    EXPECT_FALSE(GetStrokePracticeWindow());
    EXPECT_EQ(LiveStrokeAnimations(), 0);
    EXPECT_FALSE(review->thread);
}

// The single-instance rule across processes: a start while a copy runs brings
// that copy forward and ends; once the copy has taken Exit, a start is the program.
TEST_F(Restart, AStartWhileACopyRunsEndsAndOneAfterItsExitIsTheProgram)
{
    if (ChildProcess::role() == "copy") {
        ASSERT_TRUE(Start());
        Put("copy-ready", "");
        // Running, until the test has tried its start.
        ASSERT_TRUE(testkit::eventually([] {
            testkit::pump();
            return Exists("copy-go");
        }));
        Exit();
        return;
    }
    ChildProcess copy("copy");
    ASSERT_TRUE(testkit::eventually([] { return Exists("copy-ready"); }));
    EXPECT_EQ(InitInstance(GetModuleHandleW(nullptr), SW_SHOW), 0) << "a copy runs";
    EXPECT_FALSE(GetMainWindow());
    Put("copy-go", "");
    EXPECT_EQ(copy.wait(), 0);
    ASSERT_TRUE(Start()) << "the copy has ended";
    Exit();
}

}
}
