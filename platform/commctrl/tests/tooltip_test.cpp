// Tool tips on the test clock: the tip comes up when the pointer has rested on
// a tool for the delay, goes when it moves on, presses or leaves, sits with its
// bottom right corner at the pointer, and asks the parent for callback texts.
#include "platform/commctrl/tests/ControlSession.h"

#include "platform/host/DeviceProfile.h"
#include "platform/user/system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using cctest::ControlSession;

namespace {

constexpr UINT_PTR kToolId = 7;

class Tips : public ControlSession {
public:
    void SetUp() override
    {
        ControlSession::SetUp();
        tool = m_log.create("tool", WS_CHILD | WS_VISIBLE, 140, 80, 80, 40, m_parent);
        tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, m_parent,
            nullptr, nullptr, nullptr);
        ASSERT_TRUE(tip);
        testkit::pump();
    }

    // The tool is the window itself, watched through a subclass: the desktop's explanations.
    void add(LPCWSTR text, UINT flags = TTF_IDISHWND | TTF_SUBCLASS)
    {
        TOOLINFOW ti = cctest::window_tool(m_parent, tool, text);
        ti.uFlags = flags;
        if (!(flags & TTF_IDISHWND)) {
            ti.uId = kToolId;
            ti.hwnd = tool;
            GetClientRect(tool, &ti.rect);
        }
        ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
    }

    POINT on_tool(int x, int y) { return testkit::client_to_screen(tool, x, y); }
    void hover_tool(int x, int y)
    {
        POINT p = on_tool(x, y);
        hover(p.x, p.y);
    }
    bool shown() { return IsWindowVisible(tip) != 0; }
    RECT tip_rect()
    {
        RECT r {};
        GetWindowRect(tip, &r);
        return r;
    }

    HWND tool { nullptr };
    HWND tip { nullptr };
};

TEST_F(Tips, ShowsAfterTheRestAndGoesWhenThePointerMovesOn)
{
    add(u"Close this window");
    hover_tool(20, 20);
    testkit::advance(999);
    EXPECT_FALSE(shown());
    testkit::advance(1);
    ASSERT_TRUE(shown());
    POINT p = on_tool(20, 20);
    RECT r = tip_rect();
    EXPECT_EQ(r.right, p.x);
    EXPECT_EQ(r.bottom, p.y);
    EXPECT_GT(r.right - r.left, 40);
    EXPECT_EQ(GetActiveWindow(), m_parent) << "the tip takes no activation";
    // Small moves are still resting.
    hover_tool(23, 17);
    testkit::advance(300);
    EXPECT_TRUE(shown());
    // A move of more than 5 pixels hides it and starts the wait again.
    hover_tool(30, 20);
    EXPECT_FALSE(shown());
    testkit::advance(1000);
    EXPECT_TRUE(shown());
    EXPECT_EQ(tip_rect().right, on_tool(30, 20).x);
    EXPECT_EQ(told(), (std::vector<std::string> { "TTN_SHOW " + std::to_string(reinterpret_cast<UINT_PTR>(tool)),
                          "TTN_POP " + std::to_string(reinterpret_cast<UINT_PTR>(tool)),
                          "TTN_SHOW " + std::to_string(reinterpret_cast<UINT_PTR>(tool)) }));
}

TEST_F(Tips, APressOrLeavingTheToolHidesIt)
{
    add(u"Click to start");
    hover_tool(10, 10);
    testkit::advance(1000);
    ASSERT_TRUE(shown());
    tap(tool, 10, 10);
    EXPECT_FALSE(shown());
    testkit::advance(3000);
    EXPECT_FALSE(shown()) << "after a press, only a new rest brings it back";
    hover_tool(40, 30);
    testkit::advance(1000);
    ASSERT_TRUE(shown());
    // Out onto the parent, whose pointer messages the tip does not see: the watch finds it gone.
    POINT outside = testkit::client_to_screen(m_parent, 5, 5);
    hover(outside.x, outside.y);
    EXPECT_TRUE(shown());
    testkit::advance(100);
    EXPECT_FALSE(shown());
    testkit::advance(2000);
    EXPECT_FALSE(shown());
}

TEST_F(Tips, NearTheTopLeftCornerTheTipStandsAtThePointer)
{
    HWND corner = m_log.create("corner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    TOOLINFOW ti = cctest::window_tool(m_parent, corner, u"Previous");
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    hover(4, 3);
    testkit::advance(1000);
    ASSERT_TRUE(shown());
    RECT r = tip_rect();
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.top, 3);
}

TEST_F(Tips, CallbackTextsComeFromTheToolsOwner)
{
    add(LPSTR_TEXTCALLBACKW, TTF_SUBCLASS);
    int asked = 0;
    m_answer = [&](NMHDR* h) -> LRESULT {
        if (h->code == TTN_GETDISPINFOW) {
            ++asked;
            auto* d = reinterpret_cast<NMTTDISPINFOW*>(h);
            EXPECT_EQ(h->idFrom, kToolId);
            std::memcpy(d->szText, u"Asked", sizeof(u"Asked"));
        }
        return 0;
    };
    // A rectangle tool tells its own window (which logs into the same list).
    hover_tool(15, 15);
    testkit::advance(1000);
    EXPECT_TRUE(shown());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(told(), (std::vector<std::string> { "TTN_GETDISPINFOW 7", "TTN_SHOW 7" }));
    // An empty answer shows nothing.
    TOOLINFOW ti {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = tool;
    ti.uId = kToolId;
    ti.lpszText = const_cast<LPWSTR>(u"");
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_FALSE(shown());
}

TEST_F(Tips, AnInactiveTipOrARemovedToolShowsNothing)
{
    add(u"Next");
    LONG_PTR hooked = GetWindowLongW(tool, GWL_WNDPROC);
    SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
    hover_tool(20, 20);
    testkit::advance(2000);
    EXPECT_FALSE(shown());
    SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
    TOOLINFOW ti = cctest::window_tool(m_parent, tool, nullptr);
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    EXPECT_NE(GetWindowLongW(tool, GWL_WNDPROC), hooked) << "the subclass is taken off";
    hover_tool(40, 20);
    testkit::advance(2000);
    EXPECT_FALSE(shown());
}

TEST_F(Tips, RelayedMessagesAndADelayOfTheCallersOwn)
{
    add(u"Relayed", TTF_IDISHWND);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(300, 0));
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(2000, 0));
    MSG msg { tool, WM_MOUSEMOVE, 0, point_lparam(10, 10), 0, {} };
    POINT p = on_tool(10, 10);
    hover(p.x, p.y); // no subclass: the tip sees only what is relayed
    testkit::advance(1000);
    EXPECT_FALSE(shown());
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    testkit::advance(300);
    EXPECT_TRUE(shown());
    // It goes by itself after the pop-up time, and TTM_POP takes it down at once.
    testkit::advance(2000);
    EXPECT_FALSE(shown());
    msg.lParam = point_lparam(30, 10);
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    testkit::advance(300);
    EXPECT_TRUE(shown());
    SendMessageW(tip, TTM_POP, 0, 0);
    EXPECT_FALSE(shown());
}

TEST_F(Tips, TheToolWindowMayGoWhileATipWaits)
{
    add(u"Going");
    hover_tool(20, 20);
    DestroyWindow(tool);
    testkit::advance(2000);
    EXPECT_FALSE(shown());
    DestroyWindow(tip);
    testkit::pump();
}

// The desktop tools' case: the mouse itself hovers, no message posted by the test.
TEST(DesktopTips, AMouseRestingOnAToolShowsItsTip)
{
    host::choose_device(host::DeviceKind::Desktop, 1);
    {
        testkit::TestClock clock;
        InitCommonControls();
        HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        testkit::MessageLog log;
        HWND window = log.create("main", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300);
        HWND button = log.create("button", WS_CHILD | WS_VISIBLE, 50, 50, 120, 30, window);
        TOOLINFOW ti = cctest::window_tool(window, button, u"Close this window");
        SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        auto mouse = [](int x, int y) {
            host::InputEvent e;
            e.kind = host::InputEvent::Kind::PointerMove;
            e.x = x;
            e.y = y;
            host::deliver_input(e);
            testkit::pump();
        };
        mouse(200, 170);
        testkit::advance(1000);
        EXPECT_TRUE(IsWindowVisible(tip));
        RECT r {};
        GetWindowRect(tip, &r);
        EXPECT_EQ(r.right, 200);
        EXPECT_EQ(r.bottom, 170);
        // Off the button onto its window: gone at the next look.
        mouse(300, 300);
        testkit::advance(100);
        EXPECT_FALSE(IsWindowVisible(tip));
        DestroyWindow(window);
        DestroyWindow(tip);
        testkit::pump();
    }
    host::choose_device(host::DeviceKind::PocketPC, 1);
}

}
