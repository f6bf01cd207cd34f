// The program in the test's process: the data files and the control
// library's files in an emptied program folder, the start-up (on the real
// clock: the program's message boxes wait in steps of it),
// the controls found by their captions and tapped through the input path.
#pragma once

#include "hanzi/tests/HanziTestSupport.h"

#include "platform/core/windef.h"
#include "platform/testkit/TestClock.h"

#include <deque>
#include <functional>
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
    static void InstallControlsFiles();

public:
    // The control library's button of that caption in the window's children, or null.
    static HWND FindButton(HWND parent, const std::u16string& caption);
    static bool ButtonEnabled(HWND parent, const std::u16string& caption);
    // A tap in the middle of the button.
    static void Press(HWND parent, const std::u16string& caption);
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

// Answers the program's own message boxes by script: each box that opens
// takes the next answer, a tap on its button of that caption ("Yes", "No",
// "OK"). Answers left unused fail the test.
class BoxAnswers {
public:
    BoxAnswers();
    ~BoxAnswers();
    BoxAnswers(const BoxAnswers&) = delete;
    BoxAnswers& operator=(const BoxAnswers&) = delete;

    // With tick, "Do not show this warning again." is ticked first.
    BoxAnswers& answer(const std::u16string& caption, bool tick = false);
    // Runs inside the box's loop with the box's window, before the answer;
    // an empty caption leaves the answer to it.
    BoxAnswers& answer(const std::u16string& caption, std::function<void(HWND box)> inside);
    int answered() const { return m_answered; }

private:
    BoxAnswers& answer(const std::u16string& caption, bool tick, std::function<void(HWND box)> inside);
    static LRESULT Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    struct Answer {
        std::u16string caption;
        bool tick;
        std::function<void(HWND box)> inside;
    };
    std::deque<Answer> m_answers;
    HWND m_window { nullptr };
    int m_answered { 0 };
};

}
