/*
 * Checks how alike two texts are rated, how the wrong answers of a multiple choice question are
 * picked, and how they are laid out in rows with the right one. The picker gets its words from a
 * list in memory through the ReadWord callback, so no word file is opened. The picker's tests run
 * once for each of the three multiple choice exercises, with the random generator seeded afresh
 * each time.
 */
#include "vocab/Distractors.h"
#include "vocab/Options.h"
#include "vocab/Scores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

TEST(Similarity, AlignedCharactersOverTheFirstTextsLength)
{
    // The order of the two texts matters: "ABCD" against "AB" gives 25, one character in 4, while
    // "AB" against "ABCD" gives 50, one in 2. Two empty texts count as equal, and a single empty
    // one gives 0 on either side.
    struct Case {
        const char16_t *a, *b;
        int percent;
    } cases[] = {
        { u"ABCD", u"ABCD", 100 },
        { u"", u"", 100 },
        { u"ABCD", u"ABXD", 75 },
        { u"AB", u"XABY", 50 },
        { u"ABCD", u"AB", 25 },
        { u"AB", u"ABCD", 50 },
        { u"AB", u"", 0 },
        { u"", u"AB", 0 },
        { u"ABC", u"XYZ", 0 },
        { u"\u4e66\u5e97", u"\u4e66\u684c", 50 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextSimilarityPercent(c.a, c.b), c.percent);
}

struct Words {
    std::vector<std::pair<std::u16string, std::u16string>> items; // word, meaning
    int reads { 0 };
};

bool ReadWord(int word, WordRecord& record, void* context)
{
    Words& w = *static_cast<Words*>(context);
    ++w.reads;
    if (word < 0 || word >= static_cast<int>(w.items.size()))
        return false;
    // copy() writes no terminating zero, so the record is zeroed first to supply it. For a word
    // out of range the record is left as it was.
    record = {};
    w.items[word].first.copy(record.fields[0], 255);
    w.items[word].second.copy(record.fields[2], 255);
    return true;
}

// Texts repeat after 26 words: word 26 is "Sa_Ta" like word 0. The last without_meaning words get
// an empty meaning, so Make(8, 6) leaves a meaning on words 0 and 1 only.
Words Make(int n, int without_meaning = 0)
{
    Words w;
    for (int i = 0; i < n; ++i)
        w.items.push_back({ std::u16string(u"S") + char16_t(u'a' + i % 26) + u"_T" + char16_t(u'a' + i % 26),
            i < n - without_meaning ? u"m" : u"" });
    return w;
}

class DistractorsTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        srand(1);
        SetCharacterSet(0);
    }
    int Choose(Words& w, int answer, const std::vector<int>& list, int learning, int out[4])
    {
        // The list and its learning count describe the exercise; the size of w.items is passed as
        // the whole file, from which words outside the list can come.
        return ChooseDistractorsFrom(GetParam(), answer, list.data(), static_cast<int>(list.size()), learning,
            static_cast<int>(w.items.size()), ReadWord, &w, out);
    }
    static void ExpectDistinct(const int* out, int n, int answer)
    {
        std::set<int> seen(out, out + n);
        EXPECT_EQ(seen.size(), static_cast<size_t>(n));
        EXPECT_EQ(seen.count(answer), 0u);
    }
};

TEST_P(DistractorsTest, FiveWordsGiveTheOtherFour)
{
    Words w = Make(5);
    int out[4] = { -1, -1, -1, -1 };
    ASSERT_EQ(Choose(w, 2, { 0, 1, 2, 3, 4 }, 5, out), 4);
    std::vector<int> got(out, out + 4);
    std::sort(got.begin(), got.end());
    // Only four other words exist, so the result is fixed but for its order, hence the sort.
    EXPECT_EQ(got, (std::vector<int> { 0, 1, 3, 4 }));
}

TEST_P(DistractorsTest, AOneWordListLeavesEverythingToTheWholeFile)
{
    Words w = Make(30);
    int out[4];
    ASSERT_EQ(Choose(w, 7, { 7 }, 1, out), 4);
    ExpectDistinct(out, 4, 7);
}

TEST_P(DistractorsTest, LikeWordsArePreferred)
{
    Words w = Make(40);
    // Word 5 is the only other word of the answer's length sharing its first character.
    w.items[3].first = u"ABCD_x";
    w.items[5].first = u"ABCX_y";
    int out[4];
    ASSERT_EQ(Choose(w, 3, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 10, out), 4);
    ExpectDistinct(out, 4, 3);
    // The word exercise is not held to picking word 5; the other two must have it among their
    // four.
    if (GetParam() != kExerciseWordMC) {
        EXPECT_NE(std::find(out, out + 4, 5), out + 4);
    }
}

// Files that cannot supply four: the search ends with what there is.
TEST_P(DistractorsTest, APoolTooSmallOrWithoutMeaningsEnds)
{
    // The answer is word 0 and never counts. Of 3 words 2 remain; of 8 with 6 lacking a meaning
    // only word 1 does; with no meanings at all, or no other word, the result is 0.
    struct Case {
        int words, without_meaning, expected;
    } cases[] = { { 3, 0, 2 }, { 8, 6, 1 }, { 6, 6, 0 }, { 1, 0, 0 }, { 0, 0, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        Words w = Make(c.words, c.without_meaning);
        std::vector<int> list;
        for (int i = 0; i < c.words; ++i)
            list.push_back(i);
        int out[4] = { -1, -1, -1, -1 };
        EXPECT_EQ(Choose(w, 0, list, c.words, out), c.expected);
        ExpectDistinct(out, c.expected, 0);
    }
    Words w = Make(10);
    int out[4];
    EXPECT_EQ(Choose(w, 0, {}, 0, out), 4) << "an empty exercise list draws nothing below 0";
}

TEST_P(DistractorsTest, AnEmptyAnswerTextDividesByNothing)
{
    Words w = Make(12);
    // Nothing stands on either side of the bar, so the answer's text has length zero in both
    // character sets.
    w.items[4].first = u"_";
    int out[4];
    EXPECT_EQ(Choose(w, 4, { 1, 4, 9 }, 3, out), 4);
    ExpectDistinct(out, 4, 4);
}

TEST_P(DistractorsTest, TheSameSeedReplaysTheSameQuestion)
{
    Words w = Make(50);
    int a[4], b[4], rows_a[5], rows_b[5];
    Choose(w, 11, { 3, 11, 20, 21 }, 4, a);
    int pa = OrderChoiceRows(11, a, 4, rows_a);
    // Picking and ordering both draw random numbers, so the seed is set back before the pair of
    // calls, to the value SetUp used for the first round.
    srand(1);
    Choose(w, 11, { 3, 11, 20, 21 }, 4, b);
    int pb = OrderChoiceRows(11, b, 4, rows_b);
    EXPECT_EQ(std::vector<int>(rows_a, rows_a + 5), std::vector<int>(rows_b, rows_b + 5));
    EXPECT_EQ(pa, pb);
    EXPECT_EQ(rows_a[pa], 11);
}

INSTANTIATE_TEST_SUITE_P(Exercises, DistractorsTest, testing::Values(kExerciseWordMC, kExerciseMeaningMC, kExerciseListeningMC));

TEST(ChoiceRows, TheAnswerRowSplitsTheShuffledDistractors)
{
    srand(1);
    int d[4] = { 10, 11, 12, 13 };
    int rows[5];
    int p = OrderChoiceRows(99, d, 4, rows);
    ASSERT_GE(p, 0);
    ASSERT_LT(p, 5);
    EXPECT_EQ(rows[p], 99);
    std::vector<int> others;
    for (int r = 0; r < 5; ++r)
        if (r != p)
            others.push_back(rows[r]);
    // The distractors keep their given order around the answer: with p = 2 the rows are 10, 11,
    // 99, 12, 13.
    EXPECT_EQ(others, std::vector<int>(d, d + 4));
    int few[4] = { 10, -1, -1, -1 };
    p = OrderChoiceRows(99, few, 1, rows);
    // With one distractor the answer can be only in row 0 or 1, and the three rows after them hold
    // -1.
    EXPECT_LE(p, 1);
    EXPECT_EQ(rows[p], 99);
    EXPECT_EQ(std::count(rows, rows + 5, -1), 3);
}

}
