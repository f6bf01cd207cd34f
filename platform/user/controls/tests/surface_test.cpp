// The window surface as people see it: the caret blinking on the clock, a
// window shaped by a region, the caption's close box and drag, redrawing
// switched off, and the desktop device.
#include "platform/gdi/gdi.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Input.h"
#include "platform/host/Screen.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/NonClient.h"
#include "platform/user/caret.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <cstdlib>

namespace {

// Screen pixels read as 0xRRGGBB, whereas a COLORREF keeps red in its low byte: RGB(255, 0, 0) is
// 0x0000FF as a brush colour and comes back from the screen as 0xFF0000.
constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000;

// DefWindowProcW answers the messages, so the window is simply filled with its class brush. Tests
// that share a class name pass the same colour, so it makes no difference to them whether the name
// was registered before.
HWND plain_window(LPCWSTR class_name, COLORREF colour, DWORD style, int x, int y, int w, int h)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = CreateSolidBrush(colour);
    wc.lpszClassName = class_name;
    RegisterClassW(&wc);
    return CreateWindowExW(0, class_name, u"Tool", style | WS_VISIBLE, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
}

std::uint32_t pixel(int x, int y) { return host::Screen::instance().pixel(x, y); }

// gtest builds the fixture anew for each test, so each one starts with its own TestClock.
class Surface : public testkit::UiTest {
protected:
    testkit::TestClock clock;
};

TEST_F(Surface, CaretBlinksOnTheClockAndHidesNested)
{
    // A bare pop-up at 0,0 has no frame, so client positions given to the caret are also the
    // screen positions read by pixel().
    HWND w = plain_window(u"CaretHost", RGB(255, 255, 255), WS_POPUP, 0, 0, 100, 50);
    testkit::pump();
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
    SetCaretPos(5, 5);
    EXPECT_EQ(pixel(5, 5), kWhite) << "a new caret is hidden";
    ShowCaret(w);
    EXPECT_EQ(pixel(5, 5), kBlack);
    // The caret is 2 by 10 at (5, 5), so it covers x 5 to 6 and y 5 to 14: this is its last pixel,
    // and (7, 5) is the first one beside it.
    EXPECT_EQ(pixel(6, 14), kBlack);
    EXPECT_EQ(pixel(7, 5), kWhite) << "two pixels wide";
    testkit::advance(GetCaretBlinkTime());
    EXPECT_EQ(pixel(5, 5), kWhite);
    testkit::advance(GetCaretBlinkTime());
    EXPECT_EQ(pixel(5, 5), kBlack);
    // Hides are counted. After two of them a single ShowCaret leaves the caret hidden however far
    // the clock runs, and the second one brings it back at once.
    HideCaret(w);
    HideCaret(w);
    ShowCaret(w);
    testkit::advance(GetCaretBlinkTime() * 3);
    EXPECT_EQ(pixel(5, 5), kWhite) << "hidden twice, shown once";
    ShowCaret(w);
    EXPECT_EQ(pixel(5, 5), kBlack);
    // A repaint under the caret leaves it showing.
    InvalidateRect(w, nullptr, TRUE);
    // The pump carries out the repaint, whose white erase would wipe the caret if it were not put
    // back afterwards.
    testkit::pump();
    EXPECT_EQ(pixel(5, 5), kBlack);
    // The move shows at once, without a pump: the old place gets its white back and the caret is
    // drawn at the new one.
    SetCaretPos(20, 5);
    EXPECT_EQ(pixel(5, 5), kWhite);
    EXPECT_EQ(pixel(20, 5), kBlack);
    DestroyCaret();
    EXPECT_EQ(pixel(20, 5), kWhite);
}

TEST_F(Surface, TheCaretBelongsToItsThread)
{
    HWND w = plain_window(u"CaretHost", RGB(255, 255, 255), WS_POPUP, 0, 0, 100, 50);
    testkit::pump();
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
    SetCaretPos(5, 5);
    ShowCaret(w);
    ASSERT_EQ(pixel(5, 5), kBlack);
    // The results start as TRUE, so a FALSE seen below can only come from the calls themselves.
    BOOL destroyed = TRUE, moved = TRUE, hidden = TRUE, created = TRUE;
    POINT at {};
    BOOL asked = TRUE;
    // The thread is joined before anything is read, so the locals it writes by reference need no
    // lock.
    std::thread([&] {
        destroyed = DestroyCaret();
        moved = SetCaretPos(30, 5);
        hidden = HideCaret(w);
        asked = GetCaretPos(&at);
        created = CreateCaret(w, nullptr, 2, 10);
    }).join();
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(moved);
    EXPECT_FALSE(hidden);
    EXPECT_FALSE(asked) << "that thread has no caret";
    EXPECT_FALSE(created) << "nor a caret in another thread's window";
    EXPECT_EQ(pixel(5, 5), kBlack) << "the caret stays where its thread put it";
    POINT here {};
    EXPECT_TRUE(GetCaretPos(&here));
    EXPECT_EQ(here.x, 5);
    EXPECT_TRUE(DestroyCaret());
    EXPECT_EQ(pixel(5, 5), kWhite);
    // The first DestroyCaret took the caret away, so a second one has nothing to destroy and must
    // say so.
    EXPECT_FALSE(DestroyCaret());
}

TEST_F(Surface, RegionRingIsHitAndDrawnOnlyOnTheRing)
{
    HWND under = plain_window(u"UnderWindow", RGB(255, 255, 255), WS_POPUP, 0, 0, 240, 320);
    // Made after the white window, so it lies above it where the two overlap.
    HWND ring = plain_window(u"RingWindow", RGB(255, 0, 0), WS_POPUP, 10, 10, 100, 100);
    HRGN outer = CreateRectRgn(0, 0, 100, 100);
    HRGN inner = CreateRectRgn(20, 20, 80, 80);
    // The inner square lies wholly inside the outer one, so XOR leaves a frame 20 pixels wide.
    // Region coordinates start at the window's corner (10, 10): screen point (15, 15) is (5, 5) on
    // the ring, and (60, 60) is (50, 50) in the hole.
    CombineRgn(outer, outer, inner, RGN_XOR);
    DeleteObject(inner);
    // A successful SetWindowRgn hands the region to the system, so outer is not deleted here as
    // inner was.
    ASSERT_TRUE(SetWindowRgn(ring, outer, TRUE));
    testkit::pump();
    EXPECT_EQ(WindowFromPoint({ 15, 15 }), ring);
    EXPECT_EQ(WindowFromPoint({ 60, 60 }), under) << "the hole lets the stylus through";
    EXPECT_EQ(pixel(15, 15), kRed);
    EXPECT_EQ(pixel(60, 60), kWhite) << "the window draws nothing in the hole";
    InvalidateRect(ring, nullptr, TRUE);
    testkit::pump();
    EXPECT_EQ(pixel(60, 60), kWhite);
    // A null region gives the window its full rectangle back, hole included.
    SetWindowRgn(ring, nullptr, TRUE);
    testkit::pump();
    EXPECT_EQ(WindowFromPoint({ 60, 60 }), ring);
    EXPECT_EQ(pixel(60, 60), kRed);
}

TEST_F(Surface, RegionsAtTheEndsOfTheCoordinatesAreTakenWithoutOverflow)
{
    HWND under = plain_window(u"UnderWindow", RGB(255, 255, 255), WS_POPUP, 0, 0, 240, 320);
    HWND shaped = plain_window(u"ShapedWindow", RGB(255, 0, 0), WS_POPUP, 10, 10, 100, 100);
    // The lowest int is written as a subtraction because 0x80000000 does not fit an int as a
    // literal.
    const int big = 0x7FFFFFFF, small = -0x7FFFFFFF - 1;
    struct Shape {
        RECT r;
        bool covers;
    };
    // The window stands at (10, 10), so adding its position to an edge at the highest int would
    // overflow. The tested point (20, 20) is (10, 10) within the window: the first and last shapes
    // contain it, while the two 5-pixel squares at the far ends do not.
    for (const Shape& shape : { Shape { { small, small, big, big }, true }, Shape { { small, small, small + 5, small + 5 }, false },
             Shape { { big - 5, big - 5, big, big }, false }, Shape { { small, 0, 50, big }, true } }) {
        SCOPED_TRACE(std::to_string(shape.r.left) + "," + std::to_string(shape.r.top));
        HRGN region = CreateRectRgn(shape.r.left, shape.r.top, shape.r.right, shape.r.bottom);
        ASSERT_TRUE(SetWindowRgn(shaped, region, TRUE));
        testkit::pump();
        EXPECT_EQ(WindowFromPoint({ 20, 20 }), shape.covers ? shaped : under);
        EXPECT_EQ(pixel(20, 20), shape.covers ? kRed : kWhite);
        if (shape.covers)
            testkit::tap(20, 20);
        // Moving away and back takes the extreme edges through the move as well, and leaves the
        // window at (10, 10) for the next shape.
        MoveWindow(shaped, 12, 12, 100, 100, TRUE);
        testkit::pump();
        MoveWindow(shaped, 10, 10, 100, 100, TRUE);
        testkit::pump();
    }
    SetWindowRgn(shaped, nullptr, TRUE);
    testkit::pump();
    EXPECT_EQ(pixel(20, 20), kRed);
}

TEST_F(Surface, CaptionClosesByItsBoxAndMovesByItsBar)
{
    HWND w = plain_window(u"Captioned", RGB(255, 255, 255), WS_POPUP | WS_CAPTION | WS_SYSMENU, 20, 20, 150, 100);
    testkit::pump();
    const int cap = GetSystemMetrics(SM_CYCAPTION);
    POINT origin { 0, 0 };
    ClientToScreen(w, &origin);
    // The border is one pixel wide and the caption lies below it, so the client area of a window
    // at (20, 20) begins at (21, 21 + cap).
    EXPECT_EQ(origin.x, 21);
    EXPECT_EQ(origin.y, 21 + cap);
    EXPECT_EQ(pixel(110, 20 + cap / 2), 0x000080u) << "the caption is drawn in the active colour (navy)";
    EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, point_lparam(40, 20 + cap / 2)), HTCAPTION);
    // The window ends at x = 170, so 160 falls in the close box at the right end of the caption.
    EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, point_lparam(160, 20 + cap / 2)), HTCLOSE);
    EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, point_lparam(60, 80)), HTCLIENT);

    testkit::inject_pointer(host::InputEvent::Kind::PointerDown, { 60, 20 + cap / 2 });
    // The press is handled before the moves are injected, so the drag is already under way when
    // they arrive.
    testkit::pump();
    testkit::inject_pointer(host::InputEvent::Kind::PointerMove, { 70, 30 + cap / 2 });
    testkit::inject_pointer(host::InputEvent::Kind::PointerMove, { 80, 40 + cap / 2 });
    testkit::inject_pointer(host::InputEvent::Kind::PointerUp, { 80, 40 + cap / 2 });
    testkit::pump();
    RECT r;
    GetWindowRect(w, &r);
    // The pointer went from x = 60 to 80 and down by 20 as well, so the window's corner goes from
    // (20, 20) to (40, 40).
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 40);

    // A drag past the screen's edge stops with the window wholly on it.
    testkit::inject_pointer(host::InputEvent::Kind::PointerDown, { 80, 40 + cap / 2 });
    testkit::pump();
    testkit::inject_pointer(host::InputEvent::Kind::PointerMove, { 80 + 1000, 40 + cap / 2 + 1000 });
    testkit::inject_pointer(host::InputEvent::Kind::PointerUp, { 80 + 1000, 40 + cap / 2 + 1000 });
    testkit::pump();
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));

    // The tap has to use the rectangle just read, since the drag has moved the close box.
    // DefWindowProcW answers WM_CLOSE by destroying the window.
    testkit::tap(r.right - 8, r.top + cap / 2);
    EXPECT_FALSE(IsWindow(w)) << "the close box sent WM_CLOSE";
}

// SV_SCREENSHOT=file.png keeps a captioned window with both scroll bars and a scroll bar control for a look by eye.
TEST_F(Surface, CaptionAndScrollBarsForALook)
{
    HWND w = plain_window(u"LookHost", RGB(255, 255, 255), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VSCROLL | WS_HSCROLL,
        10, 10, 200, 150);
    // The range is 0 to 100 with a page of 20 and the position at 30, so the thumb stands away
    // from both ends.
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_ALL, 0, 100, 20, 30, 0 };
    SetScrollInfo(w, SB_VERT, &info, TRUE);
    SetScrollInfo(w, SB_HORZ, &info, TRUE);
    HWND bar = CreateWindowExW(0, u"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 150, 13, w, nullptr,
        nullptr, nullptr);
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    testkit::pump();
    // From the window's right edge at 210, one pixel of border and 6 more lead into the vertical
    // bar; the row is 6 below the border and caption.
    EXPECT_EQ(pixel(10 + 200 - 1 - 6, 10 + 1 + GetSystemMetrics(SM_CYCAPTION) + 6), 0x000000u) << "the up arrow's tip";
    // With the variable unset no picture is written, and the test is just the pixel check above.
    if (const char* shot = std::getenv("SV_SCREENSHOT"))
        testkit::capture_screen_png(shot);
}

TEST_F(Surface, RedrawOffInvalidatesNothing)
{
    HWND w = plain_window(u"RedrawHost", RGB(255, 255, 255), WS_POPUP, 0, 0, 100, 50);
    testkit::pump();
    SendMessageW(w, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(w, nullptr, TRUE);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    SendMessageW(w, WM_SETREDRAW, TRUE, 0);
    // The window is invalidated again after redrawing is back on, because the request made while
    // it was off left nothing behind.
    InvalidateRect(w, nullptr, TRUE);
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
}

TEST_F(Surface, DesktopDeviceHasNoBarsAndCaptionsOfItsOwn)
{
    // The chosen device outlives the test, so the last line puts PocketPC back. The checks are
    // EXPECTs rather than ASSERTs so that a failure still reaches that line.
    host::choose_device(host::DeviceKind::Desktop, 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    EXPECT_EQ(platform::screen_scale(), 1);
    RECT wa;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &wa, 0);
    EXPECT_EQ(wa.top, 0);
    EXPECT_EQ(wa.bottom, 600);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 18);
    RECT adjusted { 0, 0, 200, 100 };
    AdjustWindowRectEx(&adjusted, WS_POPUP | WS_CAPTION, FALSE, 0);
    // The one-pixel border and the 18-pixel caption push the top up by 19; the bottom grows by the
    // border alone, from 100 to 101.
    EXPECT_EQ(adjusted.top, -19);
    EXPECT_EQ(adjusted.bottom, 101);
    host::choose_device(host::DeviceKind::PocketPC, 1);
}

}
