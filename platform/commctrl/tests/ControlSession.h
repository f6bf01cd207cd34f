// A parent window for one common control under test: it records the
// notifications the control sends (as short lines such as "NM_CLICK 3"),
// answers LVN_GETDISPINFOW and NM_CUSTOMDRAW as the test says, and drives the
// stylus and keys on the test clock.
#pragma once

#include "platform/commctrl/commctrl.h"
#include "platform/host/Input.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"
#include "platform/user/windows.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace cctest {

std::string code_name(UINT code);
std::string narrow(std::u16string_view text);

// A row at the end of a list, with a text of its own or LPSTR_TEXTCALLBACKW; its index.
int add_row(HWND list, LPCWSTR text);
// A column after the others.
void add_column(HWND list, int width);
HTREEITEM add_item(HWND tree, LPCWSTR text, HTREEITEM parent = TVI_ROOT);
// A tool that is the whole of window, subclassed, whose tip tells owner.
TOOLINFOW window_tool(HWND owner, HWND window, LPCWSTR text);

class ControlSession : public testkit::UiTest {
public:
    void SetUp() override;
    void TearDown() override;

    // A child of the parent at (x, y) of its client area, with id 100.
    HWND make(LPCWSTR class_name, DWORD style, int x, int y, int width, int height);

    // Notifications since the last clear, left out the codes in m_quiet.
    std::vector<std::string> told() const { return m_told; }
    void clear_told() { m_told.clear(); }

    // Between two separate taps, so that no two make a double tap.
    void pause() { testkit::advance(1000); }
    void tap(HWND control, int x, int y);
    void tap_with(UINT modifier, HWND control, int x, int y);
    void key(UINT vk);
    void key_with(UINT modifier, UINT vk);
    // The stylus held down still until the context gesture, then lifted.
    void hold(HWND control, int x, int y);
    // The pointer moved in the air over the screen point, as a mouse does.
    void hover(int x, int y);

    testkit::TestClock m_clock;
    testkit::MessageLog m_log;
    HWND m_parent { nullptr };
    std::set<UINT> m_quiet { LVN_GETDISPINFOW, NM_CUSTOMDRAW };
    // Answers of the parent, by code; the others get 0.
    std::function<LRESULT(NMHDR*)> m_answer;
    std::vector<std::string> m_told;
};

}
