// Stylus and key input: where it goes and as which messages.
#include "platform/host/DeviceProfile.h"
#include "platform/host/Input.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

using testkit::MessageLog;

namespace {

// Feeds stylus and key input through the test kit and compares the window messages that come out,
// in order and with their parameters. The fixture's log creates the windows and records what they
// receive, leaving out painting and text queries, which would only blur the sequence. The clock is
// the test's own, so the gaps between taps are exact. Tests clear the log after creating their
// windows, so that the messages of creation and activation do not count.
class Input : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        log.ignore({ WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_GETTEXT, WM_GETTEXTLENGTH });
    }

    testkit::TestClock clock;
    MessageLog log;
};

LPARAM at(int x, int y) { return point_lparam(x, y); }

TEST_F(Input, ATapReachesTheDeepestChildAndActivatesItsWindow)
{
    HWND back = log.create("back", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320);
    HWND front = log.create("front", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50);
    HWND child = log.create("back.child", WS_CHILD | WS_VISIBLE, 10, 20, 60, 40, back);
    // The window created last is the active one, so the tap on the other window below has an
    // activation to cause.
    ASSERT_EQ(GetActiveWindow(), front);
    log.clear();
    testkit::tap(15, 25);
    // The old window hears of its loss before the new one of its gain, and the focus has moved
    // before the button message comes. The child starts at (10, 20), so the tap at (15, 25)
    // reaches it as (5, 5).
    EXPECT_TRUE(log.matches({
        { "front", WM_ACTIVATE, WA_INACTIVE },
        { "back", WM_ACTIVATE, WA_CLICKACTIVE },
        { "front", WM_KILLFOCUS },
        { "back", WM_SETFOCUS },
        { "back.child", WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5) },
        { "back.child", WM_LBUTTONUP, 0, at(5, 5) },
    }));
    log.clear();
    SetCapture(child);
    // The drag starts over the front window, outside the child, yet all of it goes to the child in
    // the child's own coordinates. Two steps pass through (125, 110) and (130, 100), which less
    // the origin (10, 20) are (115, 90) and (120, 80).
    testkit::drag({ 120, 120 }, { 130, 100 }, 2);
    ReleaseCapture();
    EXPECT_TRUE(log.matches({
        { "back.child", WM_LBUTTONDOWN, MK_LBUTTON, at(110, 100) },
        { "back.child", WM_MOUSEMOVE, MK_LBUTTON, at(115, 90) },
        { "back.child", WM_MOUSEMOVE, MK_LBUTTON, at(120, 80) },
        { "back.child", WM_LBUTTONUP, 0, at(120, 80) },
        { "back.child", WM_CAPTURECHANGED, 0, 0 },
    })) << "the capture takes the stylus wherever it goes";
}

TEST_F(Input, OnlyTheDesktopsMouseMovesInTheAir)
{
    for (host::DeviceKind kind : { host::DeviceKind::PocketPC, host::DeviceKind::Desktop }) {
        // The profile is chosen before the window is created, and the handheld one is chosen again
        // after the loop because the setting outlives the test.
        host::choose_device(kind, 1);
        HWND w = log.create("window", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
        log.clear();
        testkit::stylus(host::InputEvent::Kind::PointerMove, 30, 40);
        if (kind == host::DeviceKind::Desktop)
            EXPECT_TRUE(log.matches({ { "window", WM_MOUSEMOVE, 0, at(30, 40) } }));
        else
            EXPECT_TRUE(log.matches({})) << "a stylus in the air";
        DestroyWindow(w);
    }
    host::choose_device(host::DeviceKind::PocketPC, 1);
}

TEST_F(Input, DoubleTapsNeedTheClassStyleTheTimeAndThePlace)
{
    HWND w = log.create("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    testkit::pump();
    struct Case {
        std::uint64_t gap_ms;
        int dx;
        UINT second;
    };
    // The distance allowed is 4 pixels at scale 1, so 2 pixels still pair the taps and 30 do not.
    // A gap of 600 ms is too long, and the second press is then an ordinary one.
    for (Case c : { Case { 100, 0, WM_LBUTTONDBLCLK }, Case { 100, 2, WM_LBUTTONDBLCLK }, Case { 600, 0, WM_LBUTTONDOWN },
             Case { 100, 30, WM_LBUTTONDOWN } }) {
        // Without this pause the first tap of a case could pair with the last tap of the case
        // before it.
        testkit::advance(1000);
        log.clear();
        testkit::tap(50, 50);
        testkit::advance(c.gap_ms);
        testkit::tap(50 + c.dx, 50);
        auto got = log.messages();
        // Two taps give press, release, press, release, so index 2 below is the second press. The
        // count is asserted first because that index would be out of range in a shorter list.
        ASSERT_EQ(got.size(), 4u) << log.describe();
        EXPECT_EQ(got[2].message, c.second) << "gap " << c.gap_ms << " dx " << c.dx;
    }
    DestroyWindow(w);
}

TEST_F(Input, DisabledWindowsGetNoStylus)
{
    HWND w = log.create("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = log.create("w.child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, w);
    // A disabled child is passed over and its parent gets the tap, in the parent's coordinates.
    // Once the parent is disabled as well, nobody gets it.
    EnableWindow(child, FALSE);
    log.clear();
    testkit::tap(10, 10);
    EXPECT_TRUE(log.matches({ { "w", WM_LBUTTONDOWN, MK_LBUTTON, at(10, 10) }, { "w", WM_LBUTTONUP } }));
    EnableWindow(w, FALSE);
    log.clear();
    testkit::tap(60, 60);
    EXPECT_TRUE(log.matches({}));
}

TEST_F(Input, KeysGoToTheFocusAndBecomeCharactersWithTheShiftState)
{
    HWND w = log.create("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    ASSERT_EQ(GetFocus(), w);
    log.clear();
    testkit::inject_key(VK_SHIFT, true);
    testkit::press_key('A');
    testkit::inject_key(VK_SHIFT, false);
    testkit::press_key(VK_TSOFT1);
    testkit::type_text(u"\u00e9");
    // The key's long parameter holds the repeat count 1 in its low word and, in this layer, the
    // key code from bit 16. A release also sets bit 30 (the key was down before) and bit 31 (it is
    // going up). The first soft key arrives as VK_F1, and typed text arrives as a character with
    // no key messages around it.
    EXPECT_TRUE(log.matches({
        { "w", WM_KEYDOWN, VK_SHIFT },
        { "w", WM_KEYDOWN, 'A', 1 | ('A' << 16) },
        { "w", WM_CHAR, u'A' },
        { "w", WM_KEYUP, 'A', static_cast<LPARAM>(1 | ('A' << 16) | (1u << 30) | (1u << 31)) },
        { "w", WM_KEYUP, VK_SHIFT },
        { "w", WM_KEYDOWN, VK_F1 },
        { "w", WM_KEYUP, VK_F1 },
        { "w", WM_CHAR, 0xE9 },
    }));
}

// A program behind its input (a loaded machine) still sees each key with the
// modifiers held when it came, not as they are when it gets to the key.
TEST_F(Input, KeysTakenLateKeepTheShiftStateTheyCameWith)
{
    HWND w = log.create("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    ASSERT_EQ(GetFocus(), w);
    log.clear();
    // None of these calls pumps, so Shift is already up again when the first key is taken from the
    // queue. N must still become a capital and B a small letter.
    testkit::inject_key(VK_SHIFT, true);
    testkit::inject_key_press('N');
    testkit::inject_key(VK_SHIFT, false);
    testkit::inject_key_press('B');
    testkit::pump();
    EXPECT_TRUE(log.matches({
        { "w", WM_KEYDOWN, VK_SHIFT },
        { "w", WM_KEYDOWN, 'N' },
        { "w", WM_CHAR, u'N' },
        { "w", WM_KEYUP, 'N' },
        { "w", WM_KEYUP, VK_SHIFT },
        { "w", WM_KEYDOWN, 'B' },
        { "w", WM_CHAR, u'b' },
        { "w", WM_KEYUP, 'B' },
    }));
}

TEST_F(Input, AHotKeyGoesToItsWindowInsteadOfTheFocus)
{
    HWND focus = log.create("focus", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // This window is not visible and does not have the focus; the hot key reaches it all the same.
    HWND bar = log.create("bar", WS_POPUP, 0, 0, 10, 10);
    SetFocus(focus);
    ASSERT_TRUE(RegisterHotKey(bar, 7, 0, VK_TSOFT2));
    EXPECT_FALSE(RegisterHotKey(focus, 8, 0, VK_TSOFT2)) << "taken";
    log.clear();
    testkit::press_key(VK_TSOFT2);
    // Only the press is turned into WM_HOTKEY, with the id 7 as its first parameter and the key in
    // the high word of the second. The release still goes to the focus.
    EXPECT_TRUE(log.matches({ { "bar", WM_HOTKEY, 7, MAKELPARAM(0, VK_TSOFT2) }, { "focus", WM_KEYUP, VK_TSOFT2 } }));
    EXPECT_TRUE(UnregisterHotKey(bar, 7));
    EXPECT_FALSE(UnregisterHotKey(bar, 7));
}

}
