// The control library seen from a test, on top of the platform's test kit: its
// buttons found by caption and pressed as a hand would, its own message box
// answered by script, its files put beside a program.
#pragma once

#include "controls/Button.h"

#include "platform/core/windef.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

// The visible library button of that caption below the window (at any depth,
// depth first), or null.
HWND find_button(HWND parent, std::u16string_view caption);
// The button's record, or null when the window is no library button.
Button* button_record(HWND window);
Button* find_button_record(HWND parent, std::u16string_view caption);
bool button_enabled(HWND button);
bool button_enabled(HWND parent, std::u16string_view caption);
// A tap in the middle of the visible button of that caption, through the input
// path; fails the test when there is none.
void press_button(HWND parent, std::u16string_view caption);

// Every library button below the window (at any depth) lies inside the
// window's client area and on the screen, and none covers another; the test
// fails where one does not. The number of buttons.
int expect_buttons_fit(HWND window, const std::string& name);

// ag.dll, picmain.dll and res\<n>.wav of the build copied into the host folder,
// as an installation has them beside the program.
void install_library_files(const std::string& host_folder);

// Answers the library's own message boxes by script: each box that opens takes
// the next answer, a click on its button of that caption ("OK", "Yes", "No"),
// perhaps after ticking its "Do not show this warning again."; a step may run in
// the box's loop first, or close it without an answer. The boxes wait in steps
// of the real clock, which runs for the script's life; it looks for a box on a
// timer of its own. Answers left unused fail the test.
class BoxAnswers {
public:
    BoxAnswers();
    // One box answered by each caption in turn.
    explicit BoxAnswers(std::initializer_list<std::u16string> captions);
    ~BoxAnswers();
    BoxAnswers(const BoxAnswers&) = delete;
    BoxAnswers& operator=(const BoxAnswers&) = delete;

    BoxAnswers& answer(std::u16string caption);
    // The same after ticking "Do not show this warning again.".
    BoxAnswers& answer_ticked(std::u16string caption);
    // inside runs in the box's loop with the box's window, before the answer;
    // with an empty caption the answer is left to it.
    BoxAnswers& answer(std::u16string caption, std::function<void(HWND box)> inside);
    // Closes the box from its loop, as its owner going away would.
    BoxAnswers& close();
    // Boxes answered so far, and their texts.
    int answered() const { return static_cast<int>(m_texts.size()); }
    const std::vector<std::u16string>& texts() const { return m_texts; }

private:
    struct Answer {
        std::u16string caption;
        bool tick { false };
        std::function<void(HWND box)> inside;
    };
    static void look(HWND window, UINT, UINT_PTR, DWORD);
    void answer_open_box();

    std::deque<Answer> m_answers;
    std::vector<std::u16string> m_texts;
    HWND m_window { nullptr };
    bool m_was_manual { false };
};

}
