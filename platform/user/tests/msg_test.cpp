// The sequences of messages that windows receive, compared with tables.
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

using testkit::Expected;
using testkit::MessageLog;

namespace {

// Records the messages of windows made through the log under short names, so that a test can
// compare a whole sequence with a table. Tests usually build their windows, clear the log, make
// one call and match. A table entry may leave out parameters, as for WM_CREATE, whose lparam is a
// pointer no test can foretell. Painting and text queries are ignored because they would mix with
// the sequences under test.
class Msg : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        log.ignore({ WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_GETTEXT, WM_GETTEXTLENGTH });
    }

    MessageLog log;
};

// Focus messages carry the other window in wparam, while activation and capture messages carry it
// in lparam, hence one cast for each.
WPARAM hw(HWND h) { return reinterpret_cast<WPARAM>(h); }
LPARAM hl(HWND h) { return reinterpret_cast<LPARAM>(h); }

TEST_F(Msg, CreatingAVisibleTopLevelWindowActivatesAndFocusesIt)
{
    HWND main = log.create("main", WS_POPUP | WS_VISIBLE, 10, 20, 100, 50);
    ASSERT_TRUE(main);
    // Size and position are reported before the window is shown, and activation comes before
    // focus. MAKELPARAM puts the width or x in the low word and the height or y in the high word.
    // The zero in WM_SETFOCUS says that no window had the focus before.
    EXPECT_TRUE(log.matches({
        { "main", WM_NCCREATE },
        { "main", WM_CREATE },
        { "main", WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 50) },
        { "main", WM_MOVE, 0, MAKELPARAM(10, 20) },
        { "main", WM_SHOWWINDOW, TRUE },
        { "main", WM_ACTIVATE, WA_ACTIVE, 0 },
        { "main", WM_SETFOCUS, 0 },
    }));
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), main);
}

TEST_F(Msg, ChildrenGetNoActivationAndTheirMoveIsInParentClientCoordinates)
{
    HWND main = log.create("main", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 100, 100);
    log.clear();
    HWND child = log.create("child", WS_CHILD | WS_VISIBLE, 5, 6, 30, 20, main);
    ASSERT_TRUE(child);
    EXPECT_TRUE(log.matches({
        { "child", WM_NCCREATE },
        { "child", WM_CREATE },
        { "child", WM_SIZE, SIZE_RESTORED, MAKELPARAM(30, 20) },
        { "child", WM_MOVE, 0, MAKELPARAM(5, 6) },
        { "child", WM_SHOWWINDOW, TRUE },
    }));
    POINT p { 0, 0 };
    ClientToScreen(child, &p);
    // The border moves the parent's client area to (1,1) on the screen, so a child at client (5,6)
    // has its origin at (6,7), while its WM_MOVE still says (5,6).
    EXPECT_EQ(p.x, 6) << "the parent's one-pixel border comes first";
    EXPECT_EQ(p.y, 7);
}

TEST_F(Msg, DestroyGoesDownForDestroyAndUpForNcDestroyOwnedWindowsFirst)
{
    HWND main = log.create("main", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = log.create("child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main);
    log.create("grandchild", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, child);
    // For a WS_POPUP the parent argument sets an owner. The window is not a child, so it is
    // destroyed apart from the child tree, and being hidden it takes no activation.
    HWND popup = log.create("popup", WS_POPUP, 0, 0, 10, 10, main);
    ASSERT_TRUE(popup);
    log.clear();
    ASSERT_TRUE(DestroyWindow(main));
    // The owned pop-up is gone completely before its owner starts. WM_DESTROY then runs from
    // parent to child while the tree is still whole, and WM_NCDESTROY runs back up, so a parent
    // outlives its children. The main window gives up activation and focus before its own
    // WM_DESTROY.
    EXPECT_TRUE(log.matches({
        { "popup", WM_DESTROY },
        { "popup", WM_NCDESTROY },
        { "main", WM_ACTIVATE, WA_INACTIVE, 0 },
        { "main", WM_KILLFOCUS, 0 },
        { "main", WM_DESTROY },
        { "child", WM_DESTROY },
        { "grandchild", WM_DESTROY },
        { "grandchild", WM_NCDESTROY },
        { "child", WM_NCDESTROY },
        { "main", WM_NCDESTROY },
    }));
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(GetActiveWindow());
    EXPECT_FALSE(GetFocus());
}

TEST_F(Msg, ActivationMovesBetweenTopLevelWindowsAndTakesTheFocusAlong)
{
    HWND a = log.create("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND b = log.create("b", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    HWND b_child = log.create("b.child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, b);
    // Puts the focus on a child, to show that the loss is reported to the focus window itself and
    // not to its top-level window.
    SetFocus(b_child);
    log.clear();
    EXPECT_EQ(SetActiveWindow(a), b);
    // Both activation messages precede both focus messages, and the focus lands on the newly
    // active top-level window.
    EXPECT_TRUE(log.matches({
        { "b", WM_ACTIVATE, WA_INACTIVE, hl(a) },
        { "a", WM_ACTIVATE, WA_ACTIVE, hl(b) },
        { "b.child", WM_KILLFOCUS, hw(a) },
        { "a", WM_SETFOCUS, hw(b_child) },
    }));
    log.clear();
    // Focusing a window of an inactive top-level window activates that one first.
    SetFocus(b_child);
    // Activation first gives the focus to b itself, and a second step passes it to the child. That
    // is why b both gains and loses the focus in one call.
    EXPECT_TRUE(log.matches({
        { "a", WM_ACTIVATE, WA_INACTIVE, hl(b) },
        { "b", WM_ACTIVATE, WA_ACTIVE, hl(a) },
        { "a", WM_KILLFOCUS, hw(b) },
        { "b", WM_SETFOCUS, hw(a) },
        { "b", WM_KILLFOCUS, hw(b_child) },
        { "b.child", WM_SETFOCUS, hw(b) },
    }));
    EXPECT_EQ(GetForegroundWindow(), b);
}

TEST_F(Msg, HidingTheActiveWindowActivatesItsOwner)
{
    HWND main = log.create("main", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND dialog = log.create("dialog", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, main);
    ASSERT_EQ(GetActiveWindow(), dialog);
    log.clear();
    EXPECT_TRUE(ShowWindow(dialog, SW_HIDE));
    // WM_SHOWWINDOW comes before the hand-over, and the owner then receives activation and focus
    // as if it had been activated directly.
    EXPECT_TRUE(log.matches({
        { "dialog", WM_SHOWWINDOW, FALSE },
        { "dialog", WM_ACTIVATE, WA_INACTIVE, hl(main) },
        { "main", WM_ACTIVATE, WA_ACTIVE, hl(dialog) },
        { "dialog", WM_KILLFOCUS, hw(main) },
        { "main", WM_SETFOCUS, hw(dialog) },
    }));
    EXPECT_EQ(GetParent(dialog), main) << "a pop-up's parent is its owner";
    EXPECT_FALSE(GetParent(main));
}

TEST_F(Msg, CaptureChangesAreSentAtOnce)
{
    HWND a = log.create("a", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    HWND b = log.create("b", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    log.clear();
    // SetCapture returns the previous holder, and here there is none, so this call adds nothing to
    // the log.
    EXPECT_FALSE(SetCapture(a));
    EXPECT_EQ(SetCapture(b), a);
    // The window that loses the capture is told who gains it, and the gaining window gets no
    // message. There is no pump before the check, so the message must have been sent, not posted.
    EXPECT_TRUE(log.matches({ { "a", WM_CAPTURECHANGED, 0, hl(b) } }));
    log.clear();
    ReleaseCapture();
    EXPECT_TRUE(log.matches({ { "b", WM_CAPTURECHANGED, 0, 0 } }));
    EXPECT_FALSE(GetCapture());
}

TEST_F(Msg, MovingAndSizingReportOnlyWhatChanged)
{
    HWND w = log.create("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    log.clear();
    struct Case {
        int x, y, cx, cy;
        std::vector<Expected> expected;
    };
    // The cases build on each other, each starting from the rectangle the one before left. The
    // third changes both size and place and reports the size first. The last repeats the same
    // rectangle and must stay silent.
    std::vector<Case> cases = {
        { 10, 0, 100, 100, { { "w", WM_MOVE, 0, MAKELPARAM(10, 0) } } },
        { 10, 0, 80, 60, { { "w", WM_SIZE, SIZE_RESTORED, MAKELPARAM(80, 60) } } },
        { 1, 2, 3, 4, { { "w", WM_SIZE, SIZE_RESTORED, MAKELPARAM(3, 4) }, { "w", WM_MOVE, 0, MAKELPARAM(1, 2) } } },
        { 1, 2, 3, 4, {} },
    };
    for (auto& c : cases) {
        log.clear();
        MoveWindow(w, c.x, c.y, c.cx, c.cy, TRUE);
        EXPECT_TRUE(log.matches(c.expected)) << c.x << "," << c.y << " " << c.cx << "x" << c.cy;
    }
}

TEST_F(Msg, DisablingTheFocusWindowTakesTheFocusAwayAndTellsTheWindow)
{
    HWND w = log.create("w", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    log.clear();
    EXPECT_FALSE(EnableWindow(w, FALSE)) << "was enabled";
    // The focus goes before the window learns that it is disabled, and the zero says that no other
    // window receives it.
    EXPECT_TRUE(log.matches({ { "w", WM_KILLFOCUS, 0 }, { "w", WM_ENABLE, FALSE } }));
    EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_TRUE(EnableWindow(w, TRUE)) << "was disabled";
    EXPECT_TRUE(IsWindowEnabled(w));
}

LRESULT subclass_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Kept at file scope because a window procedure is a plain function and cannot capture the
// procedure it replaced.
WNDPROC g_previous = nullptr;

// Answers WM_USER + 1 itself and hands every other message to the procedure that was installed
// before.
LRESULT subclass_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_USER + 1)
        return 42;
    return CallWindowProcW(g_previous, hwnd, message, wparam, lparam);
}

TEST_F(Msg, SubclassingThroughTheProcedureLongSeesMessagesFirst)
{
    HWND w = log.create("w", WS_POPUP, 0, 0, 10, 10);
    g_previous = reinterpret_cast<WNDPROC>(SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_proc)));
    ASSERT_TRUE(g_previous);
    log.clear();
    EXPECT_EQ(SendMessageW(w, WM_USER + 1, 0, 0), 42);
    EXPECT_EQ(SendMessageW(w, WM_USER + 2, 0, 0), 0);
    EXPECT_TRUE(log.matches({ { "w", WM_USER + 2 } })) << "the first never reached the original procedure";
    SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
    SendMessageW(w, WM_USER + 1, 0, 0);
    // Two entries remain: WM_USER + 2 from before, and the WM_USER + 1 that gets through now that
    // the old procedure is back.
    EXPECT_EQ(log.messages().size(), 2u);
}

TEST_F(Msg, SetTextGoesThroughTheWindowAndCreateRefusalsLeaveNoWindow)
{
    HWND w = log.create("w", WS_POPUP, 0, 0, 10, 10, nullptr, 0, u"first");
    log.clear();
    EXPECT_TRUE(SetWindowTextW(w, u"second"));
    WCHAR buffer[8];
    // The count leaves out the terminator: six characters need seven places of the eight, and a
    // buffer of four yields three.
    EXPECT_EQ(GetWindowTextW(w, buffer, 8), 6);
    EXPECT_EQ(std::u16string(buffer), u"second");
    EXPECT_EQ(GetWindowTextW(w, buffer, 4), 3) << "cut to the buffer, terminated";
    EXPECT_EQ(std::u16string(buffer), u"sec");
    EXPECT_TRUE(log.matches({ { "w", WM_SETTEXT, 0 } }));

    // Returning -1 from WM_CREATE refuses the window, so creation must undo itself and return
    // null.
    log.on(WM_CREATE, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return -1; });
    log.clear();
    EXPECT_FALSE(log.create("refused", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10));
    auto got = log.messages();
    // Size, move and show messages are missing, as the refusal comes before them. The first entry
    // also supplies the handle, which the failed creation did not return.
    ASSERT_EQ(got.size(), 4u) << log.describe();
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(got[2].message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(got[3].message, static_cast<UINT>(WM_NCDESTROY));
    EXPECT_FALSE(IsWindow(got[0].hwnd));
}

}
