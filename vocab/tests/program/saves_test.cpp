// A score folder that cannot take the scores (read-only, or full): the learner
// is told once and why, what was answered stays in memory through the
// exercise and its close, and the next save that can be made writes it all.
#include "vocab/tests/program/LexiphonTestSupport.h"

#include "vocab/MultipleChoice.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"

#include "controls/Host.h"

#include "platform/testkit/DeviceState.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace lexiphon {
namespace {

namespace fs = std::filesystem;

const std::u16string kScores = u"\\Program Files\\Lexiphon\\data\\Sample.sf";

class Saves : public ProgramTest {
protected:
    // The rename of a new score file cannot go over a folder in its place, even for root.
    void Block()
    {
        fs::remove(HostPath(kScores));
        fs::create_directories(HostPath(kScores) + "/x");
    }
    void Unblock() { fs::remove_all(HostPath(kScores)); }
    // Word MC opened; each question answered right, the first one inside answer_first.
    std::vector<int> AnswerWordMc(const std::function<void(const std::function<void()>&)>& answer_first)
    {
        std::vector<int> right;
        TapWindow(FindButton(GetMainWindow(), u"Word MC"));
        MultipleChoiceView v {};
        EXPECT_TRUE(GetMultipleChoiceView(kExerciseWordMC, &v));
        for (int q = 0; q < v.count; ++q) {
            EXPECT_TRUE(GetMultipleChoiceView(kExerciseWordMC, &v));
            right.push_back(v.answerWord);
            auto tap = [&] { testkit::tap_window(v.choicePane, 60, 18 * v.answerRow + 8); };
            if (q == 0)
                answer_first(tap);
            else
                tap();
            EXPECT_TRUE(GetMultipleChoiceView(kExerciseWordMC, &v));
            EXPECT_GE(v.feedbackState, 1) << "right, and shown as right";
            testkit::advance(1500);
        }
        TapWindow(FindButton(v.window, u"Close"));
        return right;
    }
    std::string Scores() { return Python("scores read '" + HostPath(kScores) + "'"); }
    testkit::TestClock m_clock;
};

TEST_F(Saves, AReadOnlyScoreFileIsToldOnceAndTheAnswersSavedWhenItCanBe)
{
    PutWordFile("Sample", 12);
    ASSERT_TRUE(Start());
    Block();
    std::u16string told;
    const std::vector<int> right = AnswerWordMc([&](const std::function<void()>& tap) {
        BoxAnswers boxes({ "ok" });
        tap();
        EXPECT_EQ(boxes.shown(), 1);
        if (!boxes.texts().empty())
            told = boxes.texts()[0];
    });
    EXPECT_NE(told.find(u"Your progress could not be saved in data\\Sample.sf: the folder or the file is read-only."),
        std::u16string::npos);
    EXPECT_EQ(GetAppMode(), 1) << "closed";
    EXPECT_TRUE(fs::is_directory(HostPath(kScores))) << "nothing written over it";
    // Through the exercise and its close the answers stay in memory.
    for (int w : right)
        EXPECT_EQ(GetWordScore(w)->counters[kExerciseWordMC], 1) << w;
    // The folder takes files again: the next save writes every answer.
    Unblock();
    ScoreRightAnswer(right[0], kExerciseGridSearch);
    const std::string scores = Scores();
    Stop();
    ASSERT_TRUE(Start());
    for (int w : right)
        EXPECT_EQ(GetWordScore(w)->counters[kExerciseWordMC], 1) << "after a restart " << w << "\n" << scores;
}

TEST_F(Saves, AFullStorageIsNamed)
{
    PutWordFile("Sample", 12);
    ASSERT_TRUE(Start());
    std::u16string told;
    const std::vector<int> right = AnswerWordMc([&](const std::function<void()>& tap) {
        BoxAnswers boxes({ "ok" });
        testkit::with_file_size_limit(64, tap);
        EXPECT_EQ(boxes.shown(), 1);
        if (!boxes.texts().empty())
            told = boxes.texts()[0];
    });
    EXPECT_NE(told.find(u"data\\Sample.sf: the storage is full."), std::u16string::npos);
    // The room came back with the next answer: it saved them all.
    Stop();
    ASSERT_TRUE(Start());
    for (int w : right)
        EXPECT_EQ(GetWordScore(w)->counters[kExerciseWordMC], 1) << w;
}

}
}
