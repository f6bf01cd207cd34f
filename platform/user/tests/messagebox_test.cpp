// Message boxes: modal, answered by script, by keys and soft keys.
#include "platform/testkit/MessageBoxScript.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/MessageBox.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/timers.h"
#include "platform/user/windows.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using testkit::MessageBoxScript;
using testkit::MessageLog;

namespace {

// Gives the tests a visible 240 by 320 pop-up that holds the activation and the focus, and a log
// emptied after its creation. MessageBoxW does not return until the box is answered, so a test
// arranges the answer first: a script queues button ids, or an observer runs while the box is up
// and injects input for the box's loop to take. Observers capture test locals by reference, so the
// previous one is put back before those locals go away.
class Box : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        log.ignore({ WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_GETTEXT, WM_GETTEXTLENGTH });
        main = log.create("main", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320);
        // Pumping before the clear lets what creation left in the queue arrive now, not in the
        // middle of a sequence a test compares.
        testkit::pump();
        log.clear();
    }

    MessageLog log;
    HWND main { nullptr };
};

TEST_F(Box, EachTypeHasItsButtonsAndTheScriptedTapChoosesOne)
{
    struct Case {
        UINT type;
        int answer;
    };
    MessageBoxScript script;
    // Three cases expect a button that is not the first (Cancel, No, Ignore), so a box that simply
    // took its default would fail them.
    std::vector<Case> cases = { { MB_OK, IDOK }, { MB_OKCANCEL, IDCANCEL }, { MB_YESNO, IDNO },
        { MB_YESNOCANCEL, IDYES }, { MB_RETRYCANCEL, IDRETRY }, { MB_ABORTRETRYIGNORE, IDIGNORE } };
    // Answers are used in the order they were queued, so this loop must run over the cases in the
    // same order as the one that opens the boxes.
    for (auto& c : cases)
        script.answer(c.answer);
    for (auto& c : cases)
        EXPECT_EQ(MessageBoxW(main, u"Question", u"Caption", c.type | MB_ICONQUESTION), c.answer) << c.type;
    // Fatal on a mismatch, because the lines below index the first entry.
    ASSERT_EQ(script.shown().size(), cases.size());
    EXPECT_EQ(script.shown()[0].caption, u"Caption");
    EXPECT_EQ(script.shown()[0].text, u"Question");
}

TEST_F(Box, TheOwnerIsDisabledWhileTheBoxRunsAndActiveAgainAfter)
{
    // Starts as true so that an observer that never ran also fails the check below.
    bool owner_enabled_during = true;
    HWND box = nullptr;
    auto previous = platform::set_message_box_observer([&](const platform::MessageBoxInfo& info) {
        owner_enabled_during = IsWindowEnabled(main);
        box = info.box;
        EXPECT_EQ(GetActiveWindow(), info.box);
        EXPECT_EQ(GetParent(info.box), main);
        // The box has a Cancel button, which is what makes Escape answer with IDCANCEL.
        testkit::inject_key_press(VK_ESCAPE);
    });
    EXPECT_EQ(MessageBoxW(main, u"Sure?", u"Leave", MB_OKCANCEL), IDCANCEL);
    platform::set_message_box_observer(previous);
    EXPECT_FALSE(owner_enabled_during);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), main);
    // The owner is enabled again before it is activated. In the other order it would still be
    // disabled when the box gives up the activation, and could not take it or the focus.
    EXPECT_TRUE(log.matches({
        { "main", WM_KILLFOCUS, 0 },
        { "main", WM_ENABLE, FALSE },
        { "main", WM_ACTIVATE, WA_INACTIVE },
        { "main", WM_ENABLE, TRUE },
        { "main", WM_ACTIVATE, WA_ACTIVE },
        { "main", WM_SETFOCUS },
    }));
}

TEST_F(Box, KeysAnswerByTheDefaultButtonEscapeAndTheSoftKeys)
{
    struct Case {
        UINT type;
        std::vector<unsigned> keys;
        int answer;
    };
    // Return takes the default button, and VK_RIGHT first moves from Yes to No. Escape means OK
    // when that is the sole button, but does nothing in a Yes/No box, so the soft key after it
    // gives the answer. With three buttons VK_TSOFT2 gives Cancel, not the middle No.
    std::vector<Case> cases = {
        { MB_YESNO | MB_DEFBUTTON2, { VK_RETURN }, IDNO },
        { MB_YESNO, { VK_RIGHT, VK_RETURN }, IDNO },
        { MB_OK, { VK_ESCAPE }, IDOK },
        { MB_YESNO, { VK_ESCAPE, VK_TSOFT1 }, IDYES },
        { MB_YESNOCANCEL, { VK_TSOFT2 }, IDCANCEL },
    };
    for (auto& c : cases) {
        auto previous = platform::set_message_box_observer([&](const platform::MessageBoxInfo&) {
            // The whole key sequence is injected before the box's loop goes on, so a key that
            // answers nothing must leave the box up for the next one.
            for (unsigned k : c.keys) {
                testkit::inject_key_press(k);
            }
        });
        EXPECT_EQ(MessageBoxW(main, u"Keys", u"Box", c.type), c.answer) << c.type << " first key " << c.keys[0];
        platform::set_message_box_observer(previous);
    }
}

TEST_F(Box, OtherWindowsGoOnWhileItWaitsAndTheStylusHolderIsTold)
{
    testkit::TestClock clock;
    int ticks = 0;
    log.on(WM_TIMER, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        ++ticks;
        return 0;
    });
    SetTimer(main, 1, 100, nullptr);
    SetCapture(main);
    // Clearing after SetCapture makes the loss of the capture the first entry the log can hold
    // from the box.
    log.clear();
    auto previous = platform::set_message_box_observer([&](const platform::MessageBoxInfo& info) {
        EXPECT_FALSE(GetCapture());
        // The clock moves while the box is up; the main window's timer still fires, in the box's loop.
        testkit::advance(350);
        RECT r;
        ASSERT_TRUE(platform::message_box_button_rect(info.box, IDOK, r));
        // Tapping the middle of the rectangle the box reports keeps the test free of the box's
        // layout.
        testkit::inject_tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    });
    EXPECT_EQ(MessageBoxW(main, u"Tick", u"Box", MB_OK), IDOK);
    platform::set_message_box_observer(previous);
    KillTimer(main, 1);
    // A period of 100 within an advance of 350 falls due at 100, 200 and 300, hence three ticks.
    EXPECT_EQ(ticks, 3);
    // Being first in the log, the capture message comes ahead of the focus and enable changes that
    // the box causes.
    EXPECT_EQ(log.messages().front().message, static_cast<UINT>(WM_CAPTURECHANGED));
}

TEST_F(Box, EveryOtherWindowOfTheThreadTakesNoTapOrKeyWhileItWaits)
{
    // A window the owner does not own: a list left open, another top-level window of the program.
    HWND other = log.create("other", WS_POPUP | WS_VISIBLE, 0, 40, 60, 30);
    HWND owned = log.create("owned", WS_POPUP | WS_VISIBLE, 180, 40, 60, 30, main);
    // Disabled in advance to show that the box enables again just those windows it disabled
    // itself.
    EnableWindow(owned, FALSE);
    testkit::pump();
    log.clear();
    bool other_enabled_during = true;
    auto previous = platform::set_message_box_observer([&](const platform::MessageBoxInfo& info) {
        other_enabled_during = IsWindowEnabled(other);
        RECT box {};
        GetWindowRect(info.box, &box);
        // The other window spans (0,40) to (60,70). With the box starting below 70, the tap at
        // (10,50) cannot land on the box by mistake.
        ASSERT_GT(box.top, 70);
        // A tap would bring the window forward and take the focus; its keys would follow.
        testkit::tap(10, 50);
        testkit::press_key('A');
        EXPECT_EQ(GetActiveWindow(), info.box);
        // The point may hit a child of the box, so GA_ROOT climbs to the top-level window before
        // comparing.
        EXPECT_EQ(GetAncestor(WindowFromPoint({ (box.left + box.right) / 2, (box.top + box.bottom) / 2 }), GA_ROOT), info.box);
        RECT r;
        ASSERT_TRUE(platform::message_box_button_rect(info.box, IDOK, r));
        testkit::inject_tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"Waiting", u"Box", MB_OK), IDOK);
    platform::set_message_box_observer(previous);
    EXPECT_FALSE(other_enabled_during);
    for (const auto& m : log.messages())
        EXPECT_TRUE(m.message != WM_LBUTTONDOWN && m.message != WM_LBUTTONUP && m.message != WM_KEYDOWN && m.message != WM_CHAR)
            << "a window under the box took input";
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_FALSE(IsWindowEnabled(owned)) << "a window disabled before stays so";
    DestroyWindow(owned);
    DestroyWindow(other);
}

TEST_F(Box, TheQuitMessageEndsTheBoxAndIsKeptForTheLoopOutside)
{
    auto previous
        = platform::set_message_box_observer([&](const platform::MessageBoxInfo&) { PostQuitMessage(5); });
    // Zero is no button id, so a caller can tell a box ended by the quit message from an answered
    // one.
    EXPECT_EQ(MessageBoxW(main, u"Quit", u"Box", MB_OK), 0);
    platform::set_message_box_observer(previous);
    MSG m;
    // GetMessageW returns zero for WM_QUIT alone, and an error would be -1 and fail here. The exit
    // code 5 shows that the box passed on the original quit.
    EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 5u);
}

TEST_F(Box, AHandlerStandsInForTheBoxAndAnUnansweredBoxFailsTheTest)
{
    std::u16string seen;
    auto old = platform::set_message_box_handler([&](HWND, const std::u16string& text, const std::u16string&, UINT) {
        seen = text;
        return IDRETRY;
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"Handled", nullptr, MB_RETRYCANCEL), IDRETRY);
    platform::set_message_box_handler(old);
    EXPECT_EQ(seen, u"Handled");

    int answer = 0;
    // The macro expects one nonfatal failure containing this text and keeps it from failing the
    // test. Its statement may assign to a local, which the fatal variant does not allow. The call
    // still returns, with the second button as the default.
    EXPECT_NONFATAL_FAILURE(answer = MessageBoxW(main, u"Nobody answers", u"Box", MB_YESNO | MB_DEFBUTTON2),
        "unexpected message box");
    EXPECT_EQ(answer, IDNO) << "the default button";
}

}
