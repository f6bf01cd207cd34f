// The program in the test's process: the data files and the control
// library's files in an emptied program folder, the start-up (on the real
// clock: the program's message boxes wait in steps of it), its list, menus
// and screen. Its buttons and boxes are the test kit's (controls/testkit).
#pragma once

#include "hanzi/tests/HanziTestSupport.h"

#include "controls/testkit/Controls.h"

#include "platform/core/windef.h"
#include "platform/testkit/TestClock.h"

#include <memory>
#include <string>

namespace htest {

class ProgramTest : public HanziTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the start-up; false when the program chose to end. A test's child
    // process (a second run) starts on the folder its parent left.
    bool Start();

public:
    // The system list view inside the learning list's frame, its rows, and a tap on a row.
    static HWND LearningListView();
    static int ListRows();
    static void SelectRow(int row);
    // The menu bar's state of a command: MF_GRAYED, MF_CHECKED bits.
    static UINT MenuState(UINT command);
    static void Command(UINT command);
    // The middle of the main window's menu-bar button of that text, on the screen.
    static POINT MenuButton(const std::u16string& text);

    // The screen against hanzi/tests/golden/<name>.png (SV_UPDATE_GOLDEN writes it).
    static void ExpectPicture(const std::string& name);
};

}
