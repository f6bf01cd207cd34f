// The tests' host for the trainer's windows: the control library registered
// as the program does it, its files beside the program, a stand-in main
// window of the screen's size and the main window's calls recorded.
#pragma once

#include "hanzi/tests/HanziTestSupport.h"

#include "controls/testkit/Controls.h"

#include "platform/core/windef.h"

#include <string>
#include <vector>

namespace htest {

// What the exercises asked of the main window.
struct HostCalls {
    std::vector<int> menuStates;
    int refreshed = 0;
    int doAll = 0;
};
HostCalls& calls();

class HanziUiTest : public HanziTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The generated data with the given learning list (empty: the default list).
    static void LoadData(const std::vector<int>& list = {});
    HWND main() const;
    static std::string ScoresPath() { return HostFile("scores.dat"); }
};

// Screen pixel as a COLORREF.
COLORREF screen_pixel(int x, int y);
// Taps the middle of a library button whose top left stands at (x, y) in the window.
void tap_button(HWND window, int x, int y);
// A screen rectangle against hanzi/tests/golden/<name>.png (SV_UPDATE_GOLDEN writes it).
void expect_golden(const std::string& name, RECT area);
// The score file as the Python reader prints it: "character slot=value ..." lines of non-zero records.
std::string read_scores_with_python(const std::string& scores_path);

}
