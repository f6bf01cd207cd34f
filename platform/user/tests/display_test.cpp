// Turning the display: the screen takes the turned size, the top-level windows
// hear of it, and the orientation reads back.
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/testkit/UiTest.h"
#include "platform/user/display.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

namespace {

// Turns the screen through the display settings call and checks the size, the orientation read
// back and the WM_SETTINGCHANGE messages a top-level window receives. The window procedure appends
// each such message's parameter to this list, which the test clears after creating the window.
// Turn sets an orientation and Current asks for it without changing anything. The chosen device
// profile is shared by the whole process, so the fixture restores the upright one afterwards.
std::vector<WPARAM> g_changes;

LRESULT Recorder(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_SETTINGCHANGE)
        g_changes.push_back(wparam);
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

class Display : public testkit::UiTest {
protected:
    // The upright 240 x 320 profile is put back even when an assertion ended the test early, so
    // that a later test does not start on a turned screen.
    void TearDown() override
    {
        host::choose_device(host::DeviceKind::PocketPC, 1, 240, 320);
        testkit::UiTest::TearDown();
    }
    static LONG Turn(DWORD orientation)
    {
        DEVMODEW mode {};
        mode.dmSize = sizeof mode;
        mode.dmFields = DM_DISPLAYORIENTATION;
        mode.dmDisplayOrientation = orientation;
        return ChangeDisplaySettingsEx(nullptr, &mode, nullptr, 0, nullptr);
    }
    // With CDS_TEST the call changes nothing and writes the current orientation into the
    // structure, where it is read from.
    static DWORD Current()
    {
        DEVMODEW mode {};
        mode.dmSize = sizeof mode;
        mode.dmFields = DM_DISPLAYORIENTATION;
        EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
        return mode.dmDisplayOrientation;
    }
};

TEST_F(Display, TurningResizesTheScreenAndTellsTheWindows)
{
    host::choose_device(host::DeviceKind::PocketPC, 1, 240, 320);
    WNDCLASSW wc {};
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = u"DisplayRecorder";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, u"DisplayRecorder", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    g_changes.clear();
    EXPECT_EQ(Current(), DMDO_0);
    // The changes field is a running total, not a count per case. Going from 90 to 270 degrees
    // keeps 320 x 240, so the total stays 1; going back to 0 swaps the sides and makes it 2.
    struct Case {
        DWORD orientation;
        int w, h;
        size_t changes;
    } cases[] = {
        { DMDO_90, 320, 240, 1 },
        { DMDO_270, 320, 240, 1 }, // the same size: nothing to tell
        { DMDO_0, 240, 320, 2 },
        { DMDO_180, 240, 320, 2 },
        { DMDO_90, 320, 240, 3 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Turn(c.orientation), DISP_CHANGE_SUCCESSFUL) << c.orientation;
        EXPECT_EQ(Current(), c.orientation);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.w) << c.orientation;
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.h) << c.orientation;
        EXPECT_EQ(g_changes.size(), c.changes) << c.orientation;
    }
    EXPECT_EQ(g_changes.back(), WPARAM(SETTINGCHANGE_RESET));
    // The orientation values are 0, 1, 2 and 4, so 3 is refused and the screen stays as the last
    // case left it.
    EXPECT_EQ(Turn(3), DISP_CHANGE_BADMODE);
    EXPECT_EQ(Current(), DMDO_90);
    // A structure with neither its size nor a field flag set is a bad parameter, not a bad mode.
    DEVMODEW none {};
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &none, nullptr, 0, nullptr), DISP_CHANGE_BADPARAM);
    // Another profile chosen: upright again.
    host::choose_device(host::DeviceKind::PocketPC, 1, 240, 320);
    EXPECT_EQ(Current(), DMDO_0);
    DestroyWindow(window);
}

}
