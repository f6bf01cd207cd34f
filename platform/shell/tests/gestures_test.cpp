// Tap and hold on the test clock.
#include "platform/shell/gestures.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/host/Clock.h"
#include "platform/host/Input.h"
#include "platform/user/input.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <functional>

using testkit::MessageLog;

namespace {

// Presses a child window on the test clock and checks what SHRecognizeGesture makes of it.
// press_and installs a handler and an observer, then pumps an injected press; the handler calls
// the recognizer, and during that call the observer plays the script that moves the clock or the
// pointer. The outcome is read from the returned value and from the message log. A script that
// leaves the pointer down needs a release before the next press.
class Gesture : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        log.ignore({ WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_GETTEXT, WM_GETTEXTLENGTH, WM_SHOWWINDOW,
            WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_NCACTIVATE, WM_ACTIVATEAPP, WM_WINDOWPOSCHANGING,
            WM_WINDOWPOSCHANGED });
        // The child's client point 30, 30 is therefore at 50, 76 on the screen.
        parent = log.create("parent", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268);
        child = log.create("child", WS_CHILD | WS_VISIBLE, 20, 20, 100, 100, parent);
        testkit::pump();
    }
    void TearDown() override
    {
        // The last observer refers to the arguments of a finished press_and, so it goes before
        // anything else is torn down.
        platform::set_gesture_observer(nullptr);
        testkit::UiTest::TearDown();
    }

    // The press reaches the child, whose handler asks for the gesture with what the script does meanwhile.
    DWORD press_and(std::function<void(POINT)> meanwhile, DWORD flags = SHRG_RETURNCMD)
    {
        // Matches neither expected result, so a press that never reaches the handler fails the
        // test.
        DWORD result = 12345;
        log.on(WM_LBUTTONDOWN, [&, flags](HWND h, UINT, WPARAM, LPARAM l) {
            SHRGINFO info { sizeof(SHRGINFO), h, { GET_X_LPARAM(l), GET_Y_LPARAM(l) }, flags };
            result = SHRecognizeGesture(&info);
            return LRESULT(0);
        });
        platform::set_gesture_observer([&](HWND, POINT screen) { meanwhile(screen); });
        // Apart from the last press, so that it is no double tap.
        host::advance_clock(1000);
        // The pump delivers the press, and the whole gesture runs inside it, so the result is set
        // when it returns.
        testkit::inject_pointer(host::InputEvent::Kind::PointerDown, testkit::client_to_screen(child, 30, 30));
        testkit::pump();
        // The handler refers to locals of this call and must not outlive it.
        log.on(WM_LBUTTONDOWN, DefWindowProcW);
        return result;
    }

    testkit::TestClock clock;
    MessageLog log;
    HWND parent { nullptr };
    HWND child { nullptr };
};

TEST_F(Gesture, HoldingStillIsTheContextGesture)
{
    struct Case {
        const char* what;
        std::function<void(POINT)> meanwhile;
        DWORD result;
    };
    const std::uint64_t hold = platform::kHoldMs;
    // The wobble of 3 and 2 pixels still counts as holding still, while 20 pixels end the wait
    // without the clock moving.
    std::vector<Case> cases = {
        { "held long enough", [&](POINT) { host::advance_clock(hold); }, GN_CONTEXTMENU },
        { "held with a small wobble", [&](POINT p) {
             testkit::inject_pointer(host::InputEvent::Kind::PointerMove, { p.x + 3, p.y - 2 });
             host::advance_clock(hold);
         },
            GN_CONTEXTMENU },
        { "lifted first", [&](POINT p) {
             host::advance_clock(hold - 1);
             testkit::inject_pointer(host::InputEvent::Kind::PointerUp, p);
         },
            0 },
        { "moved away", [&](POINT p) { testkit::inject_pointer(host::InputEvent::Kind::PointerMove, { p.x + 20, p.y }); }, 0 },
    };
    for (auto& c : cases) {
        EXPECT_EQ(press_and(c.meanwhile), c.result) << c.what;
        // The held cases leave the pointer down.
        testkit::inject_pointer(host::InputEvent::Kind::PointerUp, testkit::client_to_screen(child, 30, 30));
        testkit::pump();
    }
}

TEST_F(Gesture, TheReleaseThatEndsATapStaysForTheWindow)
{
    log.clear();
    POINT at = testkit::client_to_screen(child, 30, 30);
    EXPECT_EQ(press_and([&](POINT) { testkit::inject_pointer(host::InputEvent::Kind::PointerUp, at); }), 0u);
    EXPECT_TRUE(log.matches({ { "child", WM_LBUTTONDOWN }, { "child", WM_LBUTTONUP } }));
    // Without anyone to move the test clock, a press is an ordinary tap at once.
    platform::set_gesture_observer(nullptr);
    SHRGINFO info { sizeof(SHRGINFO), child, { 30, 30 }, SHRG_RETURNCMD };
    EXPECT_EQ(SHRecognizeGesture(&info), 0u);
    info.cbSize = 4;
    EXPECT_EQ(SHRecognizeGesture(&info), 0u);
}

TEST_F(Gesture, TheParentCanBeToldAndALongDelayWaitsTwiceAsLong)
{
    EXPECT_EQ(press_and([&](POINT) { host::advance_clock(platform::kHoldMs); }, SHRG_RETURNCMD | SHRG_LONGDELAY), 0u)
        << "half the long delay is a tap";
    testkit::inject_pointer(host::InputEvent::Kind::PointerUp, testkit::client_to_screen(child, 30, 30));
    testkit::pump();
    log.clear();
    // This press carries no long delay, so two hold times are more than enough, and the result
    // comes back even without SHRG_RETURNCMD.
    EXPECT_EQ(press_and([&](POINT) { host::advance_clock(2 * platform::kHoldMs); }, SHRG_NOTIFYPARENT), GN_CONTEXTMENU);
    EXPECT_TRUE(log.matches({ { "child", WM_LBUTTONDOWN }, { "parent", WM_NOTIFY } }));
}

}
