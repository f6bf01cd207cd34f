#include "hanzi/CharDatabase.h"
#include "hanzi/LearningList.h"
#include "hanzi/ReviewDrawing.h"
#include "hanzi/StrokeJudge.h"
#include "hanzi/StrokePractice.h"
#include "hanzi/tests/HanziUiSupport.h"

#include "controls/Button.h"

#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using htest::HanziUiTest;

namespace {

using Kind = host::InputEvent::Kind;

// The canvas stands at (10, 10) of the window, which has the main window's place (0, 0).
constexpr int kCanvasX = 10, kCanvasY = 10;

std::u16string Newest()
{
    const JudgeState& j = GetJudgeState();
    return j.newest < 0 ? u"" : j.ring[j.newest].text;
}

class PracticeTest : public HanziUiTest {
protected:
    void Open(const std::vector<int>& list = {})
    {
        LoadData(list);
        OpenStrokePractice();
        testkit::pump();
        ASSERT_NE(GetStrokePracticeWindow(), nullptr);
    }
    HWND Window() const { return GetStrokePracticeWindow(); }
    void Press(const char16_t* caption) { testkit::press_button(Window(), caption); }
    int State(const char16_t* caption)
    {
        Button* b = testkit::find_button_record(Window(), caption);
        return b ? b->state : -100;
    }
    // The stylus along the stroke in steps of 2 pixels, on the screen, one event at a time.
    static void Trace(const std::vector<StrokePointData>& s)
    {
        testkit::stylus(Kind::PointerDown, kCanvasX + s[0].x, kCanvasY + s[0].y);
        for (std::size_t i = 1; i < s.size(); ++i) {
            double dx = s[i].x - s[i - 1].x, dy = s[i].y - s[i - 1].y;
            int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / 2.0)));
            for (int k = 1; k <= steps; ++k)
                testkit::stylus(Kind::PointerMove, kCanvasX + static_cast<int>(std::lround(s[i - 1].x + dx * k / steps)),
                    kCanvasY + static_cast<int>(std::lround(s[i - 1].y + dy * k / steps)));
        }
        testkit::stylus(Kind::PointerUp, kCanvasX + s.back().x, kCanvasY + s.back().y);
    }
    testkit::TestClock m_clock;
};

}

TEST_F(PracticeTest, EmptyLearningListOpensNothing)
{
    LoadData();
    Put("llist.dat", htest::le32({ 0 }));
    LoadLearningList();
    OpenStrokePractice();
    EXPECT_EQ(GetStrokePracticeWindow(), nullptr);
}

TEST_F(PracticeTest, WholeCharacterTracedByTheStylus)
{
    Open({ 4, 2 });
    const std::string scores_before = Get("scores.dat");
    Press(u" Practice");
    EXPECT_EQ(State(u" Practice"), 2);
    EXPECT_TRUE(GetJudgeState().practiceMode);
    const auto strokes = GetPracticeStrokes().strokes;
    ASSERT_GE(strokes.size(), 2u);
    for (std::size_t s = 0; s < strokes.size(); ++s) {
        Trace(strokes[s]);
        if (s + 1 < strokes.size()) {
            EXPECT_EQ(Newest(), u"Stroke number " + std::u16string(1, static_cast<char16_t>(u'1' + s)) + u" completed");
            EXPECT_EQ(State(u"Restart"), -1) << "stroke " << s;
        }
    }
    EXPECT_EQ(Newest(), u"WELL DONE: Character complete");
    EXPECT_FALSE(GetJudgeState().practiceActive);
    EXPECT_NE(State(u"Restart"), -1);
    // The completed strokes replace the trace in dark red on the screen.
    const auto& mid = strokes[0][strokes[0].size() / 2];
    EXPECT_EQ(htest::screen_pixel(kCanvasX + mid.x, kCanvasY + mid.y), 0x000080u);
    // Practice writes no score.
    EXPECT_EQ(Get("scores.dat"), scores_before);
    EXPECT_EQ(htest::read_scores_with_python(ScoresPath()), "");

    // More pen input changes nothing until Restart.
    testkit::stylus(Kind::PointerDown, kCanvasX + strokes[0][0].x, kCanvasY + strokes[0][0].y);
    EXPECT_EQ(Newest(), u"WELL DONE: Character complete");
    Press(u"Restart");
    EXPECT_TRUE(GetJudgeState().practiceActive);
    EXPECT_EQ(GetJudgeState().messageCount, 0);
    EXPECT_EQ(State(u"Restart"), -1);
}

TEST_F(PracticeTest, FatalStartBlinksRestartAndRefusesInput)
{
    Open({ 4 });
    Press(u" Practice");
    const auto first = GetPracticeStrokes().strokes[0][0];
    int x = first.x < 65 ? first.x + 40 : first.x - 40;
    testkit::stylus(Kind::PointerDown, kCanvasX + x, kCanvasY + first.y);
    testkit::stylus(Kind::PointerUp, kCanvasX + x, kCanvasY + first.y);
    EXPECT_EQ(Newest(), u"FATAL: Too far from stroke start");
    EXPECT_EQ(GetJudgeState().messageCount, 1);
    Button* restart = testkit::find_button_record(Window(), u"Restart");
    EXPECT_NE(restart->state, -1);
    EXPECT_NE(restart->blinkPhase, 0);
    Trace(GetPracticeStrokes().strokes[0]);
    EXPECT_EQ(GetJudgeState().messageCount, 1);
    Press(u"Restart");
    EXPECT_EQ(restart->blinkPhase, 0);
    Trace(GetPracticeStrokes().strokes[0]);
    EXPECT_EQ(Newest(), GetPracticeStrokes().strokes.size() == 1 ? u"WELL DONE: Character complete" : u"Stroke number 1 completed");
}

TEST_F(PracticeTest, PreviousAndNextWalkTheList)
{
    Open({ 3, 5, 7 });
    EXPECT_EQ(State(u"Previous"), -1);
    std::vector<std::size_t> counts { GetPracticeStrokes().strokes.size() };
    Press(u"Next");
    counts.push_back(GetPracticeStrokes().strokes.size());
    EXPECT_NE(State(u"Previous"), -1);
    Press(u"Next");
    counts.push_back(GetPracticeStrokes().strokes.size());
    EXPECT_EQ(State(u"Next"), -1);
    Press(u"Next");
    for (int i = 0; i < 3; ++i) {
        ReadStrokeBlock(std::vector<int> { 3, 5, 7 }[i]);
        EXPECT_EQ(counts[i], static_cast<std::size_t>(GetStrokeCount())) << i;
    }
    Press(u"Previous");
    Press(u"Previous");
    EXPECT_EQ(State(u"Previous"), -1);
    EXPECT_NE(State(u"Next"), -1);
}

TEST_F(PracticeTest, OneCharacterListNeverMoves)
{
    Open({ 6 });
    EXPECT_EQ(State(u"Previous"), -1);
    EXPECT_EQ(State(u"Next"), -1);
    Press(u"Next");
    Press(u"Previous");
    ReadStrokeBlock(6);
    EXPECT_EQ(GetPracticeStrokes().strokes.size(), static_cast<std::size_t>(GetStrokeCount()));
}

namespace {

constexpr int kSide = 130;

std::vector<bool> Grown(const std::vector<POINT>& points, int grow)
{
    std::vector<bool> mask(kSide * kSide);
    for (POINT p : points)
        for (int dy = -grow; dy <= grow; ++dy)
            for (int dx = -grow; dx <= grow; ++dx)
                if (p.x + dx >= 0 && p.x + dx < kSide && p.y + dy >= 0 && p.y + dy < kSide)
                    mask[(p.y + dy) * kSide + p.x + dx] = true;
    return mask;
}

int Share(const std::vector<POINT>& points, const std::vector<bool>& mask, int dx, int dy)
{
    int on = 0;
    for (POINT p : points) {
        int x = p.x + dx, y = p.y + dy;
        on += x >= 0 && x < kSide && y >= 0 && y < kSide && mask[y * kSide + x];
    }
    return points.empty() ? 0 : on * 100 / static_cast<int>(points.size());
}

std::vector<POINT> GlyphInk(WCHAR character)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kSide, kSide);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    HFONT font = CreateLibraryFont(CanvasCoordinate(kStrokeBox) - CanvasCoordinate(0), u"MS Song", 0, 134);
    HGDIOBJ old_font = SelectObject(dc, font);
    PatBlt(dc, 0, 0, kSide, kSide, WHITENESS);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0);
    TextOutW(dc, 2, 2, &character, 1);
    std::vector<POINT> ink;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (GetPixel(dc, x, y) == 0)
                ink.push_back(POINT { x, y });
    SelectObject(dc, old_font);
    SelectObject(dc, old_bitmap);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return ink;
}

// The share (percent) of the stroke pixels within 4 pixels of the glyph's ink, at the best of
// small shifts (the font's baseline is its own).
int Overlap(const std::vector<POINT>& strokes, const std::vector<POINT>& ink)
{
    const std::vector<bool> near_ink = Grown(ink, 4);
    int best = 0;
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx)
            best = std::max(best, Share(strokes, near_ink, dx, dy));
    return best;
}

RECT Box(const std::vector<POINT>& points)
{
    RECT r { kSide, kSide, 0, 0 };
    for (POINT p : points)
        r = RECT { std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x), std::max(r.bottom, p.y) };
    return r;
}

}

// The canvas against the same character drawn by the CJK font: the strokes lie on its glyph.
TEST_F(PracticeTest, StrokesOverlapTheFontGlyph)
{
    const std::vector<int> list { 1, 2, 3, 4, 5, 6, 7, 8 };
    Open(list);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            Press(u"Next");
        testkit::pump();
        std::vector<POINT> stroke;
        for (int y = 4; y < 126; ++y)
            for (int x = 4; x < 126; ++x)
                if (htest::screen_pixel(kCanvasX + x, kCanvasY + y) == 0xc00000u)
                    stroke.push_back(POINT { x, y });
        ASSERT_GT(stroke.size(), 50u) << i;
        const std::vector<POINT> ink = GlyphInk(ReadCharRecord(list[i])->character);
        const int share = Overlap(stroke, ink);
        EXPECT_GE(share, 60) << "character " << i;
        // Both fill the same square: their extents agree within a third (the font's own shapes differ).
        const RECT a = Box(stroke), b = Box(ink);
        const int width_a = a.right - a.left, width_b = b.right - b.left;
        const int height_a = a.bottom - a.top, height_b = b.bottom - b.top;
        EXPECT_LE(std::abs(width_a - width_b), std::max(12, width_b / 3)) << "character " << i;
        EXPECT_LE(std::abs(height_a - height_b), std::max(12, height_b / 3)) << "character " << i;
        std::printf("character %zu: %d%% of the stroke pixels on the glyph, %dx%d against %dx%d\n", i, share, width_a,
            height_a, width_b, height_b);
    }
}

TEST_F(PracticeTest, AnimationRunsToTheEndAndReleasesAnimate)
{
    Open({ 2 });
    Press(u"Animate");
    EXPECT_EQ(State(u"Animate"), 2);
    EXPECT_EQ(LiveStrokeAnimations(), 1);
    // Pressing Animate again while it runs starts nothing more.
    Press(u"Animate");
    EXPECT_LE(LiveStrokeAnimations(), 1);
    // Each step of the clock, taken once the worker waits, ends one of its waits.
    EXPECT_TRUE(testkit::step_until([&] {
        testkit::pump();
        return State(u"Animate") == 0;
    }));
    EXPECT_EQ(State(u"Animate"), 0);
    EXPECT_EQ(LiveStrokeAnimations(), 0);
    // The whole character stands drawn in the animation's colour.
    const auto& s = GetPracticeStrokes().strokes.back();
    EXPECT_EQ(htest::screen_pixel(kCanvasX + s.back().x, kCanvasY + s.back().y), 0x000080u);
}

// Run again under ThreadSanitizer: the worker is stopped mid-stroke by Close and joined.
TEST_F(PracticeTest, CloseMidStrokeStopsTheAnimationThread)
{
    Open({ 5 });
    const int before = StrokeAnimationWaits();
    Press(u"Animate");
    // Past three of its waits, and waiting in the fourth.
    ASSERT_TRUE(testkit::step_until([&] { return StrokeAnimationWaits() - before >= 4; }));
    ASSERT_TRUE(testkit::wait_until_waiting());
    EXPECT_EQ(StrokeAnimationWaits() - before, 4);
    EXPECT_EQ(LiveStrokeAnimations(), 1);
    Press(u" Close ");
    EXPECT_EQ(GetStrokePracticeWindow(), nullptr);
    EXPECT_EQ(LiveStrokeAnimations(), 0);
    // A second window starts cleanly; Strokes stops its animation too.
    OpenStrokePractice();
    testkit::pump();
    Press(u"Animate");
    Press(u"Strokes");
    EXPECT_EQ(LiveStrokeAnimations(), 0);
    EXPECT_EQ(State(u"Strokes"), 2);
    EXPECT_EQ(State(u"Animate"), 0);
    // And one destroyed from outside while animating ends its thread as well.
    Press(u"Animate");
    DestroyWindow(GetStrokePracticeWindow());
    EXPECT_EQ(LiveStrokeAnimations(), 0);
}

TEST_F(PracticeTest, Pictures)
{
    Open({ 4, 2 });
    htest::expect_golden("practice_strokes", RECT { 0, 0, 240, 320 });
    Press(u" Practice");
    const auto strokes = GetPracticeStrokes().strokes;
    Trace(strokes[0]);
    Trace(strokes[1]);
    // The third stroke started at the first one's start: a fatal verdict.
    testkit::stylus(Kind::PointerDown, kCanvasX + strokes[0][0].x, kCanvasY + strokes[0][0].y);
    testkit::stylus(Kind::PointerUp, kCanvasX + strokes[0][0].x, kCanvasY + strokes[0][0].y);
    htest::expect_golden("practice_feedback", RECT { 0, 0, 240, 320 });
}

// Two strokes from one start, the later of only two points: its number moves along what it has
// (its last point) instead of reading a third point it lacks.
TEST_F(PracticeTest, ShortStrokeLabelMovesAlongItsOwnPoints)
{
    LoadData();
    GetPracticeStrokes().strokes = {
        { { 40, 40, 0 }, { 60, 40, 0 }, { 80, 40, 0 }, { 100, 40, 0 } },
        { { 40, 40, 0 }, { 40, 60, 0 } },
    };
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 130, 130);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DrawCharacterStrokes(nullptr, dc, 0xc00000, 6, 1, 0, 1, 0, -1);
    // The second number's circle (radius 5, pen 0x000080) stands 2.15 x 20 = 43 pixels down.
    int circle = 0;
    for (int y = 78; y <= 94; ++y)
        for (int x = 34; x <= 46; ++x)
            circle += GetPixel(dc, x, y) == 0x000080u;
    EXPECT_GT(circle, 10);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
