// The input panel and the window helpers that keep it as each window wants it.
#include "platform/core/errors.h"
#include "platform/host/DeviceProfile.h"
#include "platform/shell/menubar.h"
#include "platform/shell/sip.h"
#include "platform/shell/taskbar.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

using testkit::MessageLog;

namespace {

// Fixture that starts each test with the panel down and logs the messages its windows receive.
// Tests create windows through make(), which leaves the log empty, so what is logged afterwards
// comes from the step under test.
class Panel : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        // Routine painting, moving and activation traffic is left out, so matches() can compare
        // against an exact list.
        log.ignore({ WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_GETTEXT, WM_GETTEXTLENGTH, WM_SHOWWINDOW,
            WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS,
            WM_ACTIVATEAPP, WM_CAPTURECHANGED });
        SipShowIM(SIPF_OFF);
        testkit::pump();
    }
    void TearDown() override
    {
        SipShowIM(SIPF_OFF);
        testkit::UiTest::TearDown();
        // One test turns the device into a Smartphone; without this, the tests after it would run
        // without a panel.
        host::profile().kind = host::DeviceKind::PocketPC;
    }

    // The window fills the work area and is made active. Pumping before the clear drains the
    // messages that creation and activation cause.
    HWND make(const char* name)
    {
        RECT wa = platform::work_area();
        HWND w = log.create(name, WS_POPUP | WS_VISIBLE, wa.left, wa.top, wa.right - wa.left, wa.bottom - wa.top);
        SetActiveWindow(w);
        testkit::pump();
        log.clear();
        return w;
    }

    static SIPINFO info()
    {
        SIPINFO s {};
        // The size has to be filled in before the call, which rejects a record that is too small.
        s.cbSize = sizeof(s);
        EXPECT_TRUE(SipGetInfo(&s));
        return s;
    }

    MessageLog log;
};

TEST_F(Panel, ShowingAndHidingIsAnnouncedOnceAndLeavesLessDesktop)
{
    HWND w = make("main");
    EXPECT_EQ(SipStatus(), static_cast<DWORD>(SIP_STATUS_AVAILABLE));
    SIPINFO down = info();
    EXPECT_EQ(down.fdwFlags & SIPF_ON, 0u);
    const RECT wa = platform::work_area();
    EXPECT_TRUE(EqualRect(&down.rcVisibleDesktop, &wa));
    EXPECT_TRUE(SipShowIM(SIPF_ON));
    // Asking again while the panel is up succeeds but must not announce anything, so the log holds
    // a single WM_SETTINGCHANGE for both calls.
    EXPECT_TRUE(SipShowIM(SIPF_ON));
    testkit::pump();
    EXPECT_TRUE(log.matches({ { "main", WM_SETTINGCHANGE, SPI_SETSIPINFO, 0 } }));
    SIPINFO up = info();
    EXPECT_EQ(up.fdwFlags & SIPF_ON, static_cast<DWORD>(SIPF_ON));
    // The panel is 80 high and stands on the work area's bottom edge at 294, so it covers 214 to
    // 294 and leaves 26 to 214 visible.
    const RECT panel { 0, 294 - 80, 240, 294 };
    const RECT visible { 0, 26, 240, 294 - 80 };
    EXPECT_TRUE(EqualRect(&up.rcSipRect, &panel));
    EXPECT_TRUE(EqualRect(&up.rcVisibleDesktop, &visible));
    log.clear();
    EXPECT_TRUE(SHSipPreference(w, SIP_DOWN));
    testkit::pump();
    EXPECT_TRUE(log.matches({ { "main", WM_SETTINGCHANGE, SPI_SETSIPINFO, 0 } }));
    EXPECT_FALSE(platform::input_panel_up());
    SIPINFO small {};
    // Eight bytes is less than a whole SIPINFO, so the call must fail.
    small.cbSize = 8;
    EXPECT_FALSE(SipGetInfo(&small));
}

TEST_F(Panel, TheMenuBarsButtonTogglesThePanel)
{
    HWND w = make("main");
    SHMENUBARINFO mb {};
    mb.cbSize = sizeof(mb);
    mb.hwndParent = w;
    mb.nToolBarId = 1117;
    ASSERT_TRUE(SHCreateMenuBar(&mb));
    auto s = platform::menu_bar_state(mb.hwndMB);
    // ASSERT, since the state is dereferenced on the next line.
    ASSERT_TRUE(s && s->input_panel_button);
    RECT r = s->input_panel_rect;
    testkit::tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(platform::input_panel_up());
    testkit::tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_FALSE(platform::input_panel_up());
}

TEST_F(Panel, EachWindowGetsBackThePanelItHadAndFitsAroundIt)
{
    HWND a = make("a");
    HWND b = make("b");
    // Each window keeps its own record between activations; sharing one would mix up which window
    // had the panel.
    SHACTIVATEINFO ia {}, ib {};
    ia.cbSize = ib.cbSize = sizeof(SHACTIVATEINFO);
    // Installed after both windows exist, so the helpers first see the activation changes made
    // below.
    log.on(WM_ACTIVATE, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) {
        SHHandleWMActivate(h, wp, lp, h == a ? &ia : &ib, 0);
        return DefWindowProcW(h, m, wp, lp);
    });
    log.on(WM_SETTINGCHANGE, [&](HWND h, UINT, WPARAM wp, LPARAM lp) {
        SHHandleWMSettingChange(h, wp, lp, h == a ? &ia : &ib);
        return LRESULT(0);
    });
    // b is active and raises the panel: it shrinks to what the panel leaves and remembers it.
    SipShowIM(SIPF_ON);
    testkit::pump();
    EXPECT_TRUE(ib.fSipUp);
    RECT rb;
    GetWindowRect(b, &rb);
    EXPECT_EQ(rb.bottom, 294 - 80);
    // a comes forward wanting no panel; b gets its panel back when it returns.
    SetActiveWindow(a);
    testkit::pump();
    EXPECT_FALSE(platform::input_panel_up());
    // This records that the panel was up when b lost activation, and it is what b's return relies
    // on to raise it again.
    EXPECT_EQ(ib.fSipOnDeactivation, 1u);
    RECT ra;
    GetWindowRect(a, &ra);
    EXPECT_EQ(ra.bottom, 294);
    SetActiveWindow(b);
    testkit::pump();
    EXPECT_TRUE(platform::input_panel_up());
    GetWindowRect(b, &rb);
    EXPECT_EQ(rb.bottom, 294 - 80);
    // The handlers hold references to ia and ib, which end with this function, while the log
    // belongs to the fixture. They are replaced before tear-down can send further messages.
    log.on(WM_ACTIVATE, DefWindowProcW);
    log.on(WM_SETTINGCHANGE, DefWindowProcW);
}

TEST_F(Panel, DialogStartUpSizesAndTidies)
{
    HWND w = make("dialog");
    // The panel is raised first so that SHIDIF_SIPDOWN has something to lower.
    SipShowIM(SIPF_ON);
    SHINITDLGINFO init { SHIDIM_FLAGS, w, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN };
    EXPECT_TRUE(SHInitDialog(&init));
    EXPECT_FALSE(platform::input_panel_up());
    EXPECT_EQ(platform::done_button_of(w), static_cast<DWORD>(SHDB_SHOW));
    RECT r;
    GetWindowRect(w, &r);
    // A full-screen dialog starts below the top bar at 26 but runs to 320, past the work area's
    // bottom at 294.
    const RECT full { 0, 26, 240, 320 };
    EXPECT_TRUE(EqualRect(&r, &full));
    // With no mask bits set, nothing is requested and the call must fail.
    SHINITDLGINFO bad { 0, w, 0 };
    EXPECT_FALSE(SHInitDialog(&bad));
}

TEST_F(Panel, ASmartphoneHasNoPanel)
{
    host::profile().kind = host::DeviceKind::Smartphone;
    HWND w = make("phone");
    EXPECT_EQ(SipStatus(), static_cast<DWORD>(SIP_STATUS_UNAVAILABLE));
    EXPECT_FALSE(SipShowIM(SIPF_ON));
    EXPECT_FALSE(SHSipPreference(w, SIP_UP));
    // Called directly because info() expects success.
    SIPINFO s {};
    s.cbSize = sizeof(s);
    EXPECT_FALSE(SipGetInfo(&s));
    EXPECT_FALSE(platform::input_panel_up());
}

}
