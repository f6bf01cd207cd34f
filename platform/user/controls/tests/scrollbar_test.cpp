// Scroll bars as scripted sessions: taps, holds, drags and keys on the scroll
// bar control and on the window scroll bars, against the WM_HSCROLL and
// WM_VSCROLL reports the owner records and the position it then sets.
#include "platform/host/Input.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"
#include "platform/user/scroll.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using testkit::MessageLog;

namespace {

using Report = std::pair<int, int>; // SB_ code, position (thumb codes only)

// An owner that moves the bar the way programs do: lines by 1, pages by 10.
LRESULT owner_scrolls(HWND owner, UINT message, WPARAM wparam, LPARAM lparam)
{
    // A scroll bar control passes its own handle in lparam, while a window's built-in bar passes
    // zero. That one value decides both whose position is moved and which SB_ kind names the bar,
    // so the same handler serves both sorts.
    HWND bar = reinterpret_cast<HWND>(lparam);
    const int kind = bar ? SB_CTL : (message == WM_VSCROLL ? SB_VERT : SB_HORZ);
    HWND target = bar ? bar : owner;
    int pos = GetScrollPos(target, kind);
    int min = 0, max = 0;
    GetScrollRange(target, kind, &min, &max);
    switch (LOWORD(wparam)) {
    // The horizontal codes share values with the vertical ones (SB_LINELEFT is SB_LINEUP,
    // SB_PAGERIGHT is SB_PAGEDOWN), so one switch covers WM_HSCROLL and WM_VSCROLL.
    case SB_LINEUP: --pos; break;
    case SB_LINEDOWN: ++pos; break;
    case SB_PAGEUP: pos -= 10; break;
    case SB_PAGEDOWN: pos += 10; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = HIWORD(wparam); break;
    case SB_TOP: pos = min; break;
    case SB_BOTTOM: pos = max; break;
    // SB_ENDSCROLL lands here: it carries no movement, and the position must stay where the last
    // code left it.
    default: return 0;
    }
    // The value goes in unclamped, so the bar has to limit it. A left arrow at 0 asks for -1 and
    // must stay at 0; SB_BOTTOM asks for 100 and must end at 91.
    SetScrollPos(target, kind, pos, TRUE);
    return 0;
}

class ScrollBars : public testkit::UiTest {
protected:
    // The handlers are installed before a test creates its window, so the very first report
    // already moves the bar. Without them the reports would still be logged but the end positions
    // would not change.
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        log.on(WM_HSCROLL, owner_scrolls);
        log.on(WM_VSCROLL, owner_scrolls);
    }

    // Filters the log by one message and keeps arrival order, so a test can compare a whole
    // gesture with a literal list.
    std::vector<Report> reports(UINT message) const
    {
        std::vector<Report> out;
        for (const auto& m : log.messages()) {
            if (m.message == message) {
                const int code = LOWORD(m.wparam);
                // Codes other than the two thumb codes get 0 whatever their high word holds, which
                // lets the expected tables write a plain 0 there.
                out.emplace_back(code, code == SB_THUMBTRACK || code == SB_THUMBPOSITION ? HIWORD(m.wparam) : 0);
            }
        }
        return out;
    }

    testkit::TestClock clock;
    MessageLog log;
};

// One row of the table: act runs against a bar set to start_pos, expected is the full ordered list
// of reports, and end_pos is the position after the owner has answered them.
struct Session {
    const char* name;
    int start_pos;
    std::function<void(HWND bar)> act;
    std::vector<Report> expected;
    int end_pos;
};

// The bar: 200 x 13 at (10, 100) of the owner, arrows 13 wide, range 0..100,
// page 10 (so positions 0..91), a thumb of 17 pixels over a track of 174.
POINT on_bar(HWND bar, int x) { return testkit::client_to_screen(bar, x, 6); }

TEST_F(ScrollBars, ControlReportsEveryCodeAndTheOwnerMovesIt)
{
    // Thumb travel is 174 - 17 = 157 pixels for positions 0..91. Dragging from x 21 to 100 moves
    // 79 pixels, and 79 * 91 / 157 rounds to 46; the earlier reports 11, 23 and 34 are the quarter
    // points. Dragging to 225 would compute 118, so it must stop at 91.
    const std::vector<Session> sessions = {
        { "left arrow at the start", 0, [](HWND b) { testkit::tap(on_bar(b, 5).x, on_bar(b, 5).y); },
            { { SB_LINELEFT, 0 }, { SB_ENDSCROLL, 0 } }, 0 },
        { "right arrow", 0, [](HWND b) { testkit::tap(on_bar(b, 195).x, on_bar(b, 195).y); },
            { { SB_LINERIGHT, 0 }, { SB_ENDSCROLL, 0 } }, 1 },
        { "page right of the thumb", 0, [](HWND b) { testkit::tap(on_bar(b, 100).x, on_bar(b, 100).y); },
            { { SB_PAGERIGHT, 0 }, { SB_ENDSCROLL, 0 } }, 10 },
        { "page left of the thumb", 50, [](HWND b) { testkit::tap(on_bar(b, 50).x, on_bar(b, 50).y); },
            { { SB_PAGELEFT, 0 }, { SB_ENDSCROLL, 0 } }, 40 },
        { "right arrow held for a second repeats", 0,
            [](HWND b) {
                testkit::inject_pointer(host::InputEvent::Kind::PointerDown, on_bar(b, 195));
                // One SB_LINERIGHT comes from the press itself and the other seven from repeats
                // during this second, which makes the end position 8.
                testkit::advance(1000);
                testkit::inject_pointer(host::InputEvent::Kind::PointerUp, on_bar(b, 195));
                testkit::pump();
            },
            { { SB_LINERIGHT, 0 }, { SB_LINERIGHT, 0 }, { SB_LINERIGHT, 0 }, { SB_LINERIGHT, 0 }, { SB_LINERIGHT, 0 },
                { SB_LINERIGHT, 0 }, { SB_LINERIGHT, 0 }, { SB_LINERIGHT, 0 }, { SB_ENDSCROLL, 0 } },
            8 },
        { "held arrow stops repeating when the stylus leaves it", 0,
            [](HWND b) {
                testkit::inject_pointer(host::InputEvent::Kind::PointerDown, on_bar(b, 195));
                // The move has to precede the clock advance, so that the whole second passes with
                // the stylus off the arrow. The release over the track still ends the scroll but
                // must not page.
                testkit::inject_pointer(host::InputEvent::Kind::PointerMove, on_bar(b, 100));
                testkit::advance(1000);
                testkit::inject_pointer(host::InputEvent::Kind::PointerUp, on_bar(b, 100));
                testkit::pump();
            },
            { { SB_LINERIGHT, 0 }, { SB_ENDSCROLL, 0 } }, 1 },
        { "thumb dragged", 0, [](HWND b) { testkit::drag(on_bar(b, 21), on_bar(b, 100)); },
            { { SB_THUMBTRACK, 11 }, { SB_THUMBTRACK, 23 }, { SB_THUMBTRACK, 34 }, { SB_THUMBTRACK, 46 },
                { SB_THUMBPOSITION, 46 }, { SB_ENDSCROLL, 0 } },
            46 },
        { "thumb dragged past the end stops at the last position", 0,
            [](HWND b) { testkit::held_drag(on_bar(b, 21), on_bar(b, 225), 1); },
            { { SB_THUMBTRACK, 91 }, { SB_THUMBPOSITION, 91 }, { SB_ENDSCROLL, 0 } }, 91 },
        { "End key", 0,
            [](HWND b) {
                // Keys go to the window with the focus, so the bar needs it before the key is
                // pressed.
                SetFocus(b);
                testkit::press_key(VK_END);
            },
            { { SB_BOTTOM, 0 }, { SB_ENDSCROLL, 0 } }, 91 },
        { "Home key", 30,
            [](HWND b) {
                SetFocus(b);
                testkit::press_key(VK_HOME);
            },
            { { SB_TOP, 0 }, { SB_ENDSCROLL, 0 } }, 0 },
        { "Page Down and Right keys", 0,
            [](HWND b) {
                // Each key is a complete scroll with its own SB_ENDSCROLL: 0 + 10 + 1 gives 11.
                SetFocus(b);
                testkit::press_key(VK_NEXT);
                testkit::press_key(VK_RIGHT);
            },
            { { SB_PAGEDOWN, 0 }, { SB_ENDSCROLL, 0 }, { SB_LINERIGHT, 0 }, { SB_ENDSCROLL, 0 } }, 11 },
        { "Up key means nothing to a horizontal bar", 5,
            [](HWND b) {
                SetFocus(b);
                testkit::press_key(VK_UP);
            },
            {}, 5 },
        { "disabled bar", 5,
            [](HWND b) {
                EnableWindow(b, FALSE);
                testkit::tap(on_bar(b, 195).x, on_bar(b, 195).y);
            },
            {}, 5 },
    };
    // Every row gets a new owner and bar, so focus, disabled state and position cannot leak into
    // the next.
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.name);
        HWND owner = log.create("owner", WS_POPUP | WS_VISIBLE, 0, 0, 240, 200);
        HWND bar = CreateWindowExW(0, u"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 100, 200, 13, owner,
            reinterpret_cast<HMENU>(5), nullptr, nullptr);
        ASSERT_NE(bar, nullptr);
        SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, s.start_pos, 0 };
        SetScrollInfo(bar, SB_CTL, &info, TRUE);
        testkit::pump();
        // Clearing after the pump drops what creation and setup logged, leaving just the messages
        // act causes.
        log.clear();
        s.act(bar);
        EXPECT_EQ(reports(WM_HSCROLL), s.expected);
        for (const auto& m : log.messages()) {
            if (m.message == WM_HSCROLL) {
                EXPECT_EQ(reinterpret_cast<HWND>(m.lparam), bar) << "the control names itself";
            }
        }
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), s.end_pos);
        // Destroying the owner takes the child bar with it.
        DestroyWindow(owner);
        testkit::pump();
    }
}

TEST_F(ScrollBars, InfoKeepsThePositionInRangeAndReadsBack)
{
    HWND owner = log.create("owner", WS_POPUP | WS_VISIBLE, 0, 0, 240, 200);
    HWND bar = CreateWindowExW(0, u"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 13, 150, owner,
        nullptr, nullptr, nullptr);
    // Position 99 is deliberately out of range: 50 - (11 - 1) leaves 40 as the last position.
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_ALL, 10, 50, 11, 99, 0 };
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, FALSE), 40) << "max - (page - 1)";
    SCROLLINFO back { sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0 };
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &back));
    EXPECT_EQ(back.nMin, 10);
    EXPECT_EQ(back.nMax, 50);
    EXPECT_EQ(back.nPage, 11u);
    EXPECT_EQ(back.nPos, 40);
    EXPECT_EQ(back.nTrackPos, 40);
    // The return value is the position before the call, so the clamping of 3 up to 10 shows only
    // in the next read.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 3, FALSE), 40) << "returns the old position";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10) << "not below the minimum";
    SetScrollRange(bar, SB_CTL, 0, 5, FALSE);
    // Starting at -1 means a call that fills in nothing cannot pass for a range of 0..5.
    int min = -1, max = -1;
    GetScrollRange(bar, SB_CTL, &min, &max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 5);
}

TEST_F(ScrollBars, WindowBarTakesItsWidthAndHidesWhenTheRangeFits)
{
    HWND w = log.create("window", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 150);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
    log.clear();
    // Range 0..9 is ten positions and the page is ten, so there is nothing to scroll.
    SCROLLINFO fits { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 9, 10, 0, 0 };
    SetScrollInfo(w, SB_VERT, &fits, TRUE);
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_FALSE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
    // Hiding the bar widens the client area, so the window hears a WM_SIZE with the full 200 x
    // 150, then a WM_NCPAINT.
    EXPECT_TRUE(log.matches({ { "window", WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 150) }, { "window", WM_NCPAINT } }));
    // SIF_DISABLENOSCROLL matters only when the range fits; here a hundred positions against a
    // page of ten bring the bar back.
    SCROLLINFO keep { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 99, 10, 0, 0 };
    SetScrollInfo(w, SB_VERT, &keep, TRUE);
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL)) << "the range needs the bar again";
}

TEST_F(ScrollBars, WindowBarReportsToTheWindowItself)
{
    HWND w = log.create("window", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 200, 150);
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 100, 10, 0, 0 };
    SetScrollInfo(w, SB_VERT, &info, TRUE);
    SetScrollInfo(w, SB_HORZ, &info, TRUE);
    testkit::pump();
    // One metric serves for both bars' thickness and arrow length, so the points below rely on
    // these being equal.
    const int sb = GetSystemMetrics(SM_CXVSCROLL);
    log.clear();
    // The down arrow sits above the corner box, the right arrow left of it.
    testkit::tap(200 - sb / 2, 150 - sb - sb / 2);
    testkit::tap(200 - sb - sb / 2, 150 - sb / 2);
    EXPECT_EQ(reports(WM_VSCROLL), (std::vector<Report> { { SB_LINEDOWN, 0 }, { SB_ENDSCROLL, 0 } }));
    EXPECT_EQ(reports(WM_HSCROLL), (std::vector<Report> { { SB_LINERIGHT, 0 }, { SB_ENDSCROLL, 0 } }));
    for (const auto& m : log.messages()) {
        if (m.message == WM_VSCROLL || m.message == WM_HSCROLL) {
            EXPECT_EQ(m.lparam, 0) << "window bars name no control";
        }
        EXPECT_NE(m.message, static_cast<UINT>(WM_LBUTTONDOWN)) << "the bar is not the client area";
    }
    // With lparam zero the owner moved its own bars, each by one line.
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 1);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 1);

    // The vertical thumb from the top of the track to its end.
    log.clear();
    const int thumb_y = sb + 4;
    // The end point, y 300, lies well below the 150-pixel window, so the drag must stop at the
    // last position.
    testkit::held_drag({ 200 - sb / 2, thumb_y }, { 200 - sb / 2, 300 }, 2);
    auto got = reports(WM_VSCROLL);
    // Guards the indexing from the end below; the number of SB_THUMBTRACK reports is left open.
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[got.size() - 2], Report(SB_THUMBPOSITION, 91));
    EXPECT_EQ(got.back(), Report(SB_ENDSCROLL, 0));
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 91);
    SCROLLINFO track { sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0 };
    GetScrollInfo(w, SB_VERT, &track);
    EXPECT_EQ(track.nTrackPos, 91);
}

}
