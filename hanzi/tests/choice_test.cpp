/*
 * Plays the meaning and pinyin choice exercises through taps and buttons and checks the rows
 * offered, the scores and the popup. Open loads the data with a given learning list, sets the
 * exercise's autoprogress option and opens the window; the tap helpers then ask the exercise where
 * the right answer stands. Scores are mostly read back from the saved file by a Python reader, so
 * the stored bytes are checked without the program's own loader.
 */
#include "hanzi/CharDatabase.h"
#include "hanzi/ChoiceExercise.h"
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

// The choice pane stands at (8, 3) in the frame at (10, 84) of the window at (0, 0).
constexpr int kPaneX = 18, kPaneY = 87;

// The helpers turn a row into a screen point: rows are 18 high and the tap lands in the middle, so
// row 2 is tapped at (78, 132). The answer row is asked for at each tap, since it can differ from
// item to item.
class ChoiceTest : public HanziUiTest {
protected:
    HWND Window() const { return GetChoiceWindow(); }
    void Press(const char16_t* caption) { testkit::press_button(Window(), caption); }
    static void TapRow(int row) { testkit::tap(kPaneX + 60, kPaneY + 18 * row + 9); }
    static void TapRight() { TapRow(GetChoiceAnswerRow()); }
    // The row below the right one, wrapping round: with the answer in row 4 the tap goes to row 0.
    static void TapWrong() { TapRow((GetChoiceAnswerRow() + 1) % 5); }
    void Open(bool pinyin, const std::vector<int>& list, int autoprogress = 0)
    {
        LoadData(list);
        // Each exercise has its own autoprogress slot, meaning first and pinyin next. It is off
        // unless a test asks for it, so the item stays until Next is pressed.
        SetOption(kOptionAutoprogress + (pinyin ? 1 : 0), autoprogress);
        if (pinyin)
            OpenPinyinChoice(0);
        else
            OpenMeaningChoice(0);
        testkit::pump();
        ASSERT_NE(Window(), nullptr);
    }
};

std::u16string Pinyin(int c)
{
    const CharRecord* r = ReadCharRecord(c);
    // A copy taken by length, so the text survives the next read into the shared record buffer.
    return std::u16string(r->pinyin, r->pinyinLength);
}

}

TEST_F(ChoiceTest, RightAtTheFirstTryScoresTheExercisesSlot)
{
    for (bool pinyin : { false, true }) {
        SCOPED_TRACE(pinyin ? "pinyin" : "meaning");
        Open(pinyin, { 5 });
        TapRight();
        const int slot = pinyin ? 1 : 0;
        // One line a character with its non-zero slots: "5 0=1" after the meaning round, "5 1=1"
        // after pinyin.
        EXPECT_EQ(htest::read_scores_with_python(ScoresPath()), "5 " + std::to_string(slot) + "=1\n");
        // No more taps once answered.
        TapWrong();
        EXPECT_EQ(GetScoreRecord(5)[slot], 1);
        Press(u"Close");
        EXPECT_EQ(Window(), nullptr);
        // Otherwise the slot scored in the meaning round would turn up in the pinyin round's
        // output.
        ClearAllScores();
    }
    // Opening reports the number of the exercise to the menu and closing reports -1, once for each
    // round.
    EXPECT_EQ(htest::calls().menuStates, (std::vector<int> { 0, -1, 1, -1 }));
}

TEST_F(ChoiceTest, WrongThenRightSetsNothingAndClearsEverySlot)
{
    Open(false, { 5 });
    // A slot of another exercise is filled beforehand, to show that a wrong tap clears all the
    // character's slots. The right tap after it scores nothing, so the output is empty.
    SetScore(5, 3, 1);
    TapWrong();
    TapRight();
    EXPECT_EQ(htest::read_scores_with_python(ScoresPath()), "");
}

TEST_F(ChoiceTest, AnswerBeforeAnyTapChangesNoSlot)
{
    Open(false, { 5 });
    SetScore(5, 2, 1);
    // Asking for the answer ends the item without a score. The wrong tap that follows is ignored,
    // and slot 2 keeps its 1.
    Press(u"Answer");
    TapWrong();
    EXPECT_EQ(htest::read_scores_with_python(ScoresPath()), "5 2=1\n");
}

TEST_F(ChoiceTest, DistractorsAreDistinctOthersWithTexts)
{
    Open(false, { 2, 9 });
    for (int item = 0; item < 2; ++item) {
        if (item)
            Press(u"Next");
        const int target = GetChoiceTarget();
        const auto d = GetChoiceDistractors();
        std::set<int> distinct(d.begin(), d.end());
        EXPECT_EQ(distinct.size(), 4u);
        EXPECT_EQ(distinct.count(target), 0u);
        // Number 0 is no character; drawing it would leave a row without text.
        EXPECT_EQ(distinct.count(0), 0u);
        // A list of two: one distractor from it, three from all characters.
        EXPECT_EQ(std::count_if(d.begin(), d.end(), [](int c) { return IsInLearningList(c); }), 1);
        for (int row = 0; row < 5; ++row)
            EXPECT_FALSE(GetChoiceRowText(row).empty());
        const CharRecord* r = ReadCharRecord(target);
        EXPECT_EQ(GetChoiceRowText(GetChoiceAnswerRow()), std::u16string(r->meaning, r->meaningLength));
    }
}

TEST_F(ChoiceTest, PinyinRowsNeverShareAReading)
{
    std::vector<int> list;
    for (int c = 1; c <= 20; ++c)
        list.push_back(c);
    Open(true, list);
    for (std::size_t item = 0; item < list.size(); ++item) {
        if (item)
            Press(u"Next");
        std::set<std::u16string> readings;
        int total = 0;
        for (int row = 0; row < 5; ++row)
            for (const auto& reading : SplitAtCommas(GetChoiceRowText(row))) {
                // A row can list several readings between commas. Each one is counted and put in a
                // set: the rows "a1,b2" and "b2" would give a total of 3 but 2 distinct readings,
                // and fail.
                readings.insert(reading);
                ++total;
            }
        EXPECT_EQ(static_cast<int>(readings.size()), total) << "item " << item;
        EXPECT_EQ(GetChoiceRowText(GetChoiceAnswerRow()), Pinyin(GetChoiceTarget()));
    }
}

TEST_F(ChoiceTest, LongTextGetsTheMarkerWhosePopupShowsItWhole)
{
    // A character whose meaning is too long for the row.
    int long_one = 0;
    LoadData();
    // Stops at the first match. The data is loaded before the search and again by Open, this time
    // with that character alone in the learning list, so it is sure to be the one asked.
    for (int c = 1; c <= GetAvailableCount() && !long_one; ++c)
        if (ReadCharRecord(c)->meaningLength > 40)
            long_one = c;
    ASSERT_NE(long_one, 0);
    Open(false, { long_one });
    const int row = GetChoiceAnswerRow();
    // The marker at (192, y + 7)-(200, y + 15): pressing and releasing it opens the popup.
    testkit::tap(kPaneX + 195, kPaneY + 18 * row + 10);
    HWND popup = testkit::find_window(u"KanjiMeaningMC_PopupWindow", nullptr);
    ASSERT_NE(popup, nullptr);
    // The marker lies in the row of the right answer, so a tap that got through to the row would
    // have set this slot to 1.
    EXPECT_EQ(GetScoreRecord(long_one)[0], 0) << "the marker is no answer";
    htest::expect_golden("meaning_choice_popup", RECT { 0, 0, 240, 320 });
    // A tap on the popup closes it, and that tap is no answer either.
    testkit::tap(kPaneX + 60, kPaneY + 30);
    // The tap fell at 30 below the pane's top, inside row 1, so the popup must keep it from the
    // row underneath.
    EXPECT_EQ(testkit::find_window(u"KanjiMeaningMC_PopupWindow", nullptr), nullptr);
    EXPECT_EQ(GetScoreRecord(long_one)[0], 0);
}

TEST_F(ChoiceTest, AutoprogressShowsTheNextItemAfterOneAndAHalfSeconds)
{
    // Made before the window opens, so that the timer started by the right answer runs on this
    // clock.
    testkit::TestClock clock;
    Open(false, { 3, 4 }, 1);
    const int first = GetChoiceTarget();
    TapRight();
    EXPECT_EQ(testkit::find_button_record(Window(), u"Next")->state, -1);
    // One millisecond short of the delay the item must stand; the next millisecond changes it.
    // With two characters in the list, the next target is sure to differ.
    testkit::advance(1499);
    EXPECT_EQ(GetChoiceTarget(), first);
    testkit::advance(1);
    testkit::pump();
    EXPECT_NE(GetChoiceTarget(), first);
}

TEST_F(ChoiceTest, EveryCharacterDoneShowsTheMessageAndContinuesTheSequence)
{
    LoadData({ 4, 5 });
    SetScore(4, 1, 1);
    SetScore(5, 1, 1);
    {
        // The box opens and waits inside OpenPinyinChoice, so its answer has to be ready before
        // the call.
        testkit::BoxAnswers boxes;
        boxes.close();
        OpenPinyinChoice(1);
        EXPECT_EQ(boxes.answered(), 1);
    }
    // With slot 1 set for both characters pinyin has nothing to ask. No window stays open, and the
    // sequence is told once to go on.
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(htest::calls().doAll, 1);
}

TEST_F(ChoiceTest, Pictures)
{
    Open(false, { 6 });
    TapWrong();
    // The pictures contain the texts of all five rows, so a change in how distractors or the
    // answer's row are picked calls for new ones.
    htest::expect_golden("meaning_choice", RECT { 0, 0, 240, 320 });
    Press(u"Close");
    Open(true, { 6 });
    TapRight();
    htest::expect_golden("pinyin_choice", RECT { 0, 0, 240, 320 });
}

// An order table that offers nothing but the one learning-list character: the distractor draws
// give up instead of looping for ever, and the rows they could not fill take no answer.
TEST_F(ChoiceTest, TooFewCandidatesLeaveRowsEmptyInsteadOfLoopingForEver)
{
    LoadData({ 1 });
    // Entry 0 and then 1001 entries that all name character 1. A draw from all characters can thus
    // give nothing but the target itself, and the four other rows stay empty.
    std::string clist = htest::le32({ 1001, 0, 0 });
    for (int k = 1; k <= 1001; ++k)
        clist += htest::le32({ 1 });
    Put("clist.dat", clist);
    LoadCharacterList();
    OpenMeaningChoice(0);
    testkit::pump();
    ASSERT_NE(Window(), nullptr);
    int empty = 0;
    for (int row = 0; row < 5; ++row)
        empty += GetChoiceRowText(row).empty();
    EXPECT_EQ(empty, 4);
    TapWrong();
    EXPECT_EQ(htest::read_scores_with_python(ScoresPath()), "") << "an empty row is no answer";
    TapRight();
    // The tap on the empty row did not count as a wrong try either: had it done so, the right
    // answer would have come second and scored nothing.
    EXPECT_EQ(htest::read_scores_with_python(ScoresPath()), "1 0=1\n");
}
