// What the trainers' windows share: lines fitted to their room, feedback lines
// with their autoprogress timer, panes that keep a child above them, and the
// exercise steps around an item.
#include "controls/Button.h"
#include "controls/Exercise.h"
#include "controls/ExerciseCounter.h"
#include "controls/Panes.h"
#include "controls/tests/ControlsTestSupport.h"

#include "platform/core/crt.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#if !CONTROLS_DESKTOP

namespace {

// Each test gets the base fixture's host window and a memory device context of its own. m_dc is
// made after the base SetUp and deleted before the base TearDown.
class Panes : public ctest::ControlsTest {
protected:
    void SetUp() override
    {
        ctest::ControlsTest::SetUp();
        m_dc = CreateCompatibleDC(nullptr);
    }
    void TearDown() override
    {
        DeleteDC(m_dc);
        ctest::ControlsTest::TearDown();
    }
    // Measures with the fonts of the machine the test runs on, so expected widths are computed and
    // never written as fixed pixel counts. The font is scoped to the call, so each measurement
    // picks its own size.
    int Width(const WCHAR* text, int px, int bold)
    {
        ScopedFont font(m_dc, px, u"Tahoma", bold);
        return TextWidth(m_dc, text);
    }
    HDC m_dc { nullptr };
};

TEST_F(Panes, ALineShrinksUntilNoPartRunsIntoTheNextOrPastTheRoom)
{
    // The cases are built around this width. A neighbour at x = wide + 2 leaves the text alone and
    // one at wide + 1 shrinks it, so two pixels must stay free between parts. Text at x = 10 ends
    // at 10 + wide, one pixel past a room of 9 + wide.
    const int wide = Width(u"Correct!", 12, 1);
    struct Case {
        const char* what;
        LinePart parts[2];
        int room;
        bool shrinks;
    } cases[] = {
        { "fits", { { u"Correct!", 0, 0, 0 }, { u"Go", 0, wide + 2, 0 } }, 200, false },
        { "one pixel into the gap before the next", { { u"Correct!", 0, 0, 0 }, { u"Go", 0, wide + 1, 0 } }, 200, true },
        { "past the room", { { u"Correct!", 0, 10, 0 }, { nullptr, 0, 0, 0 } }, 9 + wide, true },
        { "rows apart leave each other alone", { { u"Correct!", 0, 0, 0 }, { u"Go", 0, 3, 12 } }, 200, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int px = FittedLinePx(m_dc, u"Tahoma", 12, 1, c.parts, 2, c.room);
        EXPECT_EQ(px < 12, c.shrinks) << px;
        // At the 8 px floor the text may still be too wide, so the check on edges holds only for
        // sizes above it.
        if (px <= 8)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (c.parts[i].text) {
                // Both sides are positions on the line, not widths: the part's right edge against
                // the furthest x it may reach.
                EXPECT_LE(c.parts[i].x + Width(c.parts[i].text, px, 1), LinePartRoom(c.parts, 2, i, c.room));
            }
        }
    }
    const LinePart never { u"A text far too wide for two pixels of room", 0, 0, 0 };
    EXPECT_EQ(FittedLinePx(m_dc, u"Tahoma", 12, 1, &never, 1, 2), 8) << "8 px at the least";
}

// The callback is a plain function without a context, so its count has to be global, and the test
// resets it before use.
int g_moves;
void MoveOn() { ++g_moves; }

TEST_F(Panes, TheFeedbackLineMovesOnOnceAfterItsTimeUnlessStopped)
{
    testkit::TestClock clock;
    g_moves = 0;
    FeedbackLine line;
    ASSERT_TRUE(FeedbackLineCreate(line, u"PanesTestFeedback", window(), 10, 10, 200, 14, MoveOn));
    const LinePart right[] = { { u"Correct!", kBrightBlue, 0, 0 }, { u"Autoprogressing...", kBlue, 62, 0 } };
    FeedbackLineShow(line, 12, right, 2, true);
    // One millisecond short of the period and then the last one pin the exact moment of the move.
    testkit::advance(kAutoprogressMs - 1);
    EXPECT_EQ(g_moves, 0);
    testkit::advance(1);
    EXPECT_EQ(g_moves, 1);
    // Three more periods would raise the count if the timer repeated.
    testkit::advance(3 * kAutoprogressMs);
    EXPECT_EQ(g_moves, 1) << "once";
    FeedbackLineShow(line, 12, right, 2, true);
    // The stop comes while the newly started period is still running, so the count stays at 1 from
    // the first showing.
    FeedbackLineStopAutoprogress(line);
    testkit::advance(2 * kAutoprogressMs);
    EXPECT_EQ(g_moves, 1);
    // A tap on the line is nobody's answer.
    testkit::send_up(line.pane.window, 5, 5);
    EXPECT_EQ(g_moves, 1);
    FeedbackLineDestroy(line);
    EXPECT_EQ(line.pane.window, nullptr);
}

// The pane starts at 20,20 and the note at 10,10 inside it, so the note covers 30 to 59 across and
// 30 to 49 down in the host window. The point 35,35 lies within it.
TEST_F(Panes, APaneRepaintedLeavesItsChildAbove)
{
    RegisterPaneClass(u"PanesTestPane", PaneWndProc);
    MemoryPane pane;
    ASSERT_TRUE(MemoryPaneCreate(pane, u"PanesTestPane", window(), 20, 20, 100, 60));
    HWND note = CreateChildWindow(u"PanesTestNote", ctest::black_window_proc, pane.window, 10, 10, 30, 20);
    testkit::pump();
    POINT inside { 35, 35 };
    // The pixel is read in screen coordinates, so the client point is converted first.
    ClientToScreen(window(), &inside);
    EXPECT_EQ(ctest::pixel(inside.x, inside.y), 0u);
    // The pane alone painting again: the note stays.
    MemoryPaneInvalidate(pane);
    // The repaint has to be carried out before the pixel is read, or the check would see the old
    // picture.
    testkit::pump();
    EXPECT_EQ(ctest::pixel(inside.x, inside.y), 0u);
    DestroyWindow(note);
    MemoryPaneDestroy(pane);
}

// Walks three items in order. The state is 1 after a right answer with items left, 0 after a wrong
// one and 2 after a right answer on the last item.
TEST_F(Panes, TheStepsAroundAnItem)
{
    Exercise e;
    e.window = window();
    e.items = { 5, 6, 7 };
    e.answer = MakeWindowButton(window(), 10, 200, u"Answer", nullptr, nullptr);
    e.next = MakeWindowButton(window(), 90, 200, u"Next", nullptr, nullptr);
    ExerciseMakeCounter(e, 10, 100, 200, 45, 1);
    ExerciseShowItem(e);
    EXPECT_EQ(ExerciseItem(e), 5);
    EXPECT_EQ(e.counter->current, 1);
    EXPECT_TRUE(ExerciseRightAnswer(e));
    EXPECT_EQ(e.state, 1);
    EXPECT_FALSE(ExerciseRightAnswer(e)) << "a second right answer comes after the first try";
    // Switched off by hand, so that the check below shows ExerciseShowItem switching it on again.
    ButtonEnable(e.next, 0);
    ASSERT_TRUE(ExerciseNextItem(e));
    // The earlier answer used up the first try, so the test sets the flag anew before each further
    // item.
    e.firstTry = 1;
    ExerciseShowItem(e);
    EXPECT_EQ(e.next->enabled, 1) << "on again before the last item";
    ExerciseWrongAnswer(e);
    EXPECT_EQ(e.state, 0);
    EXPECT_FALSE(ExerciseRightAnswer(e)) << "after a wrong answer nothing scores";
    ASSERT_TRUE(ExerciseNextItem(e));
    e.firstTry = 1;
    ExerciseShowItem(e, false);
    // The counter is one-based: the third of three items reads 3.
    EXPECT_EQ(e.counter->current, 3);
    EXPECT_EQ(e.next->enabled, 0) << "off at the last";
    EXPECT_TRUE(ExerciseRightAnswer(e));
    EXPECT_EQ(e.state, 2);
    EXPECT_FALSE(ExerciseNextItem(e));
    e.window = nullptr; // the test's host window stays
    ExerciseDestroy(e);
    EXPECT_EQ(e.counter, nullptr);
    EXPECT_EQ(e.answer, nullptr);
}

TEST(ShuffleItems, SwapsRoundsTimesCountPairsAndKeepsEveryItem)
{
    std::vector<int> items { 1, 2, 3, 4, 5 };
    srand(7);
    ShuffleItems(items, 3);
    // The same seed replays the same draws, so the expected order can be rebuilt by hand: 3 rounds
    // of 5 items make 15 swaps.
    srand(7);
    std::vector<int> expected { 1, 2, 3, 4, 5 };
    for (int i = 0; i < 15; ++i) {
        // Two statements fix which draw is a and which is b; the order of two calls within one
        // argument list is not fixed by the language.
        int a = rand() % 5;
        int b = rand() % 5;
        std::swap(expected[a], expected[b]);
    }
    EXPECT_EQ(items, expected);
    std::vector<int> none;
    // An empty list has no index to draw, and rand() % 0 would be undefined, so the shuffle must
    // return before drawing.
    ShuffleItems(none, 3);
    EXPECT_TRUE(none.empty());
}

}

#endif
