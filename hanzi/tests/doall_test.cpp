// The Do-All sequence through the real program: the five exercises one after
// the other with scripted answers, right and wrong, under the platform's
// rand(); then the progression once, the scores read back by Python.
#include "hanzi/tests/ProgramTestSupport.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/ChoiceExercise.h"
#include "hanzi/GridSearchExercise.h"
#include "hanzi/LearningList.h"
#include "hanzi/MainWindow.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/StrokeOrderExercise.h"
#include "hanzi/TonesExercise.h"

#include "platform/testkit/HostFiles.h"
#include "platform/testkit/ui.h"
#include "platform/user/menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace htest {
namespace {

class DoAll : public ProgramTest { };

// The choice pane's rows in the exercise window: the frame at (10, 84), the pane at (8, 3) in it.
void TapChoiceRow(int row)
{
    testkit::tap_window(GetChoiceWindow(), 18 + 60, 87 + 18 * row + 9);
    testkit::pump();
}

// The slots of each character the Python reader lists: character -> slot -> value.
std::map<int, std::map<int, int>> ReadScoresWithPython(const std::string& path)
{
    int code = 0;
    std::string out = testkit::run_program("python3 " + std::string(SV_TESTS_DIR) + "/read_scores.py '" + path + "'", "", &code);
    EXPECT_EQ(code, 0) << out;
    std::map<int, std::map<int, int>> scores;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int c = 0;
        fields >> c;
        std::string slot;
        while (fields >> slot) {
            auto eq = slot.find('=');
            scores[c][std::stoi(slot.substr(0, eq))] = std::stoi(slot.substr(eq + 1));
        }
    }
    return scores;
}

bool ExercisesGreyed() { return (ProgramTest::MenuState(kCommandDoAll) & MF_GRAYED) != 0; }

TEST_F(DoAll, FiveExercisesThenTheProgressionOnce)
{
    ASSERT_TRUE(Start());
    // Next moves on, not the autoprogress timer.
    for (int t = 0; t < 5; ++t)
        SetOption(kOptionAutoprogress + t, 0);
    std::vector<int> before;
    for (int i = 0; i < GetLearningListCount(); ++i)
        before.push_back(GetLearningListAt(i));
    // Every character has passed all but the meaning exercise.
    for (int c : before)
        for (int slot = 1; slot < 5; ++slot)
            SetScore(c, slot, 1);

    testkit::press_button(GetMainWindow(), u"Do Exercises");
    ASSERT_TRUE(GetChoiceWindow());
    EXPECT_EQ(GetDoAllState(), 0);
    EXPECT_TRUE(ExercisesGreyed());
    // Right for the first character asked, wrong for the second.
    int right = GetChoiceTarget();
    TapChoiceRow(GetChoiceAnswerRow());
    testkit::press_button(GetChoiceWindow(), u"Next");
    int wrong = GetChoiceTarget();
    ASSERT_NE(wrong, right);
    TapChoiceRow((GetChoiceAnswerRow() + 1) % 5);
    testkit::press_button(GetChoiceWindow(), u"Close");

    // Pinyin: only the character answered wrong is left to ask; right this time.
    ASSERT_TRUE(GetChoiceWindow());
    EXPECT_EQ(GetDoAllState(), 1);
    EXPECT_EQ(GetChoiceTarget(), wrong);
    TapChoiceRow(GetChoiceAnswerRow());
    testkit::press_button(GetChoiceWindow(), u"Close");

    // Tones, stroke order and grid search closed unanswered.
    EXPECT_EQ(GetDoAllState(), 2);
    ASSERT_TRUE(GetTonesWindow());
    testkit::press_button(GetTonesWindow(), u"Close");
    EXPECT_EQ(GetDoAllState(), 3);
    ASSERT_TRUE(GetStrokeOrderWindow());
    testkit::press_button(GetStrokeOrderWindow(), u"Close");
    EXPECT_EQ(GetDoAllState(), 4);
    ASSERT_TRUE(GetCharacterGridWindow());
    EXPECT_TRUE(ExercisesGreyed());
    testkit::press_button(GetCharacterGridWindow(), u"Close");

    // The sequence is over, the progression ran once: the completed character went, a new one came.
    EXPECT_EQ(GetDoAllState(), -1);
    EXPECT_FALSE(ExercisesGreyed());
    EXPECT_FALSE(IsInLearningList(right));
    EXPECT_TRUE(IsInLearningList(wrong));
    EXPECT_EQ(GetLearningListCount(), kDefaultListLength);
    EXPECT_EQ(GetCompletedCount(), 1);
    std::set<int> added;
    for (int i = 0; i < GetLearningListCount(); ++i)
        if (std::find(before.begin(), before.end(), GetLearningListAt(i)) == before.end())
            added.insert(GetLearningListAt(i));
    EXPECT_EQ(added.size(), 1u);

    auto scores = ReadScoresWithPython(HostFile("scores.dat"));
    EXPECT_EQ(scores[right], (std::map<int, int> { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 19, 1 } }));
    EXPECT_EQ(scores[wrong], (std::map<int, int> { { 1, 1 } })) << "the wrong answer cleared it, pinyin scored again";
    for (int c : before) {
        if (c != right && c != wrong) {
            EXPECT_EQ(scores[c], (std::map<int, int> { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 } })) << c;
        }
    }

    // The next Do-All starts again with the meaning exercise.
    testkit::press_button(GetMainWindow(), u"Do Exercises");
    EXPECT_EQ(GetDoAllState(), 0);
    EXPECT_TRUE(GetChoiceWindow());
}

}
}
