/*
 * Sends messages to windows that have message maps and checks which handler ran, with what
 * arguments, and what the send returned. The handlers append a line to the shared g_calls, which
 * the tests clear before a send and inspect after it. CTestWnd's map is chained to CBaseWnd's, so
 * one table of cases covers own handlers, inherited ones and default handling. The second test
 * attaches an object to a window of a plain class and checks that messages without a handler still
 * reach that class's procedure.
 */
#include "platform/mfc/CWnd.h"
#include "platform/mfc/Controls.h"
#include "platform/testkit/UiTest.h"
#include "platform/user/windows.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;

class CBaseWnd : public CWnd {
public:
    void OnSize(UINT type, int cx, int cy) { g_calls.push_back("base size " + std::to_string(cx) + "x" + std::to_string(cy)); }
    void OnBaseCommand() { g_calls.push_back("base command 100"); }
    void OnOverridden() { g_calls.push_back("base 101"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_WM_SIZE()
    ON_COMMAND(100, &CBaseWnd::OnBaseCommand)
    ON_COMMAND(101, &CBaseWnd::OnOverridden)
END_MESSAGE_MAP()

class CTestWnd : public CBaseWnd {
public:
    void OnLButtonDown(UINT flags, CPoint p) { g_calls.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y)); }
    void OnKeyDown(UINT key, UINT repeat, UINT flags) { g_calls.push_back("key " + std::to_string(key) + " x" + std::to_string(repeat)); }
    // The bar is null when the message carries no control handle, as for a scroll bar that belongs
    // to the window itself.
    void OnHScroll(UINT code, UINT position, CScrollBar* bar)
    {
        g_calls.push_back("hscroll " + std::to_string(code) + " " + std::to_string(position) + (bar ? " bar" : " window"));
    }
    void OnOverridden() { g_calls.push_back("derived 101"); }
    void OnRange(UINT id) { g_calls.push_back("range " + std::to_string(id)); }
    void OnControl() { g_calls.push_back("control 300 code 5"); }
    LRESULT OnScrolled(WPARAM w, LPARAM l)
    {
        g_calls.push_back("user+120 " + std::to_string(w) + " " + std::to_string(l));
        return 77;
    }
    // The value stored through result becomes the return value of the send.
    void OnNotify42(NMHDR* header, LRESULT* result)
    {
        g_calls.push_back("notify from " + std::to_string(header->idFrom));
        *result = 5;
    }

    DECLARE_MESSAGE_MAP()
};

// Command 101 is mapped in both classes, and the search starts here, so the derived entry wins and
// the base one does not run. OnOverridden is not virtual: the order of the maps decides, not C++
// overriding. Command 100 and WM_SIZE have no entry here and are found in the base map.
BEGIN_MESSAGE_MAP(CTestWnd, CBaseWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_HSCROLL()
    ON_COMMAND(101, &CTestWnd::OnOverridden)
    ON_COMMAND_RANGE(200, 210, &CTestWnd::OnRange)
    ON_CONTROL(5, 300, &CTestWnd::OnControl)
    ON_MESSAGE(WM_USER + 120, &CTestWnd::OnScrolled)
    ON_NOTIFY(42, 7, &CTestWnd::OnNotify42)
END_MESSAGE_MAP()

using MessageMap = testkit::UiTest;

TEST_F(MessageMap, DispatchTable)
{
    CTestWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, u"test", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    // Creating the window can already send it messages such as WM_SIZE, and those must not count
    // as results.
    g_calls.clear();
    // The headers share code 42 and differ in the sender's id, so just the first one matches the
    // ON_NOTIFY entry for id 7.
    NMHDR header { wnd.m_hWnd, 7, 42 };
    NMHDR other { wnd.m_hWnd, 8, 42 };
    struct Case {
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
        const char* call; // nullptr: no handler, the default handling
        LRESULT result;
    };
    // A command's low word is the id and its high word the notification code: 300 matches with
    // code 5 but not 0, and 100 with code 0 but not 5. 210 is the last id of the range, 211 lies
    // outside. The y of -3 travels as an unsigned word and must come back signed. The unhandled
    // WM_GETTEXTLENGTH yields 4, the length of "test".
    const Case cases[] = {
        { WM_LBUTTONDOWN, 0, MAKELONG(12, static_cast<WORD>(-3)), "down 12,-3", 0 },
        { WM_KEYDOWN, 0x25, MAKELONG(2, 0), "key 37 x2", 0 },
        { WM_HSCROLL, MAKELONG(SB_THUMBTRACK, 130), 0, "hscroll 5 130 window", 0 },
        { WM_SIZE, 0, MAKELONG(240, 268), "base size 240x268", 0 },
        { WM_COMMAND, MAKELONG(100, 0), 0, "base command 100", 0 },
        { WM_COMMAND, MAKELONG(101, 0), 0, "derived 101", 0 },
        { WM_COMMAND, MAKELONG(200, 0), 0, "range 200", 0 },
        { WM_COMMAND, MAKELONG(210, 0), 0, "range 210", 0 },
        { WM_COMMAND, MAKELONG(211, 0), 0, nullptr, 0 },
        { WM_COMMAND, MAKELONG(300, 5), 0, "control 300 code 5", 0 },
        { WM_COMMAND, MAKELONG(300, 0), 0, nullptr, 0 },
        { WM_COMMAND, MAKELONG(100, 5), 0, nullptr, 0 },
        { WM_USER + 120, 33, 0, "user+120 33 0", 77 },
        { WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header), "notify from 7", 5 },
        { WM_NOTIFY, 8, reinterpret_cast<LPARAM>(&other), nullptr, 0 },
        { WM_GETTEXTLENGTH, 0, 0, nullptr, 4 },
    };
    for (const auto& c : cases) {
        g_calls.clear();
        LRESULT r = ::SendMessageW(wnd.m_hWnd, c.message, c.wparam, c.lparam);
        if (c.call) {
            // Fatal, because the first entry is read next. A count of 2 would mean that a base
            // entry ran as well.
            ASSERT_EQ(g_calls.size(), 1u) << c.call;
            EXPECT_EQ(g_calls[0], c.call);
        } else {
            EXPECT_TRUE(g_calls.empty()) << c.message;
        }
        EXPECT_EQ(r, c.result) << c.message;
    }
    // Kept because destruction clears m_hWnd, while the handle map still has to be asked about the
    // old value.
    HWND hwnd = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(MessageMap, WrappersOfOtherWindowsAndSubclassing)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER + 1)
            return 1234;
        return DefWindowProcW(h, m, w, l);
    };
    wc.lpszClassName = u"PlainTestWindow";
    RegisterClassW(&wc);
    HWND plain = CreateWindowExW(0, u"PlainTestWindow", u"plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    CWnd* temp = CWnd::FromHandle(plain);
    ASSERT_NE(temp, nullptr);
    // A second lookup must return the same temporary wrapper, not a new one.
    EXPECT_EQ(temp, CWnd::FromHandle(plain));
    CString text;
    temp->GetWindowText(text);
    EXPECT_EQ(text.str(), u"plain");
    CTestWnd taken;
    ASSERT_TRUE(taken.SubclassWindow(plain));
    // From here on the lookup gives the attached object, so the temporary wrapper is no longer
    // used.
    EXPECT_EQ(CWnd::FromHandle(plain), &taken);
    g_calls.clear();
    ::SendMessageW(plain, WM_COMMAND, 200, 0);
    EXPECT_EQ(g_calls, std::vector<std::string> { "range 200" });
    // What the object leaves alone still reaches the window's own procedure.
    EXPECT_EQ(::SendMessageW(plain, WM_GETTEXTLENGTH, 0, 0), 5);
    // 1234 comes from the lambda alone, so this shows that the class's own procedure is called and
    // not just DefWindowProcW.
    EXPECT_EQ(::SendMessageW(plain, WM_USER + 1, 0, 0), 1234);
    ::DestroyWindow(plain);
    // The window was destroyed by handle, without going through the object, and the object must
    // still be detached.
    EXPECT_EQ(taken.m_hWnd, nullptr);
}

}
