// The Review window: stepping through the learning list, the stroke numbers,
// the animation on its worker thread (stopped by every way out), and the
// display's strokes checked against the same character drawn by the CJK font.
#include "hanzi/tests/HanziUiSupport.h"
#include "hanzi/tests/ProgramTestSupport.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/LearningList.h"
#include "hanzi/MainWindow.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/ReviewDrawing.h"
#include "hanzi/ReviewWindow.h"
#include "hanzi/StrokeAnimation.h"
#include "hanzi/StrokeDrawing.h"

#include "controls/Button.h"

#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace htest {
namespace {

class Review : public ProgramTest {
protected:
    void Open()
    {
        ASSERT_TRUE(Start());
        testkit::press_button(GetMainWindow(), u"Review List");
        ASSERT_TRUE(GetReviewWindow());
    }
    static Button* AnimateButton() { return RecordFromId<Button>(testkit::find_button(GetReviewWindow(), u"Animate")); }
};

// Steps the test clock, each step once the worker waits, until it has begun its nth wait.
void ReachStep(int n)
{
    const StrokeAnimation* animation = GetReviewAnimation();
    ASSERT_TRUE(testkit::step_until([&] { return animation->steps >= n; }));
    ASSERT_TRUE(testkit::wait_until_waiting());
    testkit::pump();
}

// Steps the test clock until the worker has drawn every stroke and ended.
void RunToTheEnd(const StrokeAnimation* animation)
{
    ASSERT_TRUE(testkit::step_until([&] { return !StrokeAnimationRunning(animation); }));
    testkit::pump();
}

TEST_F(Review, StepsThroughTheLearningList)
{
    Open();
    HWND review = GetReviewWindow();
    EXPECT_FALSE(testkit::button_enabled(review, u"Previous"));
    EXPECT_TRUE(testkit::button_enabled(review, u"Next"));
    ExpectPicture("review-window");
    for (int i = 1; i < GetLearningListCount(); ++i)
        testkit::press_button(review, u"Next");
    EXPECT_FALSE(testkit::button_enabled(review, u"Next"));
    EXPECT_TRUE(testkit::button_enabled(review, u"Previous"));
    testkit::press_button(review, u"Previous");
    EXPECT_TRUE(testkit::button_enabled(review, u"Next"));
    testkit::press_button(review, u"Close");
    EXPECT_FALSE(GetReviewWindow());
}

TEST_F(Review, AListOfOneEntryHasNeitherPreviousNorNext)
{
    ASSERT_TRUE(Start());
    while (GetLearningListCount() > 1)
        RemoveFromLearningListAt(1);
    testkit::press_button(GetMainWindow(), u"Review List");
    ASSERT_TRUE(GetReviewWindow());
    EXPECT_FALSE(testkit::button_enabled(GetReviewWindow(), u"Previous"));
    EXPECT_FALSE(testkit::button_enabled(GetReviewWindow(), u"Next"));
}

TEST_F(Review, AnEmptyListOpensNothing)
{
    ASSERT_TRUE(Start());
    while (GetLearningListCount() > 0)
        RemoveFromLearningListAt(0);
    testkit::press_button(GetMainWindow(), u"Review List");
    EXPECT_FALSE(GetReviewWindow());
}

TEST_F(Review, StrokeNumbersFromTheSettings)
{
    SetOption(kOptionStrokeNumbers, 1);
    SaveOptions();
    Open();
    ExpectPicture("review-window-numbers");
}

TEST_F(Review, ClosingStoresTheWindowOffset)
{
    Open();
    RECT r {};
    GetWindowRect(GetReviewWindow(), &r);
    MoveWindow(GetReviewWindow(), r.left + 10, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    testkit::press_button(GetReviewWindow(), u"Close");
    EXPECT_EQ(GetOption(kOptionReviewLeft), 10);
    EXPECT_EQ(GetOption(kOptionReviewLeft + 1), 0);
}

TEST_F(Review, TheAnimationHoldsAnimateUntilItEnds)
{
    testkit::TestClock clock;
    Open();
    testkit::press_button(GetReviewWindow(), u"Animate");
    EXPECT_EQ(AnimateButton()->held, 1);
    const StrokeAnimation* animation = GetReviewAnimation();
    // The ghost, then the first stroke's number: the clock steps (to the button's
    // sound too) until the worker has ended its wait after the ghost.
    ASSERT_TRUE(testkit::wait_until_waiting());
    EXPECT_EQ(animation->steps, 1);
    ASSERT_TRUE(testkit::step_until([&] { return animation->steps >= 2; }));
    ASSERT_TRUE(testkit::wait_until_waiting());
    EXPECT_EQ(animation->steps, 2);
    testkit::pump();
    ExpectPicture("review-animation-start");
    RunToTheEnd(animation);
    EXPECT_EQ(AnimateButton()->held, 0);
    ExpectPicture("review-animation-end");
}

// The character of the data with the most strokes (露 has 21): its ghost, and
// then every stroke numbered, pointed and drawn point by point, the last one too.
TEST_F(Review, EveryStrokeOfACharacterOfMoreThanTwentyIsDrawnAndAnimated)
{
    int character = 0;
    for (int c = 1; c <= GetAvailableCount() && !character; ++c)
        if (const CharRecord* r = ReadCharRecord(c); r && r->character == u'露')
            character = c;
    ASSERT_NE(character, 0);
    ReadStrokeBlock(character);
    const int strokes = GetStrokeCount();
    ASSERT_GT(strokes, 20);
    // The ghost's wait, then for each stroke its number's and its arrow's and one a point after the first.
    int waits = 1;
    for (int s = 0; s < strokes; ++s)
        waits += GetStrokePointCount(s) > 0 ? 2 + GetStrokePointCount(s) - 1 : 0;
    std::vector<POINT> last;
    for (int p = 0; p < GetStrokePointCount(strokes - 1); ++p)
        last.push_back(MapReviewPoint(GetStrokePoint(strokes - 1, p)));
    ASSERT_FALSE(last.empty());

    testkit::TestClock clock;
    Put("llist.dat", le32({ 1, character }));
    Open();
    testkit::press_button(GetReviewWindow(), u"Animate");
    const StrokeAnimation* animation = GetReviewAnimation();
    RunToTheEnd(animation);
    EXPECT_EQ(animation->steps, waits);
    EXPECT_EQ(AnimateButton()->held, 0);
    // The last stroke is drawn in the animation's blue, every point of it.
    HWND display = testkit::find_window(u"ReviewKanjiDisplayWindow", nullptr);
    ASSERT_TRUE(display);
    int blue = 0;
    for (POINT p : last) {
        POINT at = testkit::client_to_screen(display, p.x, p.y);
        blue += screen_pixel(at.x, at.y) == 0xFF0000;
    }
    EXPECT_EQ(blue, static_cast<int>(last.size()));
}

TEST_F(Review, ClosingTheWindowStopsTheAnimationMidStroke)
{
    testkit::TestClock clock;
    Open();
    testkit::press_button(GetReviewWindow(), u"Animate");
    // Past the ghost, the number and the arrow: drawing the first stroke point by point.
    ReachStep(5);
    ASSERT_EQ(AnimateButton()->held, 1);
    testkit::press_button(GetReviewWindow(), u"Close");
    EXPECT_FALSE(GetReviewWindow());
    // Nothing of the animation is left to run or to post.
    testkit::advance(2000);
    EXPECT_EQ(testkit::pump(), 0);
}

TEST_F(Review, NextDuringTheAnimationStopsItAndShowsTheNextCharacter)
{
    testkit::TestClock clock;
    Open();
    testkit::press_button(GetReviewWindow(), u"Animate");
    ReachStep(3);
    testkit::press_button(GetReviewWindow(), u"Next");
    EXPECT_EQ(AnimateButton()->held, 0);
    EXPECT_TRUE(testkit::button_enabled(GetReviewWindow(), u"Previous"));
    // The next animation starts afresh.
    testkit::press_button(GetReviewWindow(), u"Animate");
    EXPECT_EQ(AnimateButton()->held, 1);
    HWND check = testkit::find_window(u"CBCW", nullptr);
    ASSERT_TRUE(check);
    testkit::send_click(check, 4, 4);
    testkit::pump();
    EXPECT_EQ(AnimateButton()->held, 0) << "the check box stops it too";
}

TEST_F(Review, DestroyingTheMainWindowStopsTheAnimation)
{
    testkit::TestClock clock;
    Open();
    testkit::press_button(GetReviewWindow(), u"Animate");
    ReachStep(2);
    DestroyWindow(GetMainWindow());
    testkit::advance(500);
    EXPECT_EQ(testkit::pump(), 0);
}

// A 100 x 100 white picture whose pixels the test reads.
struct Picture {
    Picture()
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 100;
        info.bmiHeader.biHeight = -100;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = SelectObject(dc, bitmap);
        RECT all { 0, 0, 100, 100 };
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Picture()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    bool Dark(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= 100 || y >= 100)
            return false;
        std::uint32_t p = bits[y * 100 + x];
        return ((p & 0xff) + ((p >> 8) & 0xff) + ((p >> 16) & 0xff)) < 3 * 160;
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    std::uint32_t* bits { nullptr };
};

TEST_F(Review, TheStrokesLieOnTheGlyphOfTheChineseFont)
{
    InstallData();
    LoadLearningList();
    auto strokes = std::make_unique<ReviewStrokes>();
    int placed_sum = 0, moved_sum = 0;
    for (int i = 0; i < GetLearningListCount(); ++i) {
        int c = GetLearningListAt(i);
        const CharRecord* r = ReadCharRecord(c);
        ASSERT_TRUE(r);
        WCHAR character = r->character;
        SCOPED_TRACE(testing::Message() << "character " << c);
        ReadStrokeBlock(c);
        LoadReviewStrokes(strokes.get());
        ASSERT_GT(strokes->count, 0);

        Picture glyph, medians;
        RECT all { 0, 0, 100, 100 };
        FillRect(glyph.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawReviewGlyph(glyph.dc, character, 0x800000);
        for (int s = 0; s < strokes->count; ++s)
            DrawStrokePath(medians.dc, strokes->stroke(s), strokes->pointCount(s), 0, 1);

        // The data's strokes and the font's differ in shape (brush and song
        // faces): each median pixel counts when a glyph pixel lies within 3
        // pixels; most of them do as placed, and over the list more than with
        // the strokes moved off diagonally.
        auto overlap = [&](int ox, int oy, int* total) {
            int on = 0, all_pixels = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x) {
                    if (!medians.Dark(x, y))
                        continue;
                    ++all_pixels;
                    bool near = false;
                    for (int dy = -3; dy <= 3 && !near; ++dy)
                        for (int dx = -3; dx <= 3 && !near; ++dx)
                            near = glyph.Dark(x + ox + dx, y + oy + dy);
                    on += near;
                }
            if (total)
                *total = all_pixels;
            return on;
        };
        int total = 0;
        int placed = overlap(0, 0, &total);
        ASSERT_GT(total, 30);
        EXPECT_GT(placed * 100, total * 50) << placed << " of " << total << " median pixels on the glyph";
        placed_sum += placed;
        for (POINT moved : { POINT { 15, 15 }, POINT { -15, 15 }, POINT { 15, -15 }, POINT { -15, -15 } })
            moved_sum += overlap(moved.x, moved.y, nullptr) / 4;
    }
    EXPECT_GT(placed_sum * 10, moved_sum * 13) << placed_sum << " placed, " << moved_sum << " moved off";
}

// Strokes of display points, as LoadReviewStrokes makes them.
ReviewStrokes MakeStrokes(const std::vector<std::vector<POINT>>& strokes)
{
    ReviewStrokes s;
    s.count = static_cast<int>(strokes.size());
    for (const auto& points : strokes) {
        for (POINT p : points) {
            s.points.push_back(p);
            s.flags.push_back(0);
        }
        s.first.push_back(static_cast<int>(s.points.size()));
    }
    return s;
}

TEST(ReviewDrawing, ASecondStrokeStartingAtTheSameSpotMovesItsLabelAlongItself)
{
    ReviewStrokes s = MakeStrokes({ { { 50, 20 }, { 50, 60 } }, { { 52, 21 }, { 56, 21 }, { 60, 21 } } });
    std::vector<POINT> labels = ReviewLabelPositions(s);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].x, 50);
    EXPECT_EQ(labels[0].y, 20);
    // Away from the first label along the second stroke: 52 - trunc((60 - 50) x -2.15), 21 - trunc((21 - 20) x -2.15).
    EXPECT_EQ(labels[1].x, 52 + 21);
    EXPECT_EQ(labels[1].y, 21 + 2);
    // A start just outside the square around the label is no collision; one just inside is.
    struct Case {
        POINT second;
        POINT label;
    } cases[] = {
        { { 54, 21 }, { 54 + 21, 21 + 2 } }, { { 55, 21 }, { 55, 21 } }, { { 47, 21 }, { 47 + 21, 21 + 2 } },
        { { 46, 21 }, { 46, 21 } }, { { 50, 24 }, { 50 + 21, 24 + 2 } }, { { 50, 25 }, { 50, 25 } },
        { { 50, 17 }, { 50 + 21, 17 + 2 } }, { { 50, 16 }, { 50, 16 } },
    };
    for (const Case& c : cases) {
        s.points[2] = c.second;
        labels = ReviewLabelPositions(s);
        EXPECT_EQ(labels[1].x, c.label.x) << c.second.x << "," << c.second.y;
        EXPECT_EQ(labels[1].y, c.label.y) << c.second.x << "," << c.second.y;
    }
}

// Many strokes from one place: each label moves once for every earlier stroke
// there, however many there are (and a stroke without points has no label).
TEST(ReviewDrawing, ManyStrokesFromOnePlaceMoveTheirLabelsOncePerEarlierStroke)
{
    std::vector<std::vector<POINT>> strokes;
    for (int i = 0; i < 3000; ++i)
        strokes.push_back(i == 7 ? std::vector<POINT> {} : std::vector<POINT> { { 40, 40 }, { 40, 45 }, { 41, 50 } });
    ReviewStrokes s = MakeStrokes(strokes);
    std::vector<POINT> labels = ReviewLabelPositions(s);
    ASSERT_EQ(labels.size(), 3000u);
    // Each earlier stroke there moves it by trunc((41 - 40) x -2.15) = -2 and trunc((50 - 40) x -2.15) = -21.
    for (int i : { 0, 1, 6, 8, 2999 }) {
        const int earlier = i < 7 ? i : i - 1;
        EXPECT_EQ(labels[static_cast<std::size_t>(i)].x, 40 + 2 * earlier) << i;
        EXPECT_EQ(labels[static_cast<std::size_t>(i)].y, 40 + 21 * earlier) << i;
    }
    EXPECT_EQ(labels[7].x, 0);
}

// A character of many strokes, one of them of many points: all of them are
// there to draw, in order, nothing cut.
TEST_F(Review, EveryStrokeAndPointOfALargeBlockIsKept)
{
    constexpr int kStrokes = 64, kLongStroke = 40, kLongPoints = 1500;
    std::string block;
    int words = 2;
    for (int st = 0; st < kStrokes; ++st) {
        const int points = st == kLongStroke ? kLongPoints : 2;
        block += le32({ points });
        for (int p = 0; p < points; ++p)
            block += le32({ (st * 4 + p) % 300, p % 300, p == 1 ? 1 : 0 });
        words += 1 + 3 * points;
    }
    block = le32({ 4 * words, kStrokes }) + block;
    // Entries 0 and 1 both at the one record, its block behind it.
    std::string record(kCharRecordSize, '\0');
    record[0] = static_cast<char>(0x4E00 & 0xFF);
    record[1] = static_cast<char>(0x4E00 >> 8);
    Put("chars.dat", le32({ 8, 8 }) + record + block);
    ReadStrokeBlock(1);
    ASSERT_EQ(GetStrokeCount(), kStrokes);
    ReviewStrokes strokes;
    LoadReviewStrokes(&strokes);
    ASSERT_EQ(strokes.count, kStrokes);
    EXPECT_EQ(strokes.pointCount(kLongStroke), kLongPoints);
    EXPECT_EQ(strokes.pointCount(kStrokes - 1), 2);
    const POINT last = strokes.stroke(kLongStroke)[kLongPoints - 1];
    EXPECT_EQ(last.x, MapReviewPoint({ (kLongStroke * 4 + kLongPoints - 1) % 300, (kLongPoints - 1) % 300 }).x);
    EXPECT_EQ(last.y, MapReviewPoint({ 0, (kLongPoints - 1) % 300 }).y);
    EXPECT_EQ(strokes.strokeFlags(kStrokes - 1)[1], 1);
    EXPECT_EQ(ReviewLabelPositions(strokes).size(), static_cast<std::size_t>(kStrokes));
}

TEST(ReviewDrawing, DisplayPointsFollowTheScale)
{
    EXPECT_EQ(MapReviewPoint({ 0, 0 }).x, 6);
    EXPECT_EQ(MapReviewPoint({ 0, 0 }).y, 1);
    // trunc(300 x 1.18889 + 4) / 4 = 360 / 4
    EXPECT_EQ(MapReviewPoint({ 300, 300 }).x, 95);
    EXPECT_EQ(MapReviewPoint({ 300, 300 }).y, 90);
}

TEST(ReviewDrawing, ANearlyLevelStrokeGetsTheFixedShaft)
{
    Picture p;
    RECT all { 0, 0, 100, 100 };
    FillRect(p.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DrawReviewArrow(p.dc, 20, 50, 80, 53);
    for (int x = 26; x <= 36; ++x)
        EXPECT_FALSE(p.Dark(x, 50)) << x;
    EXPECT_TRUE(p.Dark(24, 50));
    EXPECT_TRUE(p.Dark(30, 40));
}

}
}
