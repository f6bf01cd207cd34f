// Answers the open and save dialogs of a test by script, instead of the
// chooser: each dialog takes the next answer, a device path or Cancel; a
// dialog without an answer left is cancelled. asked() tells what each dialog
// asked for.
#pragma once

#include "platform/user/controls/commdlg.h"

#include <deque>
#include <string>
#include <vector>

namespace testkit {

class FileDialogScript {
public:
    FileDialogScript();
    ~FileDialogScript();

    FileDialogScript(const FileDialogScript&) = delete;
    FileDialogScript& operator=(const FileDialogScript&) = delete;

    FileDialogScript& choose(std::u16string device_path);
    FileDialogScript& cancel();
    const std::vector<platform::FileDialogAsked>& asked() const { return m_asked; }
    size_t unused() const { return m_answers.size(); }

private:
    struct Answer {
        bool chosen { false };
        std::u16string path;
    };
    std::deque<Answer> m_answers;
    std::vector<platform::FileDialogAsked> m_asked;
    platform::FileDialogAnswerer m_previous;
};

}
