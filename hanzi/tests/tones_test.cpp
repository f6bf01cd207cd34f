/*
 * Drives the tones exercise as a user would, with stylus drags and button presses, and checks its
 * scores, readings and layout. Most tests load data, open the exercise on a chosen learning list,
 * pick a tone in the box of each reading and press "Enter Answer". The result is then read at
 * index 2 of the character's score record, or from the scores file. Tests that need a certain kind
 * of character search the loaded data first, and Open then loads it again with that character as
 * the list.
 */
#include "hanzi/CharDatabase.h"
#include "hanzi/GridSearchExercise.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/TonesExercise.h"
#include "hanzi/tests/HanziUiSupport.h"

#include "controls/Button.h"
#include "controls/DropDownBox.h"

#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using htest::HanziUiTest;

namespace {

using Kind = host::InputEvent::Kind;

class TonesTest : public HanziUiTest {
protected:
    // Asked anew at each use, since the window is null when the exercise does not open.
    HWND Window() const { return GetTonesWindow(); }
    void Press(const char16_t* caption) { testkit::press_button(Window(), caption); }
    // The tone chosen as the user does: press on the box, drag to the row of the list, release.
    static void Choose(int reading, int tone)
    {
        // An ASSERT here returns from this helper only; the calling test records the failure and
        // runs on.
        DropDownBox* box = GetTonesBox(reading);
        ASSERT_NE(box, nullptr);
        RECT r;
        GetWindowRect(box->window, &r);
        testkit::stylus(Kind::PointerDown, static_cast<int>(r.left) + 8, static_cast<int>(r.top) + 8);
        // The list's popup exists only once the box is pressed, so it is looked up between the
        // press and the drag.
        HWND popup = testkit::find_window(u"DropDownBoxDropDownClass", nullptr);
        ASSERT_NE(popup, nullptr);
        RECT p;
        GetWindowRect(popup, &p);
        // Rows are 15 pixels high below a 2-pixel edge, and 7 more reaches a row's middle. Tone 3
        // gives 2 + 30 + 7, which is 39 pixels below the popup's top.
        const int y = static_cast<int>(p.top) + 2 + 15 * (tone - 1) + 7;
        testkit::stylus(Kind::PointerMove, static_cast<int>(p.left) + 8, y);
        testkit::stylus(Kind::PointerUp, static_cast<int>(p.left) + 8, y);
        EXPECT_EQ(DropDownBoxGetSelectedIndex(box), tone - 1);
    }
    // The tones of the readings as stored.
    static void ChooseRight()
    {
        // A reading ends in its tone digit, so "b2" gives 2.
        for (int r = 0; r < GetTonesReadingCount(); ++r)
            Choose(r, GetTonesReading(r).back() - u'0');
    }
    void Open(const std::vector<int>& list, int autoprogress = 0)
    {
        LoadData(list);
        // The option is set before the exercise opens. Its offset 2 is the index the exercise also
        // has in a score record.
        SetOption(kOptionAutoprogress + 2, autoprogress);
        OpenTonesExercise(0);
        testkit::pump();
        ASSERT_NE(Window(), nullptr);
    }
    // The first character of the data with a single reading of the tone, 0 when none has.
    static int SingleReading(char16_t tone)
    {
        // Characters count from 1, which leaves 0 free to mean that none was found.
        for (int c = 1; c <= GetAvailableCount(); ++c) {
            const CharRecord* r = ReadCharRecord(c);
            std::u16string pinyin(r->pinyin, r->pinyinLength);
            // The empty check has to come first, because back() on an empty string is undefined. A
            // comma means several readings.
            if (!pinyin.empty() && pinyin.find(u',') == std::u16string::npos && pinyin.back() == tone)
                return c;
        }
        return 0;
    }
};

}

TEST_F(TonesTest, SingleReadingChosenRightScores)
{
    LoadData();
    // A neutral-tone reading such as le5: one box, and "5" is right.
    const int le = SingleReading(u'5');
    ASSERT_NE(le, 0);
    Open({ le });
    ASSERT_EQ(GetTonesReadingCount(), 1);
    Choose(0, 5);
    Press(u"Enter Answer");
    EXPECT_EQ(htest::read_scores_with_python(ScoresPath()), std::to_string(le) + " 2=1\n");
    EXPECT_EQ(testkit::find_button_record(Window(), u"Answer")->state, -1);
    Press(u"Close");
    EXPECT_EQ(htest::calls().menuStates, (std::vector<int> { 2, -1 }));
}

TEST_F(TonesTest, WrongThenRightStillScoresAfterClearing)
{
    LoadData();
    const int le = SingleReading(u'5');
    Open({ le });
    // A score at another index goes in first. After the wrong answer the file reads empty, and the
    // right answer then brings back 2=1 alone, without 0=1.
    SetScore(le, 0, 1);
    Choose(0, 3);
    Press(u"Enter Answer");
    EXPECT_EQ(htest::read_scores_with_python(ScoresPath()), "");
    Choose(0, 5);
    Press(u"Enter Answer");
    EXPECT_EQ(htest::read_scores_with_python(ScoresPath()), std::to_string(le) + " 2=1\n");
}

// Two readings of one syllable: right in either order; the same tone twice uses one up.
TEST_F(TonesTest, ReadingsMatchInAnyOrderEachOnce)
{
    LoadData();
    int two = 0;
    for (int c = 1; c <= GetAvailableCount() && !two; ++c) {
        const CharRecord* r = ReadCharRecord(c);
        auto parts = SplitAtCommas(std::u16string(r->pinyin, r->pinyinLength));
        // Both parts must match up to the last character and differ there: "hao3" and "hao4" share
        // "hao" and end in 3 and 4.
        if (parts.size() == 2 && parts[0].size() == parts[1].size() && parts[0].back() != parts[1].back()
            && parts[0].substr(0, parts[0].size() - 1) == parts[1].substr(0, parts[1].size() - 1))
            two = c;
    }
    ASSERT_NE(two, 0) << "no character with two tones of one syllable";
    Open({ two });
    ASSERT_EQ(GetTonesReadingCount(), 2);
    const int a = GetTonesReading(0).back() - u'0', b = GetTonesReading(1).back() - u'0';
    // With tones 3 and 4, answering 3 3 or 4 4 is wrong because each reading can be matched once,
    // while 4 3 is right although the boxes are swapped.
    struct Case {
        int first, second;
        bool right;
    } cases[] = { { a, a, false }, { b, b, false }, { b, a, true } };
    for (const Case& c : cases) {
        // Cleared for each case, so that a score left by one cannot decide the next.
        ClearAllScores();
        Choose(0, c.first);
        Choose(1, c.second);
        Press(u"Enter Answer");
        EXPECT_EQ(GetScoreRecord(two)[2], c.right ? 1 : 0) << c.first << " " << c.second;
    }
}

TEST_F(TonesTest, AnswerShowsTheTonesAndScoresNothing)
{
    LoadData();
    const int le = SingleReading(u'5');
    Open({ le });
    Press(u"Answer");
    // Once the answer is shown the boxes are gone, and the "Enter Answer" that follows must leave
    // the score at 0.
    EXPECT_EQ(GetTonesBox(0), nullptr);
    Press(u"Enter Answer");
    EXPECT_EQ(GetScoreRecord(le)[2], 0);
    htest::expect_golden("tones_answer", RECT { 0, 0, 240, 320 });
}

// The character of the most readings: every reading asked stands inside the pane, at most two lines.
TEST_F(TonesTest, ManyReadingsStayInsideThePane)
{
    LoadData();
    int most = 0, most_count = 0;
    for (int c = 1; c <= GetAvailableCount(); ++c) {
        const CharRecord* r = ReadCharRecord(c);
        int n = static_cast<int>(SplitAtCommas(std::u16string(r->pinyin, r->pinyinLength)).size());
        // The strict comparison keeps the first character among those with equally many readings.
        if (n > most_count) {
            most = c;
            most_count = n;
        }
    }
    ASSERT_GE(most_count, 5) << "no character with many readings";
    Open({ most });
    // The exercise may ask fewer readings than the data lists, so the data's count is only an
    // upper bound.
    EXPECT_LE(GetTonesReadingCount(), most_count);
    EXPECT_GE(GetTonesReadingCount(), 2);
    for (int r = 0; r < GetTonesReadingCount(); ++r) {
        RECT box;
        GetWindowRect(GetTonesBox(r)->window, &box);
        // The lowest bottom edge allowed is 86 + 5 + 61 = 152, in screen coordinates.
        EXPECT_LE(box.bottom, 86 + 5 + 61) << "inside the pane";
    }
    htest::expect_golden("tones", RECT { 0, 0, 240, 320 });
}

TEST_F(TonesTest, EveryCharacterDoneShowsTheMessage)
{
    LoadData({ 4, 5 });
    SetScore(4, 2, 1);
    SetScore(5, 2, 1);
    {
        testkit::BoxAnswers boxes;
        // The closing of the message box is arranged before the call, since the box is shown and
        // answered inside OpenTonesExercise.
        boxes.close();
        OpenTonesExercise(0);
        EXPECT_EQ(boxes.answered(), 1);
    }
    EXPECT_EQ(Window(), nullptr);
}

TEST_F(TonesTest, AutoprogressAfterARightAnswer)
{
    testkit::TestClock clock;
    Open({ 3, 4 }, 1);
    // Remembered before answering, because the target changes once the exercise moves on. The list
    // has two characters so that there is another to move to.
    const int first = GetTonesTarget();
    ChooseRight();
    Press(u"Enter Answer");
    EXPECT_EQ(GetScoreRecord(first)[2], 1);
    testkit::advance(1500);
    testkit::pump();
    EXPECT_NE(GetTonesTarget(), first);
}

// A reading longer than its row: cut to the row, its tone digit kept, and still judged right.
TEST_F(TonesTest, OverlongReadingIsCutToItsRowKeepingItsTone)
{
    LoadData({ 1 });
    // Closed before chars.dat is replaced below, so that the exercise reads the new file.
    CloseCharDatabase();
    const std::u16string pinyin = u"abcdefghijklmn3, b2";
    std::string record(kCharRecordSize, '\0');
    // The character code is stored low byte first, 0x8c and then 0x4e.
    record[0] = static_cast<char>(0x4e8c & 0xff);
    record[1] = static_cast<char>(0x4e8c >> 8);
    // The length, 19 here, counts UTF-16 units. Each unit takes two bytes from 184 on, and the
    // high bytes stay zero from the fill.
    record[182] = static_cast<char>(pinyin.size());
    for (std::size_t i = 0; i < pinyin.size(); ++i)
        record[184 + 2 * i] = static_cast<char>(pinyin[i]);
    // The second number is the byte where the written record starts: 8 bytes of header, a blank
    // record and the 8 bytes after it.
    std::string chars = htest::le32({ 8, 8 + kCharRecordSize + 8 }) + std::string(kCharRecordSize, '\0') + htest::le32({ 8, 0 });
    Put("chars.dat", chars + record + htest::le32({ 8, 0 }));
    Put("clist.dat", htest::le32({ 1, 0, 0, 1 }));
    LoadCharacterList();
    Put("llist.dat", htest::le32({ 1, 1 }));
    LoadLearningList();
    // The steps of Open are repeated by hand, since its LoadData would load the generated data in
    // place of these files.
    SetOption(kOptionAutoprogress + 2, 0);
    OpenTonesExercise(0);
    testkit::pump();
    ASSERT_NE(Window(), nullptr);
    ASSERT_EQ(GetTonesReadingCount(), 2);
    // The 15 characters of "abcdefghijklmn3" become 9: the first eight letters and the digit.
    EXPECT_EQ(GetTonesReading(0), u"abcdefgh3");
    EXPECT_EQ(GetTonesReading(1), u"b2");
    Choose(0, 3);
    Choose(1, 2);
    Press(u"Enter Answer");
    EXPECT_EQ(GetScoreRecord(1)[2], 1);
}
