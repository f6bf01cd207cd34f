// Finding windows and tapping them through the test kit.
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

namespace {

using TestKit = testkit::UiTest;

TEST_F(TestKit, FindsWindowsByClassAndTextAtAnyDepthAndTapsThemWhereTheyAre)
{
    testkit::MessageLog log;
    HWND main = log.create("main", WS_POPUP | WS_VISIBLE, 10, 10, 200, 200, nullptr, 0, u"Main");
    HWND panel = log.create("panel", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, main, 0, u"Panel");
    HWND button = log.create("button", WS_CHILD | WS_VISIBLE, 5, 5, 40, 20, panel, 0, u"OK");
    EXPECT_EQ(testkit::find_window(u"recordingwindow", u"OK"), button) << "class case-blind, text exact";
    EXPECT_EQ(testkit::find_window(nullptr, u"Panel"), panel);
    // Main, panel and button share one class, so this shows that a window is tested before its
    // children.
    EXPECT_EQ(testkit::find_window(u"RecordingWindow", nullptr), main) << "depth first from the top";
    EXPECT_FALSE(testkit::find_window(nullptr, u"ok"));
    log.ignore({ WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_GETTEXT, WM_GETTEXTLENGTH });
    testkit::pump();
    // Messages left over from creating the windows are run and dropped first, so the log then
    // holds the tap alone.
    log.clear();
    // The tap lands on screen point (28, 29): 10 + 10 + 5 + 3 across and 10 + 10 + 5 + 4 down. The
    // log must show it turned back into (3, 4).
    testkit::tap_window(button, 3, 4);
    EXPECT_TRUE(log.matches({ { "button", WM_LBUTTONDOWN, MK_LBUTTON, point_lparam(3, 4) },
        { "button", WM_LBUTTONUP, 0, point_lparam(3, 4) } }));
}

}
