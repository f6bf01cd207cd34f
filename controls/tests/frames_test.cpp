// Frame window, framed box and caption bar: geometry, pictures and the caption
// bar's pointer sessions.
#include "controls/Bfc.h"
#include "controls/CaptionBar.h"
#include "controls/FrameWindow.h"
#include "controls/tests/ControlsTestSupport.h"

#include "platform/host/Input.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks three kinds of window dressing: a framed box with an optional title, a frame window that
// paints and reports clicks through callbacks, and a caption bar drawn inside another window. The
// first two have windows of their own and are checked by fields, region and pixels. The caption
// bar depends on its owner, so CaptionOwner passes paint and pointer messages on to the shared
// g_bar and adds up the close requests. A test therefore has to create g_bar for its owner before
// messages arrive that should act on it, and destroys it before the owner.
class Frames : public ctest::ControlsTest { };

TEST_F(Frames, BoxTitleBandAndPictures)
{
    Bfc plain, titled;
    BfcCreate(&plain, window(), 10, 10, 100, 60, nullptr);
    BfcCreate(&titled, window(), 120, 10, 110, 60, u"Options");
    EXPECT_EQ(plain.band, 0);
    EXPECT_EQ(plain.height, 60);
    // A title adds a band of 6 rows on top of the requested height, so 60 becomes 66. An untitled
    // box keeps its 60.
    EXPECT_EQ(titled.band, 6);
    EXPECT_EQ(titled.height, 66);
    EXPECT_GT(titled.titleExtent, 8);
    EXPECT_EQ(reinterpret_cast<Bfc*>(GetWindowLongW(titled.window, GWL_USERDATA)), &titled);
    ASSERT_NE(plain.region, nullptr);
    // Region points are relative to the box's window. The ring is 10 rows thick at the top, so y 9
    // is in and y 10 is out; the title band moves that border down by 6, to 15 and 16.
    EXPECT_TRUE(PtInRegion(plain.region, 3, 30)) << "the ring";
    EXPECT_FALSE(PtInRegion(plain.region, 50, 10)) << "the inside starts at y 10 without a title";
    EXPECT_TRUE(PtInRegion(plain.region, 50, 9));
    EXPECT_FALSE(PtInRegion(titled.region, 50, 16)) << "and at y 16 with one";
    EXPECT_TRUE(PtInRegion(titled.region, 50, 15));
    Bfc inactive;
    BfcCreate(&inactive, window(), 10, 90, 100, 50, nullptr);
    inactive.active = 0;
    // Writing the field directly draws nothing, so the repaint has to be asked for before the
    // picture is taken.
    InvalidateRect(inactive.window, nullptr, FALSE);
    ctest::expect_picture("boxes", { 0, 0, 240, 150 });
    for (Bfc* b : { &plain, &titled, &inactive })
        BfcDestroy(b);
    BfcDestroy(nullptr);
}

#if !CONTROLS_DESKTOP
void paint_cross(HDC dc)
{
    MoveToEx(dc, 20, 20, nullptr);
    LineTo(dc, 60, 40);
}
int g_clicks;
// Adds the argument instead of counting calls, so a total of 1 after one press also shows that the
// value passed was 1.
void on_click(int n) { g_clicks += n; }

TEST_F(Frames, FrameWindowPaintsThroughItsCallback)
{
    g_clicks = 0;
    FrameWindow a, b, c;
    FrameWindowCreate(&a, window(), 10, 10, 100, 60, nullptr, nullptr, nullptr);
    FrameWindowCreate(&b, window(), 120, 10, 100, 60, nullptr, paint_cross, on_click);
    FrameWindowCreate(&c, window(), 10, 80, 100, 60, nullptr, nullptr, nullptr);
    FrameWindowSetActive(&c, 0);
    testkit::pump();
    // Pixels are read in host window coordinates: (60, 40) lies inside the first window, at its
    // own (50, 30).
    EXPECT_EQ(ctest::pixel(60, 40), RGB(255, 255, 255)) << "no callback: the white panel";
    EXPECT_EQ(ctest::pixel(60, 10), RGB(194, 194, 194)) << "the active border";
    EXPECT_EQ(ctest::pixel(60, 80), RGB(220, 220, 220)) << "the inactive border";
    EXPECT_EQ(ctest::pixel(10, 10), RGB(0xdc, 0xdc, 0xdc)) << "the ruled corner";
    testkit::send_down(b.window, 5, 5);
    EXPECT_EQ(g_clicks, 1);
    testkit::send_down(a.window, 5, 5);
    EXPECT_EQ(g_clicks, 1) << "a null click callback is skipped";
    ctest::expect_picture("framewindows", { 0, 0, 240, 150 });
    for (FrameWindow* f : { &a, &b, &c })
        FrameWindowDestroy(f);
    FrameWindowDestroy(nullptr);
}
#endif

// A pop-up that owns a caption bar as the library's windows do.
CaptionBar g_bar;
int g_closed;
// The bar gets its input solely through these calls. CaptionBarOnMouseUp returns 1 when the
// release completes a press on the close button and 0 otherwise, so adding the results counts the
// close requests.
LRESULT CaptionOwner(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        // The bar takes just the top 20 of the 60 rows, so the whole client area is whitened
        // first.
        PatBlt(dc, 0, 0, 200, 60, WHITENESS);
        CaptionBarPaint(&g_bar, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
        CaptionBarOnMouseMove(&g_bar, lparam);
        return 0;
    case WM_LBUTTONDOWN:
        CaptionBarOnMouseDown(&g_bar, lparam);
        return 0;
    case WM_LBUTTONUP:
        g_closed += CaptionBarOnMouseUp(&g_bar, lparam);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

TEST_F(Frames, CaptionBarSessions)
{
    g_closed = 0;
    RegisterControlClass(GetAppInstance(), u"CaptionOwner", CaptionOwner);
    HWND owner = CreateWindowExW(0, u"CaptionOwner", u"", WS_POPUP | WS_VISIBLE, 20, 20, 200, 60, window(), nullptr,
        GetAppInstance(), nullptr);
    std::u16string long_title(300, u'T');
    CaptionBarCreate(&g_bar, owner, 200, 20, long_title.c_str(), 0);
    // Of the 300 characters 255 are kept, and the text still ends with a terminator.
    EXPECT_EQ(std::u16string(g_bar.title).size(), 255u);
    // The same bar is created again with a short title, which the steps and the picture below use.
    CaptionBarCreate(&g_bar, owner, 200, 20, u"Lexiphon", 0);
    EXPECT_EQ(g_bar.closeRect.left, 175);
    EXPECT_EQ(g_bar.closeRect.bottom, 18);
    testkit::pump();
    // The steps form one session: each starts from the state the previous one left, and closed is
    // a running total. For the close button 0 is idle, 1 is hovered and 2 is pressed. The release
    // on the button, the last step, leaves it at 2, since closing is up to the owner.
    struct Step {
        enum { Move, Down, Up } what;
        int x, y;
        int title, close, closed;
    } steps[] = {
        { Step::Move, 180, 8, 1, 1, 0 },
        { Step::Move, 60, 8, 1, 0, 0 }, // from the close button into the title rows
        { Step::Move, 60, 40, 0, 0, 0 },
        { Step::Down, 180, 8, 0, 2, 0 },
        { Step::Up, 100, 40, 0, 0, 0 }, // released elsewhere: not closed, button reset
        { Step::Down, 180, 8, 0, 2, 0 },
        { Step::Up, 180, 8, 1, 2, 1 },
    };
    for (const auto& s : steps) {
        UINT m = s.what == Step::Move ? WM_MOUSEMOVE : s.what == Step::Down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        // SendMessageW returns after the owner has handled the message, so the states can be read
        // straight away.
        SendMessageW(owner, m, 0, point_lparam(s.x, s.y));
        EXPECT_EQ(g_bar.titleState, s.title) << s.x << "," << s.y;
        EXPECT_EQ(g_bar.closeState, s.close) << s.x << "," << s.y;
        EXPECT_EQ(g_closed, s.closed) << s.x << "," << s.y;
    }
    // The session left the button pressed. Both parts are set to hovered by hand so that the
    // picture shows that state.
    g_bar.closeState = 1;
    g_bar.titleState = 1;
    InvalidateRect(owner, nullptr, FALSE);
    ctest::expect_picture("captionbar", { 20, 20, 220, 40 });
    CaptionBarDestroy(&g_bar);
    DestroyWindow(owner);
}

#if CONTROLS_DESKTOP
// Pressing the title drags the owner by as much as the stylus moves, and no
// drag takes it off the screen.
TEST_F(Frames, DesktopCaptionDragMovesTheOwnerByTheDragAndKeepsItOnTheScreen)
{
    RegisterControlClass(GetAppInstance(), u"CaptionOwner", CaptionOwner);
    HWND owner = CreateWindowExW(0, u"CaptionOwner", u"", WS_POPUP | WS_VISIBLE, 20, 20, 200, 60, window(), nullptr,
        GetAppInstance(), nullptr);
    CaptionBarCreate(&g_bar, owner, 200, 20, u"QORBA Installer", 0);
    testkit::pump();
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The drags build on each other. From (20, 20) a drag by (1, 0) gives (21, 20) and (5, 7) then
    // gives (26, 27). The two large ones stop at the screen's edges, and the last starts from the
    // bottom right corner, so sw - 200 becomes sw - 210.
    struct Case {
        int dx, dy;
        int left, top;
    } cases[] = {
        { 1, 0, 21, 20 }, // one pixel moves it one pixel
        { 5, 7, 26, 27 },
        { -300, -300, 0, 0 },
        { 2000, 2000, sw - 200, sh - 60 },
        { -10, -10, sw - 210, sh - 70 },
    };
    for (const auto& c : cases) {
        // Worked out anew for each drag because the owner has moved. The client point (60, 10)
        // lies in the title, clear of the close button.
        POINT from = testkit::client_to_screen(owner, 60, 10);
        testkit::stylus(host::InputEvent::Kind::PointerDown, from.x, from.y);
        // A stop halfway shows that the distances are not added up: for dx 5 the stylus goes to 2
        // and then to 5, and the owner must end 5 pixels away, not 7.
        testkit::stylus(host::InputEvent::Kind::PointerMove, from.x + c.dx / 2, from.y + c.dy / 2);
        testkit::stylus(host::InputEvent::Kind::PointerMove, from.x + c.dx, from.y + c.dy);
        testkit::stylus(host::InputEvent::Kind::PointerUp, from.x + c.dx, from.y + c.dy);
        RECT r {};
        GetWindowRect(owner, &r);
        EXPECT_EQ(r.left, c.left) << c.dx << "," << c.dy;
        EXPECT_EQ(r.top, c.top) << c.dx << "," << c.dy;
        EXPECT_EQ(r.right - r.left, 200);
    }
    CaptionBarDestroy(&g_bar);
    DestroyWindow(owner);
}
#endif

}
