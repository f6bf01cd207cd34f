/*
 * Checks how a word file's scores are created, loaded, changed and saved, and how the learning
 * list follows them. Each test loads scores into state that all the score functions share, changes
 * it through them, then compares the memory with what it expects or has a Python script read the
 * file. LoadScores must return 0 before the list or a word's score is used, as a refusal leaves
 * the list count at -1. The Python reader and writer keep the file's format from being judged by
 * the code under test alone.
 */
#include "vocab/Scores.h"
#include "vocab/tests/VocabTestSupport.h"

#include <filesystem>

namespace {

class ScoresTest : public VocabTest {
protected:
    std::u16string file() const { return m_folder + u"data\\w.sf"; }
    std::string Read() { return Python("scores read '" + HostPath(file()) + "'"); }
    std::vector<int> List() { return std::vector<int>(GetLearningList(), GetLearningList() + GetLearningListCount()); }
    // Writes straight into the loaded record, past the scoring functions. The complete flag stays
    // as it was until AdvanceLearningList looks at the counters.
    void Counters(int word, int a, int b, int c, int d)
    {
        WordScore* s = GetWordScore(word);
        s->counters[0] = int8_t(a), s->counters[1] = int8_t(b), s->counters[2] = int8_t(c), s->counters[3] = int8_t(d);
    }
};

TEST_F(ScoresTest, ANewWordFileGetsAScoreFileInANewDataFolder)
{
    ASSERT_FALSE(Exists(m_folder + u"data"));
    ASSERT_EQ(LoadScores(u"data\\w", 4), 0);
    EXPECT_EQ(GetFile(file()).size(), 4u + 64 + 4 + 4 + 16);
    EXPECT_EQ(Read(), R"({"scores": [[0, 0, 0, 0, 0], [0, 0, 0, 0, 0], [0, 0, 0, 0, 0], [0, 0, 0, 0, 0]], "completed": 0, "list": [0, 1, 2, 3]})"
                      "\n");
    ASSERT_EQ(LoadScores(u"data\\big", 300), 0);
    // With 300 words the list stops at ten; the four-word file above lists all of its words.
    EXPECT_EQ(List(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
}

TEST_F(ScoresTest, AFileByAnotherWriterIsReadAndChangesReachIt)
{
    std::filesystem::create_directories(HostPath(m_folder + u"data"));
    int code = -1;
    Python("scores write '" + HostPath(file()) + "'", R"({"scores": [[1, 1, 1, 1, 1], [0, 2, 0, -1, 0], [0, 0, 0, 0, 0]], "completed": 1, "list": [2, 1]})", &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(LoadScores(u"data\\w", 3), 0);
    EXPECT_EQ(List(), (std::vector<int> { 2, 1 }));
    EXPECT_EQ(GetCompletedCount(), 1);
    // A row in the file is the complete flag followed by the four counters, so the -1 at position
    // 3 of word 1's row is counters[2].
    EXPECT_EQ(GetWordScore(1)->counters[2], -1);
    // One wrong answer clears all four counters and the flag of a complete word and takes the
    // completed count from 1 to 0.
    ScoreWrongAnswer(0);
    ScoreRightAnswer(2, kExerciseGridSearch);
    EXPECT_EQ(Read(), R"({"scores": [[0, 0, 0, 0, 0], [0, 2, 0, -1, 0], [0, 0, 0, 0, 1]], "completed": 0, "list": [2, 1]})"
                      "\n");
    // Only listed words with a counter not above 0 are to do. Word 1 has 2 here and word 2 has 0,
    // which makes one.
    EXPECT_EQ(CountToDo(kExerciseWordMC), 1);
    EXPECT_EQ(CountToDo(kExerciseGridSearch), 1);
}

// A score file that does not belong to its word file no longer ends the
// program: it is kept aside and the word file is refused once.
TEST_F(ScoresTest, AScoreFileOfAnotherCountIsKeptAsideAndRefused)
{
    ASSERT_EQ(LoadScores(u"data\\w", 4), 0);
    ScoreRightAnswer(1, 0);
    const std::string old = GetFile(file());
    EXPECT_EQ(LoadScores(u"data\\w", 5), -2);
    // -1 means that no scores are loaded, as opposed to 0 for an empty list.
    EXPECT_EQ(GetLearningListCount(), -1);
    EXPECT_FALSE(Exists(file()));
    EXPECT_EQ(GetFile(file() + u".old"), old);
    // The refused file has been moved away, so the second try finds none and starts a new one with
    // five words.
    ASSERT_EQ(LoadScores(u"data\\w", 5), 0);
    EXPECT_EQ(GetLearningListCount(), 5);
}

TEST_F(ScoresTest, BrokenScoreFilesAreKeptAsideToo)
{
    std::filesystem::create_directories(HostPath(m_folder + u"data"));
    // Each case breaks one rule for a file of a single word: the list may not outgrow the words,
    // an entry must be below the word count, and the completed count may not be negative.
    struct Case {
        const char* name;
        const char* json;
    } cases[] = {
        { "list longer than the words", R"({"scores": [[0,0,0,0,0]], "completed": 0, "list": [0, 0]})" },
        { "word number out of range", R"({"scores": [[0,0,0,0,0]], "completed": 0, "list": [3]})" },
        { "negative completed count", R"({"scores": [[0,0,0,0,0]], "completed": -4, "list": []})" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Python("scores write '" + HostPath(file()) + "'", c.json);
        EXPECT_EQ(LoadScores(u"data\\w", 1), -2);
        EXPECT_TRUE(Exists(file() + u".old"));
    }
    PutFile(file(), std::string(3, '\1'));
    EXPECT_EQ(LoadScores(u"data\\w", 1), -2);
}

// Each row: counters given before an exercise closes, the list after it.
TEST_F(ScoresTest, ProgressionMovesCompleteWordsOutAndRefillsInFileOrder)
{
    ASSERT_EQ(LoadScores(u"data\\w", 14), 0);
    ASSERT_EQ(List(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    // The last counter is 0, so word 3 has to stay until the right answer below raises it to 1.
    Counters(3, 1, 2, 1, 0);
    AdvanceLearningList();
    EXPECT_EQ(List(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 })) << "one counter still 0";
    ScoreRightAnswer(3, kExerciseGridSearch);
    Counters(7, 1, 1, 1, 1);
    shell_log().clear();
    AdvanceLearningList();
    // Words 3 and 7 leave, the rest close up in order, and the next unlisted words, 10 and 11,
    // join at the end.
    EXPECT_EQ(List(), (std::vector<int> { 0, 1, 2, 4, 5, 6, 8, 9, 10, 11 }));
    EXPECT_EQ(GetCompletedCount(), 2);
    EXPECT_EQ(GetWordScore(3)->complete, 1);
    EXPECT_EQ(GetWordScore(3)->counters[0], 1);

    ScoreWrongAnswer(3);
    EXPECT_EQ(GetCompletedCount(), 1);
    EXPECT_EQ(GetWordScore(3)->complete, 0);
    EXPECT_EQ(List().size(), 10u) << "a wrong answer does not list the word again";

    int completed[14];
    EXPECT_EQ(ListCompletedWords(completed, 14), 1);
    EXPECT_EQ(completed[0], 7);
    EXPECT_EQ(ListCompletedWords(completed, 0), 0);
}

TEST_F(ScoresTest, WhenEveryWordIsCompleteOrListedTheListShrinks)
{
    ASSERT_EQ(LoadScores(u"data\\w", 3), 0);
    Counters(1, 1, 1, 1, 1);
    AdvanceLearningList();
    EXPECT_EQ(List(), (std::vector<int> { 0, 2 }));
    EXPECT_EQ(AddToLearningList(2), -1);
    // A complete word may be listed again; only one already on the list is turned down with -1.
    EXPECT_EQ(AddToLearningList(1), 0);
    RemoveFromLearningList(0);
    RemoveFromLearningList(2);
    RemoveFromLearningList(1);
    EXPECT_EQ(GetLearningListCount(), 0);
    EXPECT_EQ(CountToDo(3), 0);
    EXPECT_LE(GetCompletedCount(), 3);
}

TEST_F(ScoresTest, ResetShufflesTheFirstWordsUnderTheDevicesRand)
{
    ASSERT_EQ(LoadScores(u"data\\w", 300), 0);
    ScoreRightAnswer(0, 1);
    ASSERT_EQ(ResetScores(u"w"), 0);
    std::vector<int> list = List();
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(GetWordScore(0)->counters[1], 0);
    // The same ten words must no longer stand in ascending order. The searched text has to match
    // the reader's spacing exactly, or it would never be found and the check would pass for any
    // order.
    EXPECT_EQ(Read().find("\"list\": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]"), std::string::npos);
}

}
