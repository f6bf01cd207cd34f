// The three multiple-choice exercises answered by the stylus: right at the
// first attempt, wrong then right, the answer shown, autoprogress on the test
// clock, the marker's full-text popup, and the scores in the file afterwards.
#include "vocab/MultipleChoice.h"
#include "vocab/Scores.h"
#include "vocab/WordFile.h"
#include "vocab/tests/WindowTestSupport.h"

#include "platform/testkit/ui.h"
#include "platform/user/user.h"

#include <algorithm>

namespace {

struct Kind {
    const char* name;
    int exercise;
    int (*start)();
    void (*close)();
    const char16_t* windowClass;
};

const Kind kKinds[] = {
    { "WordMC", kExerciseWordMC, WordMCStart, WordMCClose, u"WordWordMCWindow" },
    { "MeaningMC", kExerciseMeaningMC, MeaningMCStart, MeaningMCClose, u"MeaningMCWindow" },
    { "ListeningMC", kExerciseListeningMC, ListeningMCStart, ListeningMCClose, u"ListeningMCWindow" },
};

class MultipleChoiceTest : public WindowTest, public testing::WithParamInterface<Kind> {
protected:
    MultipleChoiceView View()
    {
        MultipleChoiceView v {};
        EXPECT_TRUE(GetMultipleChoiceView(GetParam().exercise, &v));
        return v;
    }
    void TapRow(int row)
    {
        MultipleChoiceView v = View();
        testkit::tap_window(v.choicePane, 60, 18 * row + 8);
    }
    int WrongRow()
    {
        MultipleChoiceView v = View();
        return v.answerRow == 0 ? 1 : 0;
    }
    int Counter(int word) { return GetWordScore(word)->counters[GetParam().exercise]; }
    // Every learning-list word but the kept ones counted as known in this exercise.
    void KeepOnly(std::vector<int> kept)
    {
        const int* list = GetLearningList();
        for (int i = 0; i < GetLearningListCount(); ++i)
            if (std::find(kept.begin(), kept.end(), list[i]) == kept.end())
                ScoreRightAnswer(list[i], GetParam().exercise);
    }
};

TEST_P(MultipleChoiceTest, RightWrongAndShownAnswersScoreAsTheyShould)
{
    OpenWords(sample_words());
    const Kind& k = GetParam();
    ASSERT_EQ(k.start(), 1);
    testkit::pump();
    MultipleChoiceView v = View();
    EXPECT_EQ(testkit::find_window(k.windowClass, nullptr), v.window);
    EXPECT_TRUE(IsWindowVisible(v.window));
    // Listening asks only the words with a sound; the two without are counted as known.
    EXPECT_EQ(v.count, k.exercise == kExerciseListeningMC ? 8 : 10);
    if (k.exercise == kExerciseListeningMC) {
        EXPECT_EQ(GetWordScore(8)->counters[2], 1);
        EXPECT_EQ(GetWordScore(9)->counters[2], 1);
    }
    EXPECT_EQ(v.feedbackState, -1);
    // Five different words on the rows, the answer among them.
    std::vector<int> rows(v.rowWords, v.rowWords + 5);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(std::unique(rows.begin(), rows.end()), rows.end());
    EXPECT_EQ(v.rowWords[v.answerRow], v.answerWord);

    // Right at the first attempt: the counter goes up, the exercise moves on by itself.
    const int first = v.answerWord;
    TapRow(v.answerRow);
    EXPECT_EQ(View().feedbackState, 1);
    EXPECT_EQ(Counter(first), 1);
    EXPECT_FALSE(testkit::button_enabled(testkit::find_button(v.window, u"Next")));
    testkit::advance(1499);
    EXPECT_EQ(View().position, 0);
    testkit::advance(1);
    v = View();
    EXPECT_EQ(v.position, 1);
    EXPECT_EQ(v.feedbackState, -1);

    // Wrong, then right: the wrong pick resets the word, the right one no longer counts.
    const int second = v.answerWord;
    ScoreRightAnswer(second, (k.exercise + 1) % 4);
    TapRow(WrongRow());
    EXPECT_EQ(View().feedbackState, 0);
    const WordScore* s = GetWordScore(second);
    EXPECT_EQ(s->counters[0] + s->counters[1] + s->counters[2] + s->counters[3], 0);
    TapRow(View().answerRow);
    EXPECT_EQ(View().feedbackState, 1);
    EXPECT_EQ(Counter(second), 0);
    testkit::advance(1500);

    // The answer shown: no score either way, Next moves on.
    v = View();
    EXPECT_EQ(v.position, 2);
    const int third = v.answerWord;
    testkit::click_middle(testkit::find_button(v.window, u"Answer"));
    EXPECT_EQ(View().feedbackState, 3);
    TapRow(View().answerRow);
    EXPECT_EQ(View().feedbackState, 3);
    EXPECT_EQ(Counter(third), 0);
    testkit::click_middle(testkit::find_button(v.window, u"Next"));
    EXPECT_EQ(View().position, 3);

    shell_log().clear();
    testkit::click_middle(testkit::find_button(v.window, u"Close"));
    MultipleChoiceView gone {};
    EXPECT_FALSE(GetMultipleChoiceView(k.exercise, &gone));
    EXPECT_EQ(testkit::find_window(k.windowClass, nullptr), nullptr);
    EXPECT_NE(std::find(shell_log().calls.begin(), shell_log().calls.end(), "restore mode"), shell_log().calls.end());

    // The file as another reader sees it: complete, then the four counters.
    std::vector<std::vector<int>> file = ScoresInFile();
    ASSERT_EQ(file.size(), 12u);
    EXPECT_EQ(file[first][1 + k.exercise], 1);
    EXPECT_EQ(file[second], (std::vector<int> { 0, 0, 0, 0, 0 }));
    EXPECT_EQ(file[third][1 + k.exercise], 0);
}

TEST_P(MultipleChoiceTest, ARightPickOnTheLastWordEndsTheRunWithoutATimer)
{
    OpenWords(sample_words());
    const Kind& k = GetParam();
    KeepOnly({ 3 });
    ASSERT_EQ(k.start(), 1);
    MultipleChoiceView v = View();
    ASSERT_EQ(v.count, 1);
    EXPECT_FALSE(testkit::button_enabled(testkit::find_button(v.window, u"Next")));
    TapRow(v.answerRow);
    EXPECT_EQ(View().feedbackState, 2);
    testkit::advance(5000);
    EXPECT_EQ(View().position, 0);
    EXPECT_EQ(View().feedbackState, 2);
    // Closing runs the progression: word 3 is right in this exercise only, so it stays listed.
    k.close();
    const int* list = GetLearningList();
    EXPECT_NE(std::find(list, list + GetLearningListCount(), 3), list + GetLearningListCount());
}

TEST_P(MultipleChoiceTest, ACutRowOpensItsFullTextAndThePenUpAfterClosingItIsIgnored)
{
    OpenWords(sample_words());
    const Kind& k = GetParam();
    KeepOnly({ 7 });
    ASSERT_EQ(k.start(), 1);
    MultipleChoiceView v = View();
    int cut_row = -1;
    for (int r = 0; r < 5; ++r) {
        // A text of five units or fewer is never cut.
        if (v.cut[r])
            cut_row = r;
    }
    if (k.exercise == kExerciseMeaningMC) {
        // The rows are words there: none is long enough to be cut.
        EXPECT_EQ(cut_row, -1);
        return;
    }
    ASSERT_EQ(cut_row, v.answerRow);
    testkit::tap_window(v.choicePane, 195, 18 * cut_row + 10);
    v = View();
    ASSERT_NE(v.popup, nullptr);
    EXPECT_EQ(v.feedbackState, -1);
    testkit::tap_window(v.popup, 50, 50);
    v = View();
    EXPECT_EQ(v.popup, nullptr);
    EXPECT_EQ(v.feedbackState, -1);
    EXPECT_EQ(Counter(7), 0);
}

TEST_P(MultipleChoiceTest, NothingToAskOpensNoWindow)
{
    const Kind& k = GetParam();
    // No learning list: silently nothing.
    EXPECT_EQ(k.start(), 0);

    // Fewer than five words: a message.
    {
        std::vector<TestWord> four(sample_words().begin(), sample_words().begin() + 4);
        OpenWords(four, u"four");
        testkit::BoxAnswers boxes({ u"OK" });
        EXPECT_EQ(k.start(), 0);
        EXPECT_EQ(boxes.answered(), 1);
    }
    EXPECT_EQ(testkit::find_window(k.windowClass, nullptr), nullptr);

    // Everything already right in this exercise: a message, and the window is gone.
    OpenWords(sample_words());
    KeepOnly({});
    {
        testkit::BoxAnswers boxes({ u"OK" });
        EXPECT_EQ(k.start(), 0);
        EXPECT_EQ(boxes.answered(), 1);
    }
    EXPECT_EQ(testkit::find_window(k.windowClass, nullptr), nullptr);
    MultipleChoiceView v {};
    EXPECT_FALSE(GetMultipleChoiceView(k.exercise, &v));
}

TEST_P(MultipleChoiceTest, ASecondStartWhileOpenIsRefused)
{
    OpenWords(sample_words());
    const Kind& k = GetParam();
    ASSERT_EQ(k.start(), 1);
    MultipleChoiceView before = View();
    EXPECT_EQ(k.start(), 0);
    MultipleChoiceView after = View();
    EXPECT_EQ(after.window, before.window);
    EXPECT_EQ(after.answerWord, before.answerWord);
    static int windows;
    windows = 0;
    EnumWindows([](HWND h, LPARAM l) -> BOOL {
        WCHAR cls[64];
        GetClassNameW(h, cls, 64);
        if (std::u16string(cls) == reinterpret_cast<const Kind*>(l)->windowClass)
            ++windows;
        return TRUE;
    }, reinterpret_cast<LPARAM>(&k));
    EXPECT_EQ(windows, 1);
}

TEST_P(MultipleChoiceTest, TheAnswersSoundPlaysOrIsMeasuredAndPlaysAgainOnRequest)
{
    OpenWords(sample_words());
    const Kind& k = GetParam();
    ASSERT_EQ(k.start(), 1);
    auto count = [](const char* what) {
        return std::count_if(shell_log().calls.begin(), shell_log().calls.end(),
            [&](const std::string& c) { return c.rfind(what, 0) == 0; });
    };
    MultipleChoiceView v = View();
    // Listening plays the answer at every question; the others only measure it for the speaker.
    if (k.exercise == kExerciseListeningMC) {
        EXPECT_GE(count("play "), 1);
        shell_log().clear();
        testkit::click_middle(testkit::find_button(v.window, u"Play Sound"));
        EXPECT_EQ(count("play "), 1);
    } else {
        EXPECT_EQ(count("play "), 0);
        EXPECT_GE(count("measure "), 1);
        shell_log().clear();
        HWND speaker = testkit::find_window(u"SpeakerButtonClassWndClass", nullptr);
        ASSERT_NE(speaker, nullptr);
        testkit::tap_window(speaker, 9, 7);
        EXPECT_EQ(count("play "), 1);
    }
    // The sound played is the answer's own.
    char hex[8];
    snprintf(hex, sizeof hex, "%c%c", static_cast<char>(v.answerWord >> 8), static_cast<char>(v.answerWord & 0xff));
    EXPECT_EQ(shell_log().lastSound, std::string("RIFF", 4) + std::string(hex, 2));
}

TEST_P(MultipleChoiceTest, ClosingWhileAutoprogressingLeavesNoTimerBehind)
{
    OpenWords(sample_words());
    const Kind& k = GetParam();
    ASSERT_EQ(k.start(), 1);
    TapRow(View().answerRow);
    ASSERT_EQ(View().feedbackState, 1);
    k.close();
    testkit::advance(3000);
    MultipleChoiceView v {};
    EXPECT_FALSE(GetMultipleChoiceView(k.exercise, &v));
    // A new run starts from its first question.
    ASSERT_EQ(k.start(), 1);
    EXPECT_EQ(View().position, 0);
    testkit::advance(3000);
    EXPECT_EQ(View().position, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MultipleChoiceTest, testing::ValuesIn(kKinds),
    [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ListeningWithoutAnySoundRaisesEveryListeningCounter)
{
    std::vector<TestWord> silent = sample_words();
    for (TestWord& w : silent)
        w.sound = false;
    OpenWords(silent);
    {
        testkit::BoxAnswers boxes({ u"OK" });
        EXPECT_EQ(ListeningMCStart(), 0);
        EXPECT_EQ(boxes.answered(), 1);
    }
    const int* list = GetLearningList();
    for (int i = 0; i < GetLearningListCount(); ++i)
        EXPECT_EQ(GetWordScore(list[i])->counters[kExerciseListeningMC], 1) << list[i];
}

}
