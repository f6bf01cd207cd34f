// Answers the message boxes of a test by script: each box that comes up takes
// the next scripted answer, given by a tap on that button. A box with no
// answer left fails the test and is answered with its default button; so does
// every box of a test without a script.
#pragma once

#include "platform/core/windef.h"

#include <deque>
#include <string>
#include <vector>

namespace testkit {

class MessageBoxScript {
public:
    struct Shown {
        std::u16string caption;
        std::u16string text;
        UINT type { 0 };
    };

    MessageBoxScript();
    // Fails the test when scripted answers were left unused.
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    // The next box is answered with this button; with text_part, the box's text must contain it.
    MessageBoxScript& answer(int button, std::u16string text_part = {});
    const std::vector<Shown>& shown() const { return m_shown; }

private:
    struct Answer {
        int button { 0 };
        std::u16string text_part;
    };

    std::deque<Answer> m_answers;
    std::vector<Shown> m_shown;
};

// What the test main installs: every box fails the test and takes its default button.
void install_default_message_box_answer();

}
