// Invalid regions, WM_PAINT when the queue is idle, what a paint covers, and the
// drawing seam through which device contexts come.
#include "platform/host/Screen.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/DrawingSeam.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <algorithm>

using testkit::MessageLog;

namespace {

// Takes references so that a rectangle written in braces can be passed, where EqualRect needs
// addresses.
bool same(const RECT& a, const RECT& b) { return EqualRect(&a, &b); }

std::string text(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ","
        + std::to_string(r.bottom) + ")";
}

// Notes the window and rectangle of each WM_PAINT that windows made through the log receive. Tests
// invalidate, move or show windows, let the queue run idle with a pump, and compare what was noted
// or logged. The log and the list of paints are separate, so clearing one leaves the other filled.
class Paint : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        log.ignore({ WM_GETTEXT, WM_GETTEXTLENGTH, WM_NCPAINT });
        log.on(WM_PAINT, [this](HWND h, UINT, WPARAM, LPARAM) -> LRESULT {
            PAINTSTRUCT ps;
            // BeginPaint validates the update region. Without it the region would stay invalid and
            // WM_PAINT would keep coming, so a pump would find no end.
            BeginPaint(h, &ps);
            painted.push_back({ h, ps.rcPaint });
            EndPaint(h, &ps);
            return 0;
        });
    }

    struct Painted {
        HWND hwnd;
        RECT rect;
    };

    MessageLog log;
    std::vector<Painted> painted;
};

TEST_F(Paint, PaintComesAfterPostedMessagesAndCoversTheBoundingBoxOnce)
{
    HWND w = log.create("w", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    testkit::pump();
    log.clear();
    painted.clear();
    RECT a { 10, 10, 30, 30 }, b { 100, 50, 110, 60 };
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    PostMessageW(w, WM_USER, 0, 0);
    testkit::pump();
    // WM_USER was posted after both invalidations yet arrives first, since WM_PAINT is made up
    // only when no posted message waits.
    EXPECT_TRUE(log.matches({ { "w", WM_USER }, { "w", WM_PAINT } }));
    ASSERT_EQ(painted.size(), 1u);
    // One paint covers both rectangles: left and top are the smaller values, 10 and 10, right and
    // bottom the larger, 110 and 60.
    EXPECT_TRUE(same(painted[0].rect, { 10, 10, 110, 60 })) << text(painted[0].rect);
}

TEST_F(Paint, ErasingIsAskedForOnlyWhenInvalidatedWithIt)
{
    HWND w = log.create("w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    testkit::pump();
    for (BOOL erase : { FALSE, TRUE }) {
        log.clear();
        InvalidateRect(w, nullptr, erase);
        testkit::pump();
        std::vector<testkit::Expected> expected { { "w", WM_PAINT } };
        // The erase message follows WM_PAINT in the log because BeginPaint sends it from inside
        // the paint handler.
        if (erase)
            expected.push_back({ "w", WM_ERASEBKGND });
        EXPECT_TRUE(log.matches(expected)) << "erase " << erase;
    }
}

TEST_F(Paint, AParentPaintsBeforeTheChildrenItPaintsUnder)
{
    HWND clipping = log.create("clipping", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100);
    log.create("clipping.child", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, clipping);
    HWND plain = log.create("plain", WS_POPUP | WS_VISIBLE, 120, 0, 100, 100);
    log.create("plain.child", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, plain);
    testkit::pump();
    log.clear();
    log.ignore({ WM_ERASEBKGND });
    InvalidateRect(clipping, nullptr, FALSE);
    InvalidateRect(plain, nullptr, FALSE);
    testkit::pump();
    // Without WS_CLIPCHILDREN the parent draws over its child, which must then paint again. The
    // clipping parent leaves its child's area alone, so that child gets nothing. The order does
    // not follow the calls, as clipping was invalidated first and paints last.
    EXPECT_TRUE(log.matches({ { "plain", WM_PAINT }, { "plain.child", WM_PAINT }, { "clipping", WM_PAINT } }));
}

TEST_F(Paint, HiddenWindowsWaitAndPartialValidationKeepsTheRectangle)
{
    HWND w = log.create("w", WS_POPUP, 0, 0, 50, 50);
    InvalidateRect(w, nullptr, FALSE);
    testkit::pump();
    EXPECT_TRUE(painted.empty());
    RECT half { 0, 0, 25, 50 };
    ValidateRect(w, &half);
    RECT r;
    EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
    // Validating the left half does not shrink the rectangle to (25,0)-(50,50). It stays whole
    // until a paint or a full validation.
    EXPECT_TRUE(same(r, { 0, 0, 50, 50 }));
    ShowWindow(w, SW_SHOWNA);
    testkit::pump();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
}

TEST_F(Paint, UpdateWindowPaintsAtOnce)
{
    HWND w = log.create("w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    testkit::pump();
    painted.clear();
    RECT r { 1, 2, 3, 4 };
    InvalidateRect(w, &r, FALSE);
    UpdateWindow(w);
    // There is no pump before this check, so the paint must have happened inside UpdateWindow.
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_TRUE(same(painted[0].rect, r));
    UpdateWindow(w);
    EXPECT_EQ(painted.size(), 1u) << "nothing left to paint";
}

TEST_F(Paint, MovingAWindowRepaintsWhatItUncovers)
{
    HWND below = log.create("below", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND above = log.create("above", WS_POPUP | WS_VISIBLE, 20, 20, 50, 50);
    testkit::pump();
    painted.clear();
    SetWindowPos(above, nullptr, 100, 20, 50, 50, SWP_NOZORDER | SWP_NOACTIVATE);
    testkit::pump();
    // The moved window may paint as well, so the test looks up the lower one instead of relying on
    // the order.
    auto it = std::find_if(painted.begin(), painted.end(), [&](const Painted& p) { return p.hwnd == below; });
    ASSERT_NE(it, painted.end());
    // The lower window sits at the screen origin, so the old place of the upper one reads the same
    // in its client coordinates. The new place starts at x 100, clear of the old right edge at 70.
    EXPECT_TRUE(same(it->rect, { 20, 20, 70, 70 })) << text(it->rect);
}

TEST_F(Paint, VisiblePartsLeaveOutWhatLiesAbove)
{
    HWND main = log.create("main", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 30, 100, 100);
    HWND lower = log.create("lower", WS_CHILD | WS_VISIBLE, 0, 0, 60, 60, main);
    log.create("upper", WS_CHILD | WS_VISIBLE, 40, 0, 60, 60, main);
    log.create("over", WS_POPUP | WS_VISIBLE, 0, 110, 30, 30);
    platform::PaintGeometry g;
    ASSERT_TRUE(platform::paint_geometry(lower, false, g));
    EXPECT_EQ(g.origin.x, 0);
    EXPECT_EQ(g.origin.y, 30);
    long area = 0;
    // Adding up areas works because the visible rectangles must not overlap; an overlap would
    // count twice and fail the test.
    for (auto& r : g.visible)
        area += (r.right - r.left) * (r.bottom - r.top);
    // The upper sibling starts at x 40, so of the 60 columns 40 remain over the full height of 60.
    EXPECT_EQ(area, 40 * 60) << "the sibling above takes the right third";
    ASSERT_TRUE(platform::paint_geometry(main, false, g));
    area = 0;
    for (auto& r : g.visible)
        area += (r.right - r.left) * (r.bottom - r.top);
    // Together the children cover 100 by 60. The pop-up starts at screen y 110 and the window ends
    // at 130, so they share 30 by 20, leaving 3400.
    EXPECT_EQ(area, 100 * 100 - 100 * 60 - 30 * 20) << "children and the pop-up above are left out";
}

struct SeamRecord {
    std::vector<RECT> clips;
    std::vector<std::pair<RECT, COLORREF>> fills;
};
// At file scope because the fakes are free functions with no object to record into.
SeamRecord g_seam;
HDC fake_dc(HWND, bool, const RECT* clip)
{
    // A null clip is stored as a rectangle of -1 values, which no expected rectangle equals.
    g_seam.clips.push_back(clip ? *clip : RECT { -1, -1, -1, -1 });
    return reinterpret_cast<HDC>(0x5EA);
}
void fake_release(HWND, HDC) { }
void fake_fill(HDC, const RECT& r, COLORREF c) { g_seam.fills.push_back({ r, c }); }

TEST_F(Paint, TheSeamGivesTheContextAndEraseFillsWithTheClassBrush)
{
    platform::DrawingSeam seam;
    seam.get_dc = fake_dc;
    seam.release_dc = fake_release;
    seam.fill_solid = fake_fill;
    platform::install_drawing_seam(seam);
    // The record outlives a test run, so entries from an earlier one are dropped here.
    g_seam = {};

    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    // A system colour index may stand in for a class brush when one is added, which keeps index 0
    // from looking like no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = u"Brushed";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, u"Brushed", u"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr, nullptr, nullptr);
    testkit::pump();
    // Removed before the assertions, because a failed ASSERT leaves the function and would leave
    // the fakes in place for later tests.
    platform::install_drawing_seam({});
    // One context serves the whole paint, the erase included.
    ASSERT_EQ(g_seam.clips.size(), 1u);
    EXPECT_TRUE(same(g_seam.clips[0], { 0, 0, 40, 30 }));
    ASSERT_EQ(g_seam.fills.size(), 1u);
    EXPECT_TRUE(same(g_seam.fills[0].first, { 0, 0, 40, 30 }));
    EXPECT_EQ(g_seam.fills[0].second, GetSysColor(COLOR_BTNFACE));
    DestroyWindow(w);
}

TEST_F(Paint, WhereNoWindowIsLeftTheDesktopShows)
{
    auto& screen = host::Screen::instance();
    HWND w = log.create("w", WS_POPUP | WS_VISIBLE, 10, 10, 20, 20);
    testkit::pump();
    {
        std::lock_guard guard(screen.lock());
        // A marker colour fills the screen so that pixels nobody redraws can be told from the
        // desktop. The lock is held just for this fill and released before ShowWindow changes the
        // pixels.
        std::fill_n(screen.pixels(), screen.width() * screen.height(), 0x123456u);
    }
    ShowWindow(w, SW_HIDE);
    // The window covered (10,10) to (30,30), so (15,15) lies inside and (9,15) one pixel outside.
    // No pump is needed for the desktop to appear.
    EXPECT_EQ(screen.pixel(15, 15), 0xFFFFFFu);
    EXPECT_EQ(screen.pixel(9, 15), 0x123456u) << "only what the window covered";
}

}
