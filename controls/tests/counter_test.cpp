// Exercise counter positions and the speaker button's sessions and timer.
#include "controls/ExerciseCounter.h"
#include "controls/Panes.h"
#include "controls/SpeakerButton.h"
#include "controls/tests/ControlsTestSupport.h"

#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#if !CONTROLS_DESKTOP

namespace {

class Counter : public ctest::ControlsTest { };

// The leftmost column of the counter's inner window holding navy in the row band.
int first_navy_column(HWND inner, int top)
{
    RECT r {};
    GetWindowRect(inner, &r);
    for (int x = r.left; x < r.right; ++x)
        for (int y = r.top + top; y < r.top + top + 13; ++y)
            if (ctest::pixel(x, y) == kNavy)
                return x - r.left;
    return -1;
}

TEST_F(Counter, NumbersSitWhereTheWordingPutsThem)
{
    struct Case {
        int wording, total, current;
        int total_x, current_x;
        const WCHAR *total_label, *current_label;
    } cases[] = {
#if CONTROLS_HANZI
        { 0, 150, 7, 146, 146, u"Number of Hanzi in List:", u"Current Word Number:" },
        { 1, 25, 120, 146, 146, u"Number of Hanzi in List:", u"Current Word Number:" },
#else
        { 0, 150, 7, 84, 90, u"Total Words:", u"Current Word:" },
        { 0, 25, 120, 90, 85, u"Total Words:", u"Current Word:" },
        { 1, 25, 7, 156, 156, u"Number of Words in List:", u"Current Word Number:" },
#endif
    };
    for (const auto& c : cases) {
        ExerciseCounter counter;
        ExerciseCounterCreate(&counter, window(), 10, 10, 200, 50, c.total, c.wording);
        ExerciseCounterSetCurrent(&counter, c.current);
        testkit::pump();
        EXPECT_EQ(counter.innerWidth, 188);
        EXPECT_EQ(counter.innerHeight, 36);
        RECT r {};
        GetWindowRect(counter.window, &r);
        EXPECT_EQ(r.left, 16);
        EXPECT_EQ(r.top, 18);
        // Down to the frame's bottom edge: no strip of the frame's inside is left to the parent.
        EXPECT_EQ(r.bottom, 10 + 50 - 6);
        // A number stands at its place, or after its label where this face's label is wider.
        HDC dc = GetDC(window());
        HFONT font = CreateLibraryFont(11, u"Tahoma", 1);
        SelectObject(dc, font);
        int total_x = std::max(c.total_x, 4 + TextWidth(dc, c.total_label) + 2);
        int current_x = std::max(c.current_x, 4 + TextWidth(dc, c.current_label) + 2);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        ReleaseDC(window(), dc);
        // A digit's first navy pixel lies within its first two columns.
        int tx = first_navy_column(counter.window, 0), cx = first_navy_column(counter.window, 14);
        EXPECT_GE(tx, total_x) << c.total;
        EXPECT_LE(tx, total_x + 2) << c.total;
        EXPECT_GE(cx, current_x) << c.current;
        EXPECT_LE(cx, current_x + 2) << c.current;
        ExerciseCounterDestroy(&counter);
        testkit::pump();
    }
}

// The rightmost column of the counter's inner window holding navy in the row band.
int last_navy_column(HWND inner, int top)
{
    RECT r {};
    GetWindowRect(inner, &r);
    for (int x = r.right - 1; x >= r.left; --x)
        for (int y = r.top + top; y < r.top + top + 13; ++y)
            if (ctest::pixel(x, y) == kNavy)
                return x - r.left;
    return -1;
}

TEST_F(Counter, NumbersUpToNineDigitsStandWhole)
{
    // The narrowest counters of the trainers: the vocabulary trainer's review
    // (its window's width less 120) and the exercises'; nine digits hold the
    // most words a word file can hold.
    struct Case {
        int width, wording, total, current;
    } cases[] = {
#if CONTROLS_VOCAB
        { 120, 0, 5000, 4999 },
        { 120, 0, 238608980, 238608980 },
#endif
        { 214, 1, 238608980, 238608980 },
        { 218, 1, 99999, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.total));
        ExerciseCounter counter;
        ExerciseCounterCreate(&counter, window(), 10, 10, c.width, 45, c.total, c.wording);
        ExerciseCounterSetCurrent(&counter, c.current);
        testkit::pump();
        // Whole: the last digit ends before the inside's edge, not cut by it.
        EXPECT_LT(last_navy_column(counter.window, 0), counter.innerWidth - 1);
        EXPECT_LT(last_navy_column(counter.window, 14), counter.innerWidth - 1);
        // And the first digit stands after its label.
        EXPECT_GT(first_navy_column(counter.window, 0), 4);
        EXPECT_GT(first_navy_column(counter.window, 14), 4);
        ExerciseCounterDestroy(&counter);
        testkit::pump();
    }
}

LRESULT RuledProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT)
        return PaintRuledWindow(window);
    return DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(Counter, TheWholeInsideOfItsFrameIsPainted)
{
    // Black on the screen first; then a window that leaves its controls out
    // of its own painting, as the exercises' windows do.
    HWND black = CreatePopupOverMainWindow(u"CounterTestBlack", ctest::black_window_proc, WS_POPUP | WS_VISIBLE);
    testkit::pump();
    HWND ruled = CreatePopupOverMainWindow(u"CounterTestRuled", RuledProc, WS_POPUP | WS_VISIBLE);
    DestroyWindow(black);
    ExerciseCounter counter;
    ExerciseCounterCreate(&counter, ruled, 10, 188, 214, 45, 25, 1);
    testkit::pump();
    RECT r {};
    GetWindowRect(counter.box.window, &r);
    // The frame's inside: 6 pixels in from each side, 10 below its top.
    EXPECT_EQ(ctest::count_colour({ r.left + 6, r.top + 10, r.right - 6, r.bottom - 6 }, RGB(0, 0, 0)), 0);
    ExerciseCounterDestroy(&counter);
    DestroyWindow(ruled);
}

TEST_F(Counter, Picture)
{
    ExerciseCounter counter;
    ExerciseCounterCreate(&counter, window(), 10, 10, 200, 50, 25, 0);
    ExerciseCounterSetCurrent(&counter, 7);
    ctest::expect_picture("counter", { 0, 0, 220, 70 });
    ExerciseCounterDestroy(&counter);
    ExerciseCounterDestroy(nullptr);
}

#if CONTROLS_VOCAB
std::vector<std::string> g_calls;
void on_press() { g_calls.push_back("press"); }
void on_release() { g_calls.push_back("release"); }

TEST_F(Counter, SpeakerButtonSessionsAndPlaying)
{
    testkit::TestClock clock;
    g_calls.clear();
    SpeakerButton s;
    SpeakerButtonCreate(&s, window(), 20, 20, on_press, on_release);
    EXPECT_EQ(s.picture, 1);
    testkit::send_down(s.window, 3, 3);
    EXPECT_EQ(s.picture, 2);
    testkit::send_up(s.window, 3, 3);
    EXPECT_EQ(s.picture, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string> { "press", "release" }));

    testkit::send_down(s.window, 3, 3);
    testkit::send_move(s.window, 40, 3);
    EXPECT_EQ(GetCapture(), nullptr) << "dragged out";
    EXPECT_EQ(s.picture, 1);

    g_calls.clear();
    SpeakerButtonSetPlaying(&s, 1500);
    EXPECT_EQ(SpeakerButtonIsPlaying(&s), 1);
    testkit::send_down(s.window, 3, 3);
    testkit::send_up(s.window, 3, 3);
    EXPECT_TRUE(g_calls.empty()) << "taps are ignored while it plays";
    testkit::advance(1499);
    EXPECT_EQ(s.picture, 2);
    testkit::advance(1);
    EXPECT_EQ(SpeakerButtonIsPlaying(&s), 0);
    EXPECT_EQ(s.picture, 1);

    SpeakerButtonSetPlaying(&s, -1);
    testkit::advance(10000);
    EXPECT_EQ(s.picture, 2);
    SpeakerButtonSetPlaying(&s, 0);
    EXPECT_EQ(s.picture, 0);

    SpeakerButtonEnable(&s, 0);
    testkit::send_down(s.window, 3, 3);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(s.picture, 0);
    SpeakerButtonDestroy(&s);
    SpeakerButtonDestroy(nullptr);
}

TEST_F(Counter, SpeakerPictures)
{
    SpeakerButton s[3];
    for (int i = 0; i < 3; ++i)
        SpeakerButtonCreate(&s[i], window(), 10 + 25 * i, 10, nullptr, nullptr);
    SpeakerButtonEnable(&s[0], 1);
    SpeakerButtonSetPlaying(&s[2], -1);
    ctest::expect_picture("speakers", { 0, 0, 90, 34 });
    for (auto& x : s)
        SpeakerButtonDestroy(&x);
}
#endif

}

#endif
