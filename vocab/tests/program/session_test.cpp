// A whole session on the sample file, headless on the test clock: the scan
// adds it, the manager adds a word, each exercise is answered right and
// wrong with autoprogress, the review runs in its three modes; then the score
// file is read back by the Python reader and the sounds heard are checked in
// what the speaker got.
#include "vocab/tests/program/LexiphonTestSupport.h"

#include "vocab/GridSearch.h"
#include "vocab/MultipleChoice.h"
#include "vocab/Resources.h"
#include "vocab/Review.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"

#include "controls/Host.h"

#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace lexiphon {
namespace {

class Session : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // No interface sounds: what the speaker gets is the words' sounds alone.
        std::filesystem::remove_all(HostPath(u"\\Program Files\\Lexiphon\\res"));
        // A pool of distractors that holds none of the words' characters.
        std::string pool;
        for (int i = 0; i < 1000; ++i)
            for (int unit : { 0x3400 + i, 0x3800 + i }) {
                pool += static_cast<char>(unit & 0xff);
                pool += static_cast<char>(unit >> 8);
            }
        PutFile(u"\\Program Files\\Lexiphon\\chardat.dat", pool);
    }
    size_t Heard() const { return m_speaker.Heard(); }
    bool HeardAtLeast(size_t frames) const { return m_speaker.HeardAtLeast(frames); }
    std::string Scores() { return Python("scores read '" + HostPath(u"\\Program Files\\Lexiphon\\data\\Session.sf") + "'"); }

    // One multiple-choice run: the first question wrong then right, the rest right at once.
    int AnswerMultipleChoice(const char16_t* caption, int exercise, std::vector<int>& right_first, int& wrong)
    {
        int asked = 0;
        const size_t base = Heard();
        testkit::tap_middle(testkit::find_button(GetMainWindow(), caption));
        MultipleChoiceView v {};
        EXPECT_TRUE(GetMultipleChoiceView(exercise, &v));
        EXPECT_EQ(GetAppMode(), 2);
        asked = v.count;
        for (int q = 0; q < v.count; ++q) {
            EXPECT_TRUE(GetMultipleChoiceView(exercise, &v));
            EXPECT_EQ(v.position, q);
            // Listening plays the answer's sound at every question: heard whole before the answer.
            if (exercise == kExerciseListeningMC) {
                EXPECT_TRUE(HeardAtLeast(base + 5500 * static_cast<size_t>(q + 1))) << q << ": " << Heard() - base;
            }
            if (q == 0)
                wrong = v.answerWord;
            if (q == 0)
                testkit::tap_window(v.choicePane, 60, 18 * (v.answerRow == 0 ? 1 : 0) + 8);
            else
                right_first.push_back(v.answerWord);
            EXPECT_TRUE(GetMultipleChoiceView(exercise, &v));
            testkit::tap_window(v.choicePane, 60, 18 * v.answerRow + 8);
            testkit::advance(1500);
        }
        EXPECT_TRUE(GetMultipleChoiceView(exercise, &v));
        EXPECT_EQ(v.feedbackState, 2) << "right on the last word";
        testkit::tap_middle(testkit::find_button(v.window, u"Close"));
        EXPECT_FALSE(GetMultipleChoiceView(exercise, &v));
        EXPECT_EQ(GetAppMode(), 1);
        return asked;
    }

    testkit::TestClock m_clock;
    SpeakerCapture m_speaker;
};

TEST_F(Session, TheSampleFileFromStartToScores)
{
    std::vector<int> all;
    for (int i = 0; i < 12; ++i)
        all.push_back(i);
    PutWordFile("Session", 12, all, true);
    ASSERT_TRUE(Start());
    ASSERT_EQ(GetWordFileCount(), 1);
    EXPECT_EQ(GetLearningListCount(), 10);

    // The manager adds word 10, which is heard.
    Command(kCommandManager);
    HWND manager = testkit::find_window(u"Options Window", nullptr);
    ASSERT_NE(manager, nullptr);
    size_t before = Heard();
    testkit::tap_middle(testkit::find_button(manager, u"Add a Word"));
    // 2000 frames at 8000 Hz are 5512 at the mixer's 22050 Hz.
    EXPECT_TRUE(HeardAtLeast(before + 5500)) << Heard() - before;
    testkit::tap_middle(testkit::find_button(manager, u"Close"));
    EXPECT_EQ(GetLearningListCount(), 11);
    EXPECT_EQ(GetAppMode(), 1);

    std::vector<int> right[kExerciseCount];
    int wrong[kExerciseCount] {};
    AnswerMultipleChoice(u"Word MC", kExerciseWordMC, right[kExerciseWordMC], wrong[kExerciseWordMC]);
    AnswerMultipleChoice(u"Meaning MC", kExerciseMeaningMC, right[kExerciseMeaningMC], wrong[kExerciseMeaningMC]);
    AnswerMultipleChoice(u"Listening MC", kExerciseListeningMC, right[kExerciseListeningMC], wrong[kExerciseListeningMC]);

    // Grid search: the first word wrong ("EN" on nothing typed), then each typed right.
    testkit::tap_middle(testkit::find_button(GetMainWindow(), u"Grid Search"));
    GridSearchView g {};
    ASSERT_TRUE(GetGridSearchView(&g));
    EXPECT_EQ(GetAppMode(), 2);
    auto tap_cell = [&](int cell) { testkit::tap_window(g.grid, 21 * (cell / 3) + 10, 21 * (cell % 3) + 10); };
    for (int q = 0; q < g.count; ++q) {
        ASSERT_TRUE(GetGridSearchView(&g));
        ASSERT_EQ(g.current, q);
        if (q == 0) {
            wrong[kExerciseGridSearch] = g.word;
            tap_cell(29);
            ASSERT_TRUE(GetGridSearchView(&g));
        } else {
            right[kExerciseGridSearch].push_back(g.word);
        }
        for (char32_t c : GridCharacters(g.answer))
            for (int i = 0; i < kGridCells; ++i)
                if (g.cells[i] == c && i != 27 && i != 29) {
                    tap_cell(i);
                    break;
                }
        tap_cell(29);
        testkit::advance(1500);
    }
    ASSERT_TRUE(GetGridSearchView(&g));
    testkit::tap_middle(testkit::find_button(g.window, u"Close"));
    EXPECT_FALSE(GetGridSearchView(&g));
    EXPECT_EQ(GetAppMode(), 1);

    // The review in its three modes, from the menu's commands.
    const std::pair<unsigned, int> reviews[] = { { kCommandReviewLearningList, kReviewLearningList },
        { kCommandReviewCompleted, kReviewCompletedWords }, { kCommandReviewAll, kReviewAllWords } };
    for (auto [command, mode] : reviews) {
        Command(command);
        ReviewView r {};
        if (mode == kReviewCompletedWords && GetCompletedCount() == 0) {
            EXPECT_FALSE(GetReviewView(&r)) << "nothing completed: no window, the mode stays";
            EXPECT_EQ(GetAppMode(), 1);
            continue;
        }
        ASSERT_TRUE(GetReviewView(&r)) << mode;
        EXPECT_EQ(r.mode, mode);
        EXPECT_EQ(GetAppMode(), 2);
        if (mode == kReviewAllWords) {
            EXPECT_EQ(r.count, 12);
        }
        testkit::tap_middle(testkit::find_button(r.window, u"Close"));
        EXPECT_FALSE(GetReviewView(&r));
        EXPECT_EQ(GetAppMode(), 1);
    }

    // The score file as another reader sees it: in the order of the
    // exercises, a wrong answer clears the word's counters and a right one
    // at the first try sets the exercise's counter.
    Command(kCommandExit);
    std::string scores = Scores();
    std::vector<std::vector<int>> expected(12, std::vector<int> { 0, 0, 0, 0, 0 });
    for (int exercise = 0; exercise < kExerciseCount; ++exercise) {
        expected[wrong[exercise]] = { 0, 0, 0, 0, 0 };
        for (int w : right[exercise])
            expected[w][1 + exercise] = 1;
    }
    for (int w = 0; w < 12; ++w) {
        const WordScore* s = GetWordScore(w);
        ASSERT_NE(s, nullptr);
        // A word right in all four exercises is complete; the progression keeps its counters.
        if (expected[w][1] && expected[w][2] && expected[w][3] && expected[w][4])
            expected[w][0] = 1;
        EXPECT_EQ(s->complete, expected[w][0]) << w;
    }
    std::string rows;
    for (int w = 0; w < 12; ++w) {
        rows += w ? ", [" : "[";
        for (int k = 0; k < 5; ++k)
            rows += (k ? ", " : "") + std::to_string(expected[w][k]);
        rows += "]";
    }
    EXPECT_NE(scores.find("{\"scores\": [" + rows + "]"), std::string::npos) << scores << "\nexpected " << rows;
    EXPECT_EQ(right[kExerciseWordMC].size(), 10u) << "eleven asked, the first of them wrong";
}

}
}
