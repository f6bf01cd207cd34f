/*
 * Sets a callback as the platform's file dialog answerer for the object's lifetime and feeds it
 * from a queue that choose() and cancel() fill in call order.
 */
#include "platform/testkit/FileDialogScript.h"

namespace testkit {

FileDialogScript::FileDialogScript()
{
    // The callback holds this, so it must not outlive the object; the answerer it displaces is
    // kept for the destructor to put back.
    m_previous = platform::set_file_dialog_answerer([this](const platform::FileDialogAsked& asked, std::u16string& path,
                                                        bool& chosen) {
        m_asked.push_back(asked);
        chosen = false;
        if (!m_answers.empty()) {
            chosen = m_answers.front().chosen;
            path = m_answers.front().path;
            m_answers.pop_front();
        }
        return true;
    });
}

FileDialogScript::~FileDialogScript() { platform::set_file_dialog_answerer(std::move(m_previous)); }

FileDialogScript& FileDialogScript::choose(std::u16string device_path)
{
    m_answers.push_back({ true, std::move(device_path) });
    return *this;
}

FileDialogScript& FileDialogScript::cancel()
{
    m_answers.push_back({ false, {} });
    return *this;
}

}
