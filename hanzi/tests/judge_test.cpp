/*
 * Feeds pen events to the stroke judge and checks the messages it gives. A canvas of recording
 * callbacks takes the place of the screen: each callback writes into g_seen, which the tests read
 * afterwards together with GetJudgeState. A test puts strokes in place, resets the judge, presses
 * Practice and then sends pen-down, pen-moves and pen-up in that order. Most tests use small
 * drawn-up strokes to find the exact limits, and the last two trace the real character data, once
 * rightly and once wrongly.
 */
#include "hanzi/CharDatabase.h"
#include "hanzi/StrokeJudge.h"
#include "hanzi/tests/HanziTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using htest::HanziTest;

namespace {

// One message as it stood in the judge's ring when it was posted. The text is copied, because the
// ring entry is overwritten later.
struct Posted {
    std::u16string text;
    int kind;
};

// What the callbacks recorded since the last reset. Tests that run several attempts assign a fresh
// Seen before each, or the messages of one would count in the next.
struct Seen {
    std::vector<Posted> posted;
    std::vector<int> cursors;
    std::vector<int> sounds;
    std::vector<POINT> pixels;
    int restart_blinks = 0;
    int completed_drawn = -1;
};
// Global because the canvas callbacks are lambdas without captures and can reach nothing else.
Seen g_seen;

// The entries are matched by position to the members of PracticeCanvas, so their order must follow
// that type. Callbacks that no test looks at are nullptr.
const PracticeCanvas kRecordingCanvas {
    [](int id) { g_seen.cursors.push_back(id); },
    nullptr,
    nullptr,
    [](int x, int y, COLORREF c) { if (c == kCornerColour) g_seen.pixels.push_back(POINT { x, y }); },
    [](int last) { g_seen.completed_drawn = last; },
    [](int n) { g_seen.sounds.push_back(n); },
    [](bool, bool blink) { g_seen.restart_blinks += blink ? 1 : 0; },
    [] {
        // The callback is given no text, so the message is read from the ring at newest. The judge
        // must therefore have stored it before it calls.
        const JudgeState& j = GetJudgeState();
        g_seen.posted.push_back(Posted { j.ring[j.newest].text, j.ring[j.newest].kind });
    },
    nullptr,
};

using Stroke = std::vector<StrokePointData>;

// Points from one end to the other, both included, with n steps along the longer side. Line(20,
// 50, 100, 50, 4) has n = 80 / 4 = 20 and gives 21 points: 20, 24, up to 100. The longer side must
// be at least one step, because n is the divisor. The third member stays 0, which means no corner.
Stroke Line(int x0, int y0, int x1, int y1, int step)
{
    Stroke s;
    int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / step;
    for (int i = 0; i <= n; ++i)
        s.push_back(StrokePointData { x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n, 0 });
    return s;
}

class JudgeTest : public HanziTest {
protected:
    void SetUp() override
    {
        HanziTest::SetUp();
        g_seen = Seen {};
        SetPracticeCanvas(kRecordingCanvas);
    }
    // The empty canvas goes in before the base class cleans up, so the judge no longer calls into
    // this test's recorder.
    void TearDown() override
    {
        SetPracticeCanvas(PracticeCanvas {});
        HanziTest::TearDown();
    }

    // A horizontal stroke (20,50)-(100,50) and a vertical one (60,20)-(60,100), points 4 apart.
    static void TwoStrokes()
    {
        Start({ Line(20, 50, 100, 50, 4), Line(60, 20, 60, 100, 4) });
    }
    // Puts the strokes straight into the practice data, without any file. The reset comes after
    // them, so that the judge starts from the new strokes, and Practice is pressed last to open
    // the attempt.
    static void Start(std::vector<Stroke> strokes)
    {
        GetPracticeStrokes().strokes = std::move(strokes);
        PracticeResetJudge();
        PracticeOnPracticePressed();
    }
    static std::vector<std::u16string> Texts()
    {
        std::vector<std::u16string> t;
        for (auto& p : g_seen.posted)
            t.push_back(p.text);
        return t;
    }
    static std::u16string Last() { return g_seen.posted.empty() ? u"" : g_seen.posted.back().text; }
    // Counts by the message kind, not by the "FATAL" in its text.
    static int Fatals()
    {
        int n = 0;
        for (auto& p : g_seen.posted)
            n += p.kind == kFeedbackFatal;
        return n;
    }
    // Along the horizontal stroke from x to its end, then the pen-up.
    static void FinishHorizontal(int from_x)
    {
        for (int x = from_x; x <= 100; x += 4)
            PracticeOnPenMove(x, 50);
        PracticeOnPenUp(100, 50);
    }
};

}

// The values fit n * 100 / 242 + 2, rounded to the nearest: 300 gives 123.97 + 2, so 126. The
// square of side 12 is half open: of two points 6 away on opposite sides, one is in and the other
// is out.
TEST_F(JudgeTest, StoredCoordinatesOnTheCanvas)
{
    EXPECT_EQ(CanvasCoordinate(0), 2);
    EXPECT_EQ(CanvasCoordinate(121), 52);
    EXPECT_EQ(CanvasCoordinate(242), 102);
    EXPECT_EQ(CanvasCoordinate(300), 126);
    EXPECT_DOUBLE_EQ(StrokeProjection(0, 0, 10, 0, 5, 3), 2.0);
    EXPECT_TRUE(PointInSquare(10, 10, 4, 4, 12));
    EXPECT_FALSE(PointInSquare(10, 10, 16, 10, 12));
}

// The accepted offsets to the left and right are uneven, because the square is half open: 6 to the
// left still starts the stroke, 6 to the right does not.
TEST_F(JudgeTest, StrokeStartSquare)
{
    struct Case {
        int dx;
        const char16_t* verdict;
    } cases[] = {
        { 5, u"Started stroke number 1" },
        { 6, u"FATAL: Too far from stroke start" },
        { -6, u"Started stroke number 1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        g_seen = Seen {};
        TwoStrokes();
        PracticeOnPenDown(20 + c.dx, 50);
        EXPECT_EQ(Last(), c.verdict);
    }
}

// A distance of 3 passes, 4 to 6 warns and 7 is fatal. One warning silences the next until the pen
// is back within 2: in { 4, 3, 4 } the 3 is not near enough, so there is one warning, while the 2
// in { 4, 2, 6 } arms it again and there are two.
TEST_F(JudgeTest, DistanceFromTheLine)
{
    // Each move stands dy below the point the pen heads for, so d is dy.
    struct Case {
        std::vector<int> dy;
        std::vector<std::u16string> after_start;
    } cases[] = {
        { { 3, 3 }, {} },
        { { 4, 5, 6 }, { u"Warning: Too far from line" } },
        { { 4, 3, 4 }, { u"Warning: Too far from line" } },
        { { 4, 2, 6 }, { u"Warning: Too far from line", u"Warning: Too far from line" } },
        { { 2, 7 }, { u"FATAL: Too far from line" } },
    };
    for (const Case& c : cases) {
        g_seen = Seen {};
        TwoStrokes();
        PracticeOnPenDown(20, 50);
        // The moves go on in steps of 4, like the points of the stroke, so that the distance comes
        // from dy alone.
        int x = 24;
        for (int dy : c.dy) {
            PracticeOnPenMove(x, 50 + dy);
            x += 4;
        }
        std::vector<std::u16string> expected { u"Started stroke number 1" };
        expected.insert(expected.end(), c.after_start.begin(), c.after_start.end());
        EXPECT_EQ(Texts(), expected) << "case " << &c - cases;
    }
}

// Each round of the loops adds one wrong direction. The first stroke reaches 3 and gets one
// warning; its completion does not reset the count, so the four rounds of the second stroke bring
// it to 7, and the attempt fails.
TEST_F(JudgeTest, BackwardMovesCountOverTheWholeAttempt)
{
    TwoStrokes();
    PracticeOnPenDown(20, 50);
    PracticeOnPenMove(26, 50);
    for (int i = 0; i < 3; ++i) {
        PracticeOnPenMove(25, 50);
        PracticeOnPenMove(24, 50);
    }
    EXPECT_EQ(GetJudgeState().wrongDirections, 3);
    FinishHorizontal(28);
    PracticeOnPenDown(60, 20);
    PracticeOnPenMove(60, 26);
    for (int i = 0; i < 4; ++i) {
        PracticeOnPenMove(60, 25);
        PracticeOnPenMove(60, 24);
    }
    EXPECT_EQ(Texts(), (std::vector<std::u16string> { u"Started stroke number 1", u"Warning: Incorrect Direction!",
                           u"Stroke number 1 completed", u"Started stroke number 2", u"FATAL: Incorrect Direction!" }));
    EXPECT_EQ(GetJudgeState().wrongDirections, 7);
}

// The stroke ends at x = 100. A pen-up 12 pixels to the right still completes it, and at 13 the
// judge asks for the stroke to be continued.
TEST_F(JudgeTest, PenUpNearTheEndCompletes)
{
    struct Case {
        int up_x;
        const char16_t* verdict;
    } cases[] = {
        { 112, u"Stroke number 1 completed" },
        { 113, u"FATAL: Should continue stroke" },
    };
    for (const Case& c : cases) {
        g_seen = Seen {};
        TwoStrokes();
        PracticeOnPenDown(20, 50);
        for (int x = 24; x <= 100; x += 4)
            PracticeOnPenMove(x, 50);
        PracticeOnPenUp(c.up_x, 50);
        EXPECT_EQ(Last(), c.verdict);
    }
}

TEST_F(JudgeTest, TraceBeyondTheLastSegmentIsTooLong)
{
    // A long last segment: 2 pixels past its start already measures 3.2.
    Start({ Stroke { { 20, 50, 0 }, { 24, 50, 0 }, { 64, 50, 0 } } });
    PracticeOnPenDown(20, 50);
    PracticeOnPenMove(26, 50);
    // The pen-up is 34 pixels left of the end and 20 below it, too far away to complete the
    // stroke.
    PracticeOnPenUp(30, 70);
    EXPECT_EQ(Last(), u"FATAL: Stroke too long");
}

// The only stroke is also the last, so its completion gives the message for the whole character.
// Past the end at x = 40, a move to 48 warns each time, with no silence after the first warning,
// and 56 is fatal.
TEST_F(JudgeTest, LastSegmentWarnsThenFails)
{
    Start({ Line(20, 50, 40, 50, 4) });
    PracticeOnPenDown(20, 50);
    for (int x = 24; x <= 40; x += 4)
        PracticeOnPenMove(x, 50);
    PracticeOnPenUp(40, 50);
    EXPECT_EQ(Last(), u"WELL DONE: Character complete");
    g_seen = Seen {};
    Start({ Line(20, 50, 40, 50, 4) });
    PracticeOnPenDown(20, 50);
    for (int x = 24; x <= 40; x += 4)
        PracticeOnPenMove(x, 50);
    PracticeOnPenMove(48, 50);
    PracticeOnPenMove(48, 50);
    PracticeOnPenMove(56, 50);
    EXPECT_EQ(Texts(), (std::vector<std::u16string> { u"Started stroke number 1", u"Warning: Not too long!",
                           u"Warning: Not too long!", u"FATAL: Line too long" }));
}

// The pen goes down on the start of stroke 2, which is told apart from a pen-down near no start at
// all. After the fatal message pen events add no message and only set the refusing cursor. Restart
// opens a new attempt with an emptied ring, so the count is 1 and not 2.
TEST_F(JudgeTest, OnlyTheFirstFatalIsShownAndInputIsRefusedAfterIt)
{
    TwoStrokes();
    PracticeOnPenDown(60, 20);
    EXPECT_EQ(Last(), u"FATAL: Incorrect Stroke Order");
    EXPECT_FALSE(GetJudgeState().practiceActive);
    EXPECT_EQ(g_seen.sounds, std::vector<int> { 0 });
    EXPECT_EQ(g_seen.restart_blinks, 1);
    PracticeOnPenDown(20, 50);
    PracticeOnPenMove(24, 50);
    PracticeOnPenUp(24, 50);
    EXPECT_EQ(g_seen.posted.size(), 1u);
    EXPECT_EQ(g_seen.cursors.back(), kCursorRefused);
    PracticeOnRestartPressed();
    PracticeOnPenDown(20, 50);
    EXPECT_EQ(Last(), u"Started stroke number 1");
    EXPECT_EQ(GetJudgeState().messageCount, 1);
}

TEST_F(JudgeTest, SeventhMessageOverwritesTheOldest)
{
    Start({ Line(20, 50, 100, 50, 4) });
    PracticeOnPenDown(20, 50);
    // Warn, re-arm, warn: one message each time.
    for (int i = 0, x = 24; i < 3; ++i, x += 8) {
        PracticeOnPenMove(x, 54);
        PracticeOnPenMove(x + 4, 50);
    }
    PracticeOnPenMove(48, 54);
    PracticeOnPenMove(52, 50);
    PracticeOnPenMove(56, 54);
    PracticeOnPenMove(60, 50);
    PracticeOnPenMove(64, 54);
    // The start message and six warnings make seven. The ring has six entries, so the seventh
    // message goes into entry 0, where the start message was, and the count stays at 6.
    const JudgeState& j = GetJudgeState();
    EXPECT_EQ(j.messageCount, 6);
    EXPECT_EQ(j.newest, 0);
    EXPECT_EQ(std::u16string(j.ring[0].text), u"Warning: Too far from line");
    EXPECT_EQ(std::u16string(j.ring[1].text), u"Warning: Too far from line");
    EXPECT_EQ(g_seen.posted.size(), 7u);
}

// The pen-down itself moves the judge on to stroke 2, although stroke 1 never got its completed
// message.
TEST_F(JudgeTest, PenLiftedOutsideStartsTheNextStrokeAtTheNextPenDown)
{
    TwoStrokes();
    PracticeOnPenDown(20, 50);
    for (int x = 24; x <= 100; x += 4)
        PracticeOnPenMove(x, 50);
    // No pen-up: the pen left the canvas.
    PracticeOnPenDown(60, 20);
    EXPECT_EQ(Last(), u"Started stroke number 2");
}

// The third member marks point 2 as a corner. On reaching point 1, just before it, the judge tells
// the user to turn, skips the corner and heads for point 3 at (28, 24), where the mark is drawn.
TEST_F(JudgeTest, CornerMovesTheTargetOnAndMarksIt)
{
    Start({ Stroke { { 20, 20, 0 }, { 24, 20, 0 }, { 28, 20, 1 }, { 28, 24, 0 }, { 28, 28, 0 } } });
    PracticeOnPenDown(20, 20);
    PracticeOnPenMove(24, 20);
    EXPECT_EQ(Last(), u"Change direction now");
    EXPECT_EQ(GetJudgeState().targetPoint, 3);
    ASSERT_EQ(g_seen.pixels.size(), 1u);
    EXPECT_EQ(g_seen.pixels[0].x, 28);
    EXPECT_EQ(g_seen.pixels[0].y, 24);
}

// Data the judge was not made for reads nothing outside its table (ASan watches).
TEST_F(JudgeTest, OddDataStaysInsideTheTable)
{
    // The first stroke ends on a corner, so there is no point after it to head for. The second has
    // a single point and so no segment, and the third has no points at all.
    Start({ Stroke { { 20, 20, 0 }, { 24, 20, 0 }, { 28, 20, 1 } }, Stroke { { 60, 60, 0 } }, Stroke {} });
    PracticeOnPenDown(20, 20);
    PracticeOnPenMove(24, 20);
    PracticeOnPenMove(28, 20);
    PracticeOnPenUp(28, 20);
    EXPECT_EQ(Last(), u"Stroke number 1 completed");
    PracticeOnPenDown(60, 60);
    PracticeOnPenMove(61, 60);
    PracticeOnPenUp(60, 60);
    EXPECT_EQ(Last(), u"Stroke number 2 completed");
    // The empty stroke has no start that the pen could meet, so the pen-down is reported as too
    // far away.
    PracticeOnPenDown(10, 10);
    EXPECT_EQ(Last(), u"FATAL: Too far from stroke start");

    // Every stroke started, the last pen-up unseen: the next pen-down has no stroke to meet.
    g_seen = Seen {};
    Start({ Line(20, 50, 40, 50, 4) });
    PracticeOnPenDown(20, 50);
    PracticeOnPenMove(24, 50);
    PracticeOnPenDown(20, 50);
    EXPECT_EQ(Last(), u"FATAL: Incorrect Stroke Order");
    EXPECT_EQ(Fatals(), 1);
}

namespace {

// A pen along the stroke's line: steps of 2 pixels, up to a pixel of seeded noise across it.
void TraceStroke(const Stroke& s, std::mt19937& random)
{
    // The stroke must have at least one point. The noise is laid along (-dy, dx) / length, at
    // right angles to the segment: on a horizontal one only y changes, and 0.8 rounds to one
    // pixel.
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    PracticeOnPenDown(s[0].x + static_cast<int>(std::lround(noise(random))), s[0].y);
    for (std::size_t i = 1; i < s.size(); ++i) {
        double dx = s[i].x - s[i - 1].x, dy = s[i].y - s[i - 1].y;
        double length = std::hypot(dx, dy);
        // Points 4 apart get two steps. Two equal points have length 0 and still get one move; the
        // lower bounds of 1 here and in the divisions keep zero out of the divisors.
        int steps = std::max(1, static_cast<int>(std::ceil(length / 2.0)));
        for (int k = 1; k <= steps; ++k) {
            double t = static_cast<double>(k) / steps, across = length > 0 ? noise(random) : 0.0;
            double x = s[i - 1].x + dx * t - across * dy / std::max(length, 1.0);
            double y = s[i - 1].y + dy * t + across * dx / std::max(length, 1.0);
            PracticeOnPenMove(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        }
    }
    PracticeOnPenUp(s.back().x, s.back().y);
}

}

// Traces each stroke of each character with a slightly shaky pen. The limits in the tests above
// must leave room for this noise, so a tighter limit in the judge shows up here.
TEST_F(JudgeTest, EveryStrokeOfTheDataCanBeTraced)
{
    InstallData();
    LoadCharacterList();
    int traced = 0;
    for (int n = 1; n <= GetAvailableCount(); ++n) {
        g_seen = Seen {};
        // Each character its own noise, so a failure replays alone.
        std::mt19937 random(n);
        // The block is read first, then turned into practice strokes, and Practice opens the
        // attempt. The order matters, as each step works on the result of the one before.
        ReadStrokeBlock(n);
        PracticeLoadCharacter();
        PracticeOnPracticePressed();
        for (const Stroke& s : GetPracticeStrokes().strokes) {
            TraceStroke(s, random);
            ++traced;
        }
        std::u16string last = Last();
        ASSERT_EQ(Fatals(), 0) << "character " << n << ": " << std::string(last.begin(), last.end());
        ASSERT_EQ(last, u"WELL DONE: Character complete") << "character " << n;
    }
    // Without this bound the test would also pass if the data were missing and the loops had
    // nothing to do.
    EXPECT_GT(traced, 5000);
}

TEST_F(JudgeTest, WrongTracesOfTheDataFail)
{
    InstallData();
    std::mt19937 random(7);
    for (int n = 1; n <= 60; ++n) {
        ReadStrokeBlock(n);
        PracticeLoadCharacter();
        // A copy, because wrong keeps a pointer to its second stroke while the judge is reset and
        // run.
        const std::vector<Stroke> strokes = GetPracticeStrokes().strokes;
        Stroke reversed(strokes[0].rbegin(), strokes[0].rend());
        Stroke shifted = strokes[0];
        // Twelve pixels down is outside the start square, which reaches only 6 from its middle.
        for (auto& p : shifted)
            p.y += 12;
        std::vector<const Stroke*> wrong { &reversed, &shifted };
        if (strokes.size() > 1)
            wrong.push_back(&strokes[1]);
        for (const Stroke* w : wrong) {
            g_seen = Seen {};
            // The trace before this one ended in a fatal message, after which the judge refuses
            // the pen. Without the reset the next trace would not be judged.
            PracticeResetJudge();
            PracticeOnPracticePressed();
            TraceStroke(*w, random);
            // Exactly one, because the rest of the trace is refused after the first fatal message.
            EXPECT_EQ(Fatals(), 1) << "character " << n << " trace " << (w == &reversed ? "reversed" : w == &shifted ? "shifted" : "second stroke first");
        }
    }
}
