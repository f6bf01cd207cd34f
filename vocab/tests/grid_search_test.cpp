// Grid Search typed by the stylus: the grid's make-up, right and wrong
// answers, "BS", the answer shown, autoprogress, the last item, and the
// bounds on long words, small pools and long typing.
#include "vocab/GridSearch.h"
#include "vocab/Options.h"
#include "vocab/Scores.h"
#include "vocab/WordFile.h"
#include "vocab/tests/WindowTestSupport.h"

#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/testkit/ui.h"
#include "platform/user/user.h"

#include <algorithm>
#include <map>

namespace {

class GridSearchTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A pool of 1000 distinct pairs, none of them a character of the sample words.
        PutPool(0x3400, 0x3800);
    }
    // Pair i: the characters simplified + i and traditional + i.
    void PutPool(int simplified, int traditional)
    {
        std::string pool;
        for (int i = 0; i < 1000; ++i)
            for (int unit : { simplified + i, traditional + i }) {
                pool += static_cast<char>(unit & 0xff);
                pool += static_cast<char>(unit >> 8);
            }
        PutFile(m_folder + u"chardat.dat", pool);
    }
    GridSearchView View()
    {
        GridSearchView v {};
        EXPECT_TRUE(GetGridSearchView(&v));
        return v;
    }
    void TapCell(int cell) { testkit::tap_window(View().grid, 21 * (cell / 3) + 10, 21 * (cell % 3) + 10); }
    void TapEnter() { TapCell(29); }
    void TapBackspace() { TapCell(27); }
    int CellOf(char32_t c)
    {
        GridSearchView v = View();
        for (int i = 0; i < kGridCells; ++i)
            if (v.cells[i] == c && i != 27 && i != 29)
                return i;
        return -1;
    }
    void TypeAnswer()
    {
        for (char32_t c : GridCharacters(View().answer)) {
            int cell = CellOf(c);
            ASSERT_GE(cell, 0);
            TapCell(cell);
        }
    }
    void KeepOnly(std::vector<int> kept)
    {
        const int* list = GetLearningList();
        for (int i = 0; i < GetLearningListCount(); ++i)
            if (std::find(kept.begin(), kept.end(), list[i]) == kept.end())
                ScoreRightAnswer(list[i], kExerciseGridSearch);
    }
    static void ExpectGridMadeWell(const GridSearchView& v)
    {
        std::map<char32_t, int> in_word, in_grid;
        for (char32_t c : GridCharacters(v.answer))
            ++in_word[c];
        for (int i = 0; i < kGridCells; ++i) {
            EXPECT_NE(v.cells[i], 0) << "cell " << i;
            ++in_grid[v.cells[i]];
        }
        for (auto [c, n] : in_word)
            EXPECT_EQ(in_grid[c], n) << "a character of the word as often as in it";
        for (auto [c, n] : in_grid) {
            if (!in_word.count(c)) {
                EXPECT_EQ(n, 1) << "a distractor twice";
            }
        }
        // The keys cover no character of the word.
        EXPECT_EQ(in_word.count(v.cells[27]), 0u);
        EXPECT_EQ(in_word.count(v.cells[29]), 0u);
    }
};

TEST_F(GridSearchTest, EveryGridHidesItsWordAmongDistinctDistractors)
{
    std::vector<TestWord> words = sample_words();
    // A word with a repeated character takes two cells.
    words[5] = { "\xe8\xb0\xa2\xe8\xb0\xa2_\xe8\xac\x9d\xe8\xac\x9d", "xi\xc3\xa8xie", "thank you" };
    for (int set : { 0, 1 }) {
        SCOPED_TRACE(set ? "Traditional" : "Simplified");
        SetCharacterSet(set);
        OpenWords(words);
        ASSERT_EQ(GridSearchOpen(), 1);
        for (int item = 0; item < 10; ++item) {
            GridSearchView v = View();
            ASSERT_EQ(v.current, item);
            WordRecord* r = LoadWordRecord(v.word, 0, nullptr);
            std::u16string full = r->fields[0];
            size_t bar = full.find(u'_');
            EXPECT_EQ(std::u16string(v.answer), set ? full.substr(bar + 1) : full.substr(0, bar));
            ExpectGridMadeWell(v);
            if (item < 9) {
                testkit::click_middle(testkit::find_button(v.window, u"Answer"));
                testkit::click_middle(testkit::find_button(v.window, u"Next"));
            }
        }
        GridSearchClose();
    }
}

TEST_F(GridSearchTest, RightWrongAndShownAnswersScoreAsTheyShould)
{
    OpenWords(sample_words());
    ASSERT_EQ(GridSearchOpen(), 1);
    GridSearchView v = View();
    EXPECT_EQ(v.count, 10);
    EXPECT_EQ(v.answerState, -1);

    // Right at the first attempt.
    const int first = v.word;
    TypeAnswer();
    v = View();
    EXPECT_EQ(std::u32string(v.typed, v.typed + v.typedCount), GridCharacters(v.answer));
    TapEnter();
    EXPECT_EQ(View().answerState, 1);
    EXPECT_EQ(GetWordScore(first)->counters[3], 1);
    testkit::advance(1500);
    v = View();
    EXPECT_EQ(v.current, 1);
    EXPECT_EQ(v.typedCount, 0);

    // Wrong: every counter back to zero; "BS" takes back; right afterwards no longer counts.
    const int second = v.word;
    ScoreRightAnswer(second, 0);
    int stranger = -1;
    for (int i = 0; i < kGridCells && stranger < 0; ++i)
        if (i != 27 && i != 29 && GridCharacters(v.answer).find(v.cells[i]) == std::u32string::npos)
            stranger = i;
    ASSERT_GE(stranger, 0);
    TapCell(stranger);
    TapEnter();
    EXPECT_EQ(View().answerState, 0);
    EXPECT_EQ(GetWordScore(second)->counters[0], 0);
    TapBackspace();
    EXPECT_EQ(View().typedCount, 0);
    // "BS" with nothing typed changes nothing.
    TapBackspace();
    EXPECT_EQ(View().typedCount, 0);
    TypeAnswer();
    TapEnter();
    EXPECT_EQ(View().answerState, 1);
    EXPECT_EQ(GetWordScore(second)->counters[3], 0);
    testkit::click_middle(testkit::find_button(v.window, u"Next"));

    // The answer shown: the grid takes no taps, only Next moves on.
    v = View();
    EXPECT_EQ(v.current, 2);
    testkit::click_middle(testkit::find_button(v.window, u"Answer"));
    EXPECT_EQ(View().answerState, 3);
    TapCell(0);
    EXPECT_EQ(View().typedCount, 0);
    testkit::advance(3000);
    EXPECT_EQ(View().current, 2);
    testkit::click_middle(testkit::find_button(v.window, u"Next"));
    EXPECT_EQ(View().current, 3);

    testkit::click_middle(testkit::find_button(v.window, u"Close"));
    EXPECT_FALSE(GetGridSearchView(&v));
    std::vector<std::vector<int>> file = ScoresInFile();
    ASSERT_EQ(file.size(), 12u);
    EXPECT_EQ(file[first][4], 1);
    EXPECT_EQ(file[second], (std::vector<int> { 0, 0, 0, 0, 0 }));
}

TEST_F(GridSearchTest, OnTheLastItemTheShownAnswerMayStillBeTypedForTheScore)
{
    OpenWords(sample_words());
    KeepOnly({ 2 });
    ASSERT_EQ(GridSearchOpen(), 1);
    GridSearchView v = View();
    ASSERT_EQ(v.count, 1);
    EXPECT_FALSE(testkit::button_enabled(testkit::find_button(v.window, u"Next")));
    testkit::click_middle(testkit::find_button(v.window, u"Answer"));
    EXPECT_EQ(View().answerState, 4);
    TypeAnswer();
    TapEnter();
    EXPECT_EQ(View().answerState, 2);
    EXPECT_EQ(GetWordScore(2)->counters[3], 1);
    testkit::advance(3000);
    EXPECT_EQ(View().answerState, 2);
    // Closing runs the progression: a word right in all four exercises leaves the list.
    for (int e = 0; e < 3; ++e)
        ScoreRightAnswer(2, e);
    GridSearchClose();
    const int* list = GetLearningList();
    EXPECT_EQ(std::find(list, list + GetLearningListCount(), 2), list + GetLearningListCount());
    EXPECT_EQ(GetWordScore(2)->complete, 1);
}

namespace {

std::string Utf8(char32_t cp)
{
    std::string out;
    if (cp >= 0x10000) {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    } else {
        out += static_cast<char>(0xe0 | (cp >> 12));
    }
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
    return out;
}

std::string Characters(int count, char32_t first)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += Utf8(first + static_cast<char32_t>(i) * 7);
    return out;
}

}

TEST_F(GridSearchTest, LongWordsSmallPoolsAndLongTypingAreBounded)
{
    // No pool, five words: the grid cannot be filled and the open must still end.
    DeleteFileW((m_folder + u"chardat.dat").c_str());
    const std::string thirty = Characters(30, 0x4e00);
    const std::string twenty_eight = Characters(kGridWordMax, 0x5e00);
    std::vector<TestWord> words = {
        { thirty + "_" + thirty, "x", "a word longer than the grid" },
        { twenty_eight + "_" + twenty_eight, "x", "a word as long as the grid holds" },
        { "\xe6\xb0\xb4_\xe6\xb0\xb4", "shu\xc7\x90", "water" },
        { "\xe6\xb0\xb4_\xe6\xb0\xb4", "shu\xc7\x90", "water again" },
        { "\xe6\xb0\xb4_\xe6\xb0\xb4", "shu\xc7\x90", "water once more" },
    };
    OpenWords(words);
    KeepOnly({ 0, 1 });
    // The to-do count leaves out the word that is never asked, before and after the open.
    EXPECT_EQ(CountToDo(kExerciseGridSearch), 2);
    EXPECT_EQ(GridSearchToDo(), 1);
    ASSERT_EQ(GridSearchOpen(), 1);
    EXPECT_EQ(GridSearchToDo(), 1);
    GridSearchView v = View();
    // The word the grid cannot hold is not asked: it counts as done here, so
    // that it can still leave the learning list.
    EXPECT_EQ(v.count, 1);
    EXPECT_EQ(v.word, 1);
    EXPECT_EQ(GetWordScore(0)->counters[kExerciseGridSearch], 1);
    // The 28 characters fill the 28 cells beside the keys.
    const std::u32string w = GridCharacters(v.answer);
    ASSERT_EQ(w.size(), static_cast<size_t>(kGridWordMax));
    for (int k = 0; k < kGridWordMax; ++k)
        EXPECT_EQ(std::count(v.cells, v.cells + kGridCells, w[k]), 1) << k;
    // Typing stops at the bound.
    for (int i = 0; i < 40; ++i)
        TapCell(0);
    EXPECT_EQ(View().typedCount, kGridTypedMax);
    TapEnter();
    EXPECT_EQ(View().answerState, 0);
    for (int i = 0; i < 40; ++i)
        TapBackspace();
    TypeAnswer();
    TapEnter();
    EXPECT_EQ(View().answerState, 2);
    GridSearchClose();
    // Right in the other three exercises too, the long word leaves the list.
    for (int e = 0; e < kExerciseGridSearch; ++e)
        ScoreRightAnswer(0, e);
    ASSERT_EQ(GridSearchOpen(), 1);
    EXPECT_EQ(View().word, 1);
    GridSearchClose();
    const int* list = GetLearningList();
    EXPECT_EQ(std::find(list, list + GetLearningListCount(), 0), list + GetLearningListCount());
    EXPECT_EQ(GetWordScore(0)->complete, 1);

    // A file of "water" only: one character in the whole file, the rest stays empty.
    words[0] = words[1] = words[2];
    OpenWords(words, u"water");
    KeepOnly({ 2 });
    ASSERT_EQ(GridSearchOpen(), 1);
    v = View();
    EXPECT_EQ(std::count_if(v.cells, v.cells + kGridCells, [](char32_t c) { return c != 0; }), 1);
    // An empty cell types nothing.
    TapCell(CellOf(u'\x6c34') == 0 ? 1 : 0);
    EXPECT_EQ(View().typedCount, 0);
    TypeAnswer();
    TapEnter();
    EXPECT_EQ(View().answerState, 2);
}

TEST_F(GridSearchTest, ACharacterOutsideTheBasicPlaneIsOneCharacterInOneCell)
{
    // Two characters written as pairs of surrogates around one of the basic plane.
    const std::string word = Utf8(0x20000) + Utf8(0x4e00) + Utf8(0x2a6d6);
    std::vector<TestWord> words = sample_words();
    words[3] = { word + "_" + word, "x", "three characters" };
    OpenWords(words);
    KeepOnly({ 3 });
    ASSERT_EQ(GridSearchOpen(), 1);
    GridSearchView v = View();
    ASSERT_EQ(v.word, 3);
    const std::u32string w = GridCharacters(v.answer);
    ASSERT_EQ(w, (std::u32string { 0x20000, 0x4e00, 0x2a6d6 }));
    ExpectGridMadeWell(v);
    // No cell holds half of a pair.
    for (char32_t c : v.cells)
        EXPECT_TRUE(c < 0xd800 || c >= 0xe000) << std::hex << static_cast<unsigned>(c);
    // Three taps type the word: each tap one whole character.
    TypeAnswer();
    v = View();
    EXPECT_EQ(v.typedCount, 3);
    EXPECT_EQ(std::u32string(v.typed, v.typed + v.typedCount), w);
    TapEnter();
    EXPECT_EQ(View().answerState, 2);
    EXPECT_EQ(GetWordScore(3)->counters[kExerciseGridSearch], 1);
    // "BS" takes back a whole character.
    GridSearchClose();
    ScoreWrongAnswer(3);
    ASSERT_EQ(GridSearchOpen(), 1);
    TapCell(CellOf(0x20000));
    TapBackspace();
    EXPECT_EQ(View().typedCount, 0);
    TypeAnswer();
    TapEnter();
    EXPECT_EQ(View().answerState, 2);
}

TEST_F(GridSearchTest, ANewGridReadsThePoolAgainInTheSetChosenNow)
{
    SetCharacterSet(0);
    OpenWords(sample_words());
    ASSERT_EQ(GridSearchOpen(), 1);
    GridSearchView v = View();
    const int item = v.current;
    const int word = v.word;
    TapCell(CellOf(GridCharacters(v.answer)[0]));
    ASSERT_EQ(View().typedCount, 1);
    // Another pool, none of it in the first one or in the sample words.
    PutPool(0x3c00, 0x4400);
    SetCharacterSet(1);
    GridSearchNewGrid();
    v = View();
    EXPECT_EQ(v.current, item);
    EXPECT_EQ(v.word, word);
    WordRecord* r = LoadWordRecord(v.word, 0, nullptr);
    const std::u16string full = r->fields[0];
    EXPECT_EQ(std::u16string(v.answer), full.substr(full.find(u'_') + 1));
    ExpectGridMadeWell(v);
    EXPECT_EQ(v.typedCount, 0);
    int from_new = 0;
    for (char32_t c : v.cells) {
        EXPECT_FALSE(c >= 0x3400 && c < 0x3c00) << "a character of the old pool";
        EXPECT_FALSE(c >= 0x3c00 && c < 0x4000) << "a Simplified character of the new pool";
        from_new += c >= 0x4400 && c < 0x4800;
    }
    EXPECT_GT(from_new, 0);
    // The new grid is typed as the first one was.
    TypeAnswer();
    TapEnter();
    EXPECT_EQ(View().answerState, 1);
    GridSearchClose();
    GridSearchNewGrid();
    EXPECT_FALSE(GetGridSearchView(&v));
}

TEST_F(GridSearchTest, ClosingWhileAutoprogressingLeavesNoTimerBehind)
{
    OpenWords(sample_words());
    ASSERT_EQ(GridSearchOpen(), 1);
    TypeAnswer();
    TapEnter();
    ASSERT_EQ(View().answerState, 1);
    GridSearchClose();
    testkit::advance(3000);
    ASSERT_EQ(GridSearchOpen(), 1);
    EXPECT_EQ(View().current, 0);
    testkit::advance(3000);
    EXPECT_EQ(View().current, 0);
}

TEST_F(GridSearchTest, NothingToDoAndASecondOpenAreRefused)
{
    EXPECT_EQ(GridSearchOpen(), 0);
    OpenWords(sample_words());
    ASSERT_EQ(GridSearchOpen(), 1);
    HWND first = View().window;
    EXPECT_EQ(GridSearchOpen(), 0);
    EXPECT_EQ(View().window, first);
    GridSearchClose();

    KeepOnly({});
    shell_log().clear();
    {
        testkit::BoxAnswers boxes({ u"OK" });
        EXPECT_EQ(GridSearchOpen(), 0);
        EXPECT_EQ(boxes.answered(), 1);
    }
    GridSearchView v {};
    EXPECT_FALSE(GetGridSearchView(&v));
    EXPECT_EQ(testkit::find_window(u"GridSearchWindow", nullptr), nullptr);
    EXPECT_NE(std::find(shell_log().calls.begin(), shell_log().calls.end(), "restore mode"), shell_log().calls.end());
}

}
