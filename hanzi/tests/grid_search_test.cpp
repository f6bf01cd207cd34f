/*
 * Drives the character grid exercise through its window with simulated taps and button presses,
 * and compares what it shows with the character records. The tests ask the GetCharacterGrid
 * functions for the current target and work out their taps from its cell, so they hold wherever
 * the target is drawn. Results are looked for in score slot 4, in the stored score file and in the
 * calls htest records. LoadData has to come before the window is opened, since the questions are
 * taken from that list.
 */
#include "hanzi/CharDatabase.h"
#include "hanzi/GridSearchExercise.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/tests/HanziUiSupport.h"

#include "controls/Button.h"

#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using htest::HanziUiTest;

namespace {

// The grid pane stands at (5, 5) in the frame at (7, 6) of the window at (0, 0).
constexpr int kGridX = 12, kGridY = 11;

// Mode 1 asks by pinyin, any other mode by meaning. Each text is built from its pointer and stored
// length, so no terminating zero is needed.
std::u16string Clue(int c, int mode)
{
    const CharRecord* r = ReadCharRecord(c);
    return mode == 1 ? std::u16string(r->pinyin, r->pinyinLength) : std::u16string(r->meaning, r->meaningLength);
}

class GridSearchTest : public HanziUiTest {
protected:
    HWND Window() const { return GetCharacterGridWindow(); }
    void Press(const char16_t* caption) { testkit::press_button(Window(), caption); }
    // Cells are 21 pixels apart, and the added 10 aims at the middle. Column 2, row 1 is tapped at
    // 12 + 42 + 10 = 64, 11 + 21 + 10 = 42.
    static void TapCell(int column, int row) { testkit::tap(kGridX + 21 * column + 10, kGridY + 21 * row + 10); }
    static void TapTarget()
    {
        POINT t = GetCharacterGridTargetCell();
        TapCell(static_cast<int>(t.x), static_cast<int>(t.y));
    }
    // Takes the cell to the right of the target in the same row. The remainder brings the last
    // column back to column 0, so the tap stays on the grid.
    static void TapWrong()
    {
        POINT t = GetCharacterGridTargetCell();
        TapCell(static_cast<int>(t.x + 1) % kGridColumns, static_cast<int>(t.y));
    }
};

}

// The unit after a comma is dropped whatever it is. That suits "of, possessive", but "de5,di4"
// loses the d of its second part.
TEST_F(GridSearchTest, SplitAtCommasSkipsTheUnitAfterEach)
{
    EXPECT_EQ(SplitAtCommas(u"of, possessive"), (std::vector<std::u16string> { u"of", u"possessive" }));
    EXPECT_EQ(SplitAtCommas(u"de5,di4"), (std::vector<std::u16string> { u"de5", u"i4" }));
    EXPECT_EQ(SplitAtCommas(u"one"), (std::vector<std::u16string> { u"one" }));
}

// Every question of a list: the target once, 39 distinct others from outside the list, none of
// whose clue could also fit.
TEST_F(GridSearchTest, GridsHoldTheTargetOnceAmongUnfittingOthers)
{
    const std::vector<int> list { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    LoadData(list);
    // With autoprogress off for this exercise the question changes only when Next is pressed, so
    // the loop sees each item once.
    SetOption(kOptionAutoprogress + 4, 0);
    OpenCharacterGridSearch(0);
    testkit::pump();
    ASSERT_NE(Window(), nullptr);
    std::set<int> modes;
    for (std::size_t item = 0; item < list.size(); ++item) {
        if (item > 0)
            Press(u"Next");
        const int target = GetCharacterGridTarget();
        const int mode = GetCharacterGridClueMode();
        modes.insert(mode);
        const POINT t = GetCharacterGridTargetCell();
        const WCHAR* cells = GetCharacterGridCells();
        const WCHAR own = ReadCharRecord(target)->character;
        // The cells are stored column by column, four rows to a column: column 2, row 1 is index
        // 9.
        EXPECT_EQ(cells[4 * t.x + t.y], own);
        std::set<WCHAR> seen;
        const auto target_parts = SplitAtCommas(Clue(target, mode));
        const std::u16string target_pinyin = Clue(target, 1);
        for (int c = 1; c <= GetAvailableCount(); ++c) {
            const WCHAR ch = ReadCharRecord(c)->character;
            const WCHAR* at = std::find(cells, cells + kGridCells, ch);
            if (at == cells + kGridCells || c == target)
                continue;
            EXPECT_FALSE(IsInLearningList(c)) << "character " << c;
            EXPECT_TRUE(seen.insert(ch).second) << "twice: " << c;
            if (mode == 1) {
                EXPECT_NE(Clue(c, 1), target_pinyin) << c;
            }
            // A single shared part is enough to make another character fit the clue, so the parts
            // are compared one by one and not just the whole text.
            for (const auto& part : SplitAtCommas(Clue(c, mode)))
                EXPECT_EQ(std::count(target_parts.begin(), target_parts.end(), part), 0) << c;
        }
        // The set holds glyphs, so one drawn in two cells would count once and leave fewer than
        // 39.
        EXPECT_EQ(seen.size(), 39u) << "item " << item;
        EXPECT_EQ(std::count(cells, cells + kGridCells, own), 1);
    }
    EXPECT_EQ(modes.size(), 2u) << "meaning and pinyin both asked";
}

TEST_F(GridSearchTest, RightAtTheFirstTryScoresWrongClearsEverything)
{
    LoadData({ 3, 7 });
    SetOption(kOptionAutoprogress + 4, 0);
    // The two records start with different slots set, so the stored file shows which was kept and
    // which was cleared.
    SetScore(3, 0, 1);
    SetScore(7, 1, 1);
    OpenCharacterGridSearch(0);
    testkit::pump();
    const int first = GetCharacterGridTarget();
    TapTarget();
    EXPECT_EQ(GetScoreRecord(first)[4], 1);
    Press(u"Next");
    const int second = GetCharacterGridTarget();
    ASSERT_NE(second, first);
    TapWrong();
    // A tap below the fourth row is wrong too.
    testkit::tap(kGridX + 10, kGridY + 21 * 4 + 1);
    TapTarget();
    EXPECT_EQ(GetScoreRecord(second)[4], 0) << "right only after a wrong tap";
    // Only the first character has a line: the wrong tap also wiped the slot the second had
    // before. If 3 came first, the file reads "3 0=1 4=1" and nothing for 7.
    const std::string expected = std::to_string(first) + (first == 3 ? " 0=1 4=1\n" : " 1=1 4=1\n");
    EXPECT_EQ(htest::read_scores_with_python(ScoresPath()), expected);
    Press(u"Close");
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(htest::calls().menuStates, (std::vector<int> { 4, -1 }));
    EXPECT_EQ(htest::calls().refreshed, 1);
}

// Once the answer has been shown, even a tap on the target earns no score.
TEST_F(GridSearchTest, AnswerShownTakesNoTaps)
{
    LoadData({ 3 });
    OpenCharacterGridSearch(0);
    testkit::pump();
    Press(u"Answer");
    TapTarget();
    EXPECT_EQ(GetScoreRecord(3)[4], 0);
}

// Slot 4 is already set for both characters, so no question is left to ask. The message box must
// be answered inside the call, which is why the answer is queued first.
TEST_F(GridSearchTest, EveryCharacterDoneShowsTheMessageWithoutAWindow)
{
    LoadData({ 4, 5 });
    SetScore(4, 4, 1);
    SetScore(5, 4, 1);
    {
        testkit::BoxAnswers boxes;
        boxes.close();
        OpenCharacterGridSearch(1);
        EXPECT_EQ(boxes.answered(), 1);
    }
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(htest::calls().doAll, 1);
}

// The next question comes 1500 after the right tap: at 1499 the target is still the old one, and
// one more step changes it.
TEST_F(GridSearchTest, AutoprogressAfterARightTap)
{
    testkit::TestClock clock;
    LoadData({ 3, 7 });
    SetOption(kOptionAutoprogress + 4, 1);
    OpenCharacterGridSearch(0);
    testkit::pump();
    const int first = GetCharacterGridTarget();
    TapTarget();
    testkit::advance(1499);
    EXPECT_EQ(GetCharacterGridTarget(), first);
    testkit::advance(1);
    testkit::pump();
    EXPECT_NE(GetCharacterGridTarget(), first);
}

// A character list whose order table offers almost nothing but learning-list characters: the
// draw of the other cells still ends, leaving the cells it cannot fill empty.
TEST_F(GridSearchTest, TooFewCandidatesLeaveCellsEmptyInsteadOfLoopingForEver)
{
    LoadData({ 1 });
    // After the count, a zero and entry 0, entries 1 to 5 name characters 2 to 6 and the other 996
    // all name character 1, the target itself.
    std::string clist = htest::le32({ 1001, 0, 0 });
    for (int k = 1; k <= 1001; ++k)
        clist += htest::le32({ k <= 5 ? k + 1 : 1 });
    Put("clist.dat", clist);
    LoadCharacterList();
    OpenCharacterGridSearch(0);
    testkit::pump();
    ASSERT_NE(Window(), nullptr);
    const WCHAR* cells = GetCharacterGridCells();
    const int filled = static_cast<int>(std::count_if(cells, cells + kGridCells, [](WCHAR c) { return c != 0; }));
    // At most the target and characters 2 to 6 can stand there, which makes 6. Fewer are allowed
    // because a candidate whose clue fits as well is left out, but at least one must be found.
    EXPECT_GE(filled, 2);
    EXPECT_LE(filled, 6);
}

TEST_F(GridSearchTest, Picture)
{
    LoadData({ 3 });
    OpenCharacterGridSearch(0);
    testkit::pump();
    TapWrong();
    htest::expect_golden("grid_search", RECT { 0, 0, 240, 320 });
}
