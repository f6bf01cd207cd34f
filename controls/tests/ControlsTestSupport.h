// The tests' host program: the host services, the library files in the
// program folder, the registrations in the programs' order, a white host
// window of the screen's size, and pictures of screen rectangles.
#pragma once

#include "controls/Library.h"

#include "platform/testkit/UiTest.h"

#include <map>
#include <string>
#include <vector>

namespace ctest {

// Host services' state: option slots and every SetOption call.
struct HostState {
    std::map<int, int> options;
    std::vector<std::pair<int, int>> set_calls;
    HWND main_window { nullptr };
};
HostState& host();

class ControlsTest : public testkit::UiTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    HWND window() const { return m_window; }

private:
    HWND m_window { nullptr };
};

// The screen pixel as a COLORREF.
COLORREF pixel(int x, int y);
// A screen rectangle against controls/tests/golden/<build>/<name>.png, or
// golden/<name>.png when every build draws it the same; SV_UPDATE_GOLDEN
// writes the build's picture instead.
void expect_picture(const std::string& name, RECT area);
// A window procedure that paints all of the window black, to show what
// another window leaves unpainted over it.
LRESULT black_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The number of pixels of the colour in a screen rectangle.
int count_colour(RECT area, COLORREF colour);

}
