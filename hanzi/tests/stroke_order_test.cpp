/*
 * Plays the stroke order exercise by tapping the screen where each stroke of a character begins,
 * then checks the scores, the buttons and the calls the exercise makes to the rest of the program.
 * A test loads its characters, sets scores and options, opens the exercise and pumps messages
 * before the first tap. Tap positions come from the same stroke data the exercise uses, scaled to
 * the display and shifted to its place on the screen. The result of the exercise is slot 3 of the
 * character's score record.
 */
#include "hanzi/CharDatabase.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/StrokeOrderExercise.h"
#include "hanzi/tests/HanziUiSupport.h"

#include "controls/Button.h"

#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using htest::HanziUiTest;

namespace {

// The display stands at (10, 22) of the window, which has the main window's place (0, 0).
constexpr int kDisplayX = 10, kDisplayY = 22;

// Window asks for the handle on each call, so it turns null once the exercise has closed. Start
// and Strokes read the character's stroke block again each time, because GetStrokeStart and
// GetStrokeCount answer for the block read last.
class StrokeOrderTest : public HanziUiTest {
protected:
    HWND Window() const { return GetStrokeOrderWindow(); }
    void Press(const char16_t* caption) { testkit::press_button(Window(), caption); }
    // A missing button gives -100, so it cannot pass for the -1 that the tests expect of a button
    // out of use.
    int ButtonState(const char16_t* caption)
    {
        Button* b = testkit::find_button_record(Window(), caption);
        return b ? b->state : -100;
    }
    // The start of stroke s of the character on the display.
    static POINT Start(int character, int s)
    {
        ReadStrokeBlock(character);
        POINT p = GetStrokeStart(s);
        return POINT { StrokeOrderCoordinate(static_cast<int>(p.x)), StrokeOrderCoordinate(static_cast<int>(p.y)) };
    }
    // Takes display coordinates, not those of the stroke data: a start at (100, 100) in the data
    // is (52, 52) on the display and is tapped at (62, 74). dx and dy move the tap off the start.
    static void TapDisplay(POINT p, int dx = 0, int dy = 0)
    {
        testkit::tap(kDisplayX + static_cast<int>(p.x) + dx, kDisplayY + static_cast<int>(p.y) + dy);
    }
    static int Strokes(int character)
    {
        ReadStrokeBlock(character);
        return GetStrokeCount();
    }
};

}

// The values fit a plain scale that drops the fraction: 149 for 283 means a factor of at least
// 0.526, so 100 comes to more than 52.6 and still gives 52.
TEST_F(StrokeOrderTest, DisplayCoordinates)
{
    EXPECT_EQ(StrokeOrderCoordinate(0), 0);
    EXPECT_EQ(StrokeOrderCoordinate(100), 52);
    EXPECT_EQ(StrokeOrderCoordinate(283), 149);
}

TEST_F(StrokeOrderTest, RightTapsAtTheFirstTryScoreAndCloseRunsTheProgression)
{
    LoadData({ 4 });
    SetOption(kOptionAutoprogress + 3, 0);
    OpenStrokeOrderExercise(0);
    testkit::pump();
    ASSERT_NE(Window(), nullptr);
    const int n = Strokes(4);
    ASSERT_GE(n, 2);
    TapDisplay(Start(4, 0));
    EXPECT_EQ(GetScoreRecord(4)[3], 1) << "one stroke found without a miss keeps slot 3";
    for (int s = 1; s < n; ++s)
        TapDisplay(Start(4, s));
    EXPECT_EQ(ButtonState(u"Answer"), -1);
    EXPECT_EQ(htest::read_scores_with_python(ScoresPath()), "4 3=1\n");
    // Further taps change nothing.
    TapDisplay(Start(4, 0), 40, 40);
    EXPECT_EQ(GetScoreRecord(4)[3], 1);
    Press(u"Close");
    EXPECT_EQ(Window(), nullptr);
    // The 3 is recorded for the opening and the -1 for the end. Closing a single exercise
    // refreshes once and does not go on with the Do-All sequence.
    EXPECT_EQ(htest::calls().menuStates, (std::vector<int> { 3, -1 }));
    EXPECT_EQ(htest::calls().refreshed, 1);
    EXPECT_EQ(htest::calls().doAll, 0);
    // The options file is read as four-byte values, so this is entry 19, at bytes 76 to 79.
    EXPECT_EQ(Get("kvsc.opt").substr(4 * 19, 4), htest::le32({ 0 }));
}

// The square around a start reaches from -15 to 14 on both axes, so it is 30 pixels wide and the
// two sides differ by one.
TEST_F(StrokeOrderTest, StartSquareEdges)
{
    struct Case {
        int dx, dy;
        bool counts;
    } cases[] = { { 14, 0, true }, { 15, 0, false }, { -15, 0, true }, { 0, 14, true }, { 0, 15, false }, { 0, -15, true } };
    // Scores are cleared and the window closed in each round, or a hit in one case would still
    // show in slot 3 for the next.
    for (const Case& c : cases) {
        LoadData({ 4 });
        ClearAllScores();
        OpenStrokeOrderExercise(0);
        testkit::pump();
        POINT p = Start(4, 0);
        TapDisplay(p, c.dx, c.dy);
        // A tap that misses the first stroke may still land on another stroke's square: only the first counts here.
        EXPECT_EQ(GetScoreRecord(4)[3], c.counts ? 1 : 0) << c.dx << "," << c.dy;
        Press(u"Close");
    }
}

TEST_F(StrokeOrderTest, LaterStrokeFirstIsAMissAndClearsEverySlot)
{
    LoadData({ 4 });
    SetScore(4, 0, 1);
    SetScore(4, 2, 1);
    OpenStrokeOrderExercise(0);
    testkit::pump();
    const int n = Strokes(4);
    POINT first = Start(4, 0), later = Start(4, n - 1);
    // The two starts must lie apart, or the tap on the last stroke would count as the right one
    // for the first.
    ASSERT_FALSE(std::abs(first.x - later.x) < 15 && std::abs(first.y - later.y) < 15);
    TapDisplay(later);
    // The miss clears the whole record, including slots 0 and 2 set above, and the file is saved
    // at once.
    EXPECT_EQ(htest::read_scores_with_python(ScoresPath()), "");
    // Right taps still number the strokes, but nothing is scored any more.
    for (int s = 0; s < n; ++s)
        TapDisplay(Start(4, s));
    EXPECT_EQ(GetScoreRecord(4)[3], 0);
    EXPECT_EQ(ButtonState(u"Answer"), -1);
}

TEST_F(StrokeOrderTest, AnswerShowsAllAndScoresNothing)
{
    LoadData({ 4 });
    OpenStrokeOrderExercise(0);
    testkit::pump();
    Press(u"Answer");
    TapDisplay(Start(4, 0));
    EXPECT_EQ(GetScoreRecord(4)[3], 0);
}

TEST_F(StrokeOrderTest, AutoprogressMovesOnAfterOneAndAHalfSeconds)
{
    // The clock is set up before the exercise opens, so that the wait runs on test time.
    testkit::TestClock clock;
    LoadData({ 4, 6 });
    SetOption(kOptionAutoprogress + 3, 1);
    OpenStrokeOrderExercise(1);
    testkit::pump();
    auto solve = [&](int character) {
        for (int s = 0; s < Strokes(character); ++s)
            TapDisplay(Start(character, s));
    };
    // The target is asked for instead of assumed, so the test does not depend on which character
    // comes first.
    const int first = GetStrokeOrderTarget();
    solve(first);
    ASSERT_EQ(GetScoreRecord(first)[3], 1);
    EXPECT_EQ(ButtonState(u"Next"), -1);
    // The wait is 1500 ms: nothing moves at 1499, and one more millisecond plus a pump brings the
    // next character.
    testkit::advance(1499);
    EXPECT_EQ(GetStrokeOrderTarget(), first);
    testkit::advance(1);
    testkit::pump();
    const int second = GetStrokeOrderTarget();
    EXPECT_NE(second, first);
    solve(second);
    EXPECT_EQ(GetScoreRecord(second)[3], 1);
    // In a sequence Close goes on with the Do-All sequence and leaves the progression to it.
    Press(u"Close");
    EXPECT_EQ(htest::calls().doAll, 1);
    EXPECT_EQ(htest::calls().menuStates, (std::vector<int> { 3 }));
    EXPECT_EQ(GetOption(kOptionAutoprogress + 3), 1);
}

TEST_F(StrokeOrderTest, EveryCharacterDoneShowsTheMessageAndEnds)
{
    LoadData({ 4, 5 });
    SetScore(4, 3, 1);
    SetScore(5, 3, 1);
    {
        testkit::BoxAnswers boxes;
        // The box comes up inside OpenStrokeOrderExercise, so its answer must be waiting before
        // the call.
        boxes.close();
        OpenStrokeOrderExercise(0);
        EXPECT_EQ(boxes.answered(), 1);
    }
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(htest::calls().menuStates, (std::vector<int> { 3, -1 }));
}

TEST_F(StrokeOrderTest, Picture)
{
    LoadData({ 4 });
    SetOption(kOptionAutoprogress + 3, 0);
    OpenStrokeOrderExercise(0);
    testkit::pump();
    TapDisplay(Start(4, 0));
    TapDisplay(Start(4, 1));
    htest::expect_golden("stroke_order", RECT { 0, 0, 240, 320 });
}

// Two strokes from one start, the later of only two points: its number moves along what it has
// (its last point) instead of reading a third point it lacks.
TEST_F(StrokeOrderTest, ShortStrokeLabelMovesAlongItsOwnPoints)
{
    LoadData({ 1 });
    // The database is closed before chars.dat is replaced, so that the new file is the one read.
    CloseCharDatabase();
    std::string record(kCharRecordSize, '\0');
    record[0] = static_cast<char>(0x4e8c & 0xff);
    record[1] = static_cast<char>(0x4e8c >> 8);
    // The leading size counts itself: 1 word of size, 1 of stroke count, 10 for the stroke of
    // three points and 7 for that of two make 19 words. Each point is x, y and a flag.
    const std::string block = htest::le32({ 4 * 19, 2, 3, 100, 100, 0, 150, 100, 0, 200, 100, 0, 2, 100, 100, 0, 100, 180, 0 });
    // Two offsets fill the first 8 bytes. Entry 0 is a blank record with an 8-byte block of no
    // strokes, so entry 1 starts at 8 + kCharRecordSize + 8.
    std::string chars = htest::le32({ 8, 8 + kCharRecordSize + 8 }) + std::string(kCharRecordSize, '\0') + htest::le32({ 8, 0 });
    Put("chars.dat", chars + record + block);
    Put("clist.dat", htest::le32({ 1, 0, 0, 1 }));
    LoadCharacterList();
    Put("llist.dat", htest::le32({ 1, 1 }));
    LoadLearningList();
    OpenStrokeOrderExercise(0);
    testkit::pump();
    ASSERT_NE(Window(), nullptr);
    ASSERT_EQ(Strokes(1), 2);
    TapDisplay(Start(1, 0));
    // Both taps land on the same spot, and the second counts for the second stroke because the
    // first is already found.
    TapDisplay(Start(1, 1));
    ASSERT_EQ(GetScoreRecord(1)[3], 1);
    // Start (52, 52), its last point (52, 95): the label moves 1.95 times that way, to (52, 135).
    int circle = 0;
    // From 52 to 95 is 43, and 1.95 times that is 83.85, which puts the label at 135. The 15 x 15
    // square around (52, 135) is searched for the circle's dark red.
    for (int y = 128; y <= 142; ++y)
        for (int x = 45; x <= 59; ++x)
            circle += htest::screen_pixel(kDisplayX + x, kDisplayY + y) == 0x000080u;
    EXPECT_GT(circle, 10);
}
