// What the program's tests share: a fresh device with the program folder
// installed from the build, word files written by the Python reader, the
// program started by InitInstance and closed again, and helpers to tap its
// buttons and read its state.
#pragma once

#include "platform/core/windef.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/UiTest.h"

#include <functional>
#include <string>
#include <vector>

namespace lexiphon {

class ProgramTest : public testkit::UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program's start (InitInstance); true when the main window is up.
    bool Start();
    // "Exit" from the menu's command, then the windows and state are gone.
    void Stop();

    // The words' sound: 8000 Hz mono, kWordSoundFrames frames (a quarter second).
    static constexpr int kWordSoundFrames = 2000;
    static std::string WordSoundHex();
    // A word file "\My Documents\LXPN\<name>.xwf" of count words; word i is
    // "w<i>_W<i>", pronunciation "p<i>", meaning "meaning <i>", with a short
    // sound for the words in with_sound.
    // With chinese, word i is two Chinese characters (U+4E00 + 2i and the next)
    // in both forms.
    static void PutWordFile(const std::string& name, int count, const std::vector<int>& with_sound = {}, bool chinese = false);
    static void PutFile(const std::u16string& device_path, const std::string& bytes);
    static std::string GetFile(const std::u16string& device_path);
    static std::string HostPath(const std::u16string& device_path);
    // vocab/tests/vocab_files.py with the arguments; its output.
    static std::string Python(const std::string& arguments, const std::string& input = {});

    // A tap at the middle of a window (a button of the control library).
    static void TapWindow(HWND window);
    // The menu command as the menu bar sends it.
    static void Command(unsigned id);
    // A menu command's state in the menu bar's popups: true when enabled.
    static bool CommandEnabled(unsigned id);
    static std::u16string CommandText(unsigned id);
};

// Answers the program's own message boxes in order, from a timer that runs
// while a box waits: "yes" and "ok" take the left button, "no" the right one.
// Fails the test when answers are left over.
class BoxAnswers {
public:
    explicit BoxAnswers(std::vector<std::string> answers, std::function<void(HWND box)> inside = {});
    ~BoxAnswers();
    int shown() const;
    // The texts of the boxes answered, in order.
    std::vector<std::u16string> texts() const;

private:
    HWND m_window { nullptr };
    bool m_wasManual { false };
};

// What the speaker gets, captured to a file of its own while it lives.
class SpeakerCapture {
public:
    SpeakerCapture();
    ~SpeakerCapture();
    // Frames the speaker got (16-bit stereo after the 44-byte header).
    size_t Heard() const;
    // True once the speaker has got at least frames, the clock advancing
    // while it waits (the test's clock must be installed).
    bool HeardAtLeast(size_t frames) const;

private:
    testkit::HostTempFolder m_folder;
    std::string m_file;
};

// The first child of a window of the class.
HWND ChildOfClass(HWND parent, const std::u16string& window_class);

// Every control-library button of a window by its caption.
HWND FindButton(HWND parent, const std::u16string& caption);
bool ButtonIsEnabled(HWND button);

}
