// Shared by the tests of the ringtone maker's application core: a run of the
// whole program, the main form on the installed skin, and test songs made by
// outside tools.
#pragma once

#include "ringtone/FormMain.h"

#include "skin/Properties.h"
#include "platform/testkit/Eventually.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rtest {

// The main form that runs modally now, or null.
FormMain* running_main_form();

// Runs the program's WinMain with the command line; while its main form runs,
// body gets it, then the form is closed (by "Exit"). The result of WinMain.
int run_program(const std::u16string& command_line, const std::function<void(FormMain&)>& body = {});

// The device path of the settings file and its host path.
std::u16string settings_device_path();
std::string settings_host_path();
// xmllint --xpath of the expression on a host file: the output, or "<error>".
std::string xpath(const std::string& host_file, const std::string& expression);

// The installed program with its default skin loaded and its main form built
// (settings not read); the manual clock, sounds to the virtual device.
class MainFormTest : public testkit::UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<testkit::TestClock> m_clock;
    std::unique_ptr<skinner::Properties> m_skin;
    std::unique_ptr<FormMain> m_form;
};

// A test song ("Tone.wav", "Tone.mp3", "Tone.ogg", "Tone.mpc", "Short.wav")
// copied to the device folder at the given folder; its device path.
std::u16string put_song(const std::string& name, const std::u16string& folder = u"\\My Documents");

using testkit::eventually;
// Moves the clock in small steps, firing timers, until the condition holds.
bool advance_until(const std::function<bool()>& condition, int max_steps = 5000);

}
