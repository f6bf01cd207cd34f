/*
 * Answers message boxes from an observer that the platform calls with the details of a box. The
 * script's observer records the box, takes the front answer and taps its button; the default one,
 * put back by the destructor, reports a failure and taps the default button. Both go through
 * press().
 */
#include "platform/testkit/MessageBoxScript.h"

#include "platform/core/wtext.h"
#include "platform/testkit/ui.h"
#include "platform/user/MessageBox.h"

#include <gtest/gtest.h>

namespace testkit {

namespace {

// A tap in the middle of the button, as a person would answer.
void press(const platform::MessageBoxInfo& info, int button)
{
    RECT r {};
    if (!platform::message_box_button_rect(info.box, button, r)) {
        ADD_FAILURE() << "the box has no button " << button << ": " << platform::to_host_utf8(info.text);
        // ADD_FAILURE records the failure and goes on, so the box still gets a tap; returning here
        // would leave it unanswered.
        button = platform::message_box_default_button(info.type);
        platform::message_box_button_rect(info.box, button, r);
    }
    inject_tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}

void install_default_message_box_answer()
{
    platform::set_message_box_observer([](const platform::MessageBoxInfo& info) {
        ADD_FAILURE() << "unexpected message box [" << platform::to_host_utf8(info.caption) << "] "
                      << platform::to_host_utf8(info.text);
        press(info, platform::message_box_default_button(info.type));
    });
}

MessageBoxScript::MessageBoxScript()
{
    platform::set_message_box_observer([this](const platform::MessageBoxInfo& info) {
        m_shown.push_back({ info.caption, info.text, info.type });
        if (m_answers.empty()) {
            ADD_FAILURE() << "no scripted answer for the box [" << platform::to_host_utf8(info.caption) << "] "
                          << platform::to_host_utf8(info.text);
            press(info, platform::message_box_default_button(info.type));
            return;
        }
        Answer a = m_answers.front();
        // Removed before the tap, so the answer is spent even when its text does not match.
        m_answers.pop_front();
        // An empty text_part accepts any text. A mismatch fails the test, yet the scripted button
        // is still pressed.
        if (!a.text_part.empty() && info.text.find(a.text_part) == std::u16string::npos)
            ADD_FAILURE() << "the box says \"" << platform::to_host_utf8(info.text) << "\", not \""
                          << platform::to_host_utf8(a.text_part) << "\"";
        press(info, a.button);
    });
}

MessageBoxScript::~MessageBoxScript()
{
    // The script's observer holds this, so it is replaced before the members are destroyed.
    install_default_message_box_answer();
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted message box answers were not used";
}

MessageBoxScript& MessageBoxScript::answer(int button, std::u16string text_part)
{
    m_answers.push_back({ button, std::move(text_part) });
    return *this;
}

}
