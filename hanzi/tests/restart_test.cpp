// The program run after run on one program folder: each later run is a
// process of its own (a child of the test), as a learner starts it again.
#include "hanzi/tests/HanziUiSupport.h"
#include "hanzi/tests/ProgramTestSupport.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/LearningList.h"
#include "hanzi/MainWindow.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/StrokeOrderExercise.h"

#include "platform/testkit/ChildProcess.h"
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

}
}
