#include "ringtone/tests/AppTestSupport.h"

#include "ringtone/tests/RingtoneTestSupport.h"

#include "platform/audio/AudioSink.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/entry/winmain.h"
#include "platform/host/Clock.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/StepScript.h"
#include "platform/testkit/ui.h"
#include "platform/user/MessageBox.h"
#include "platform/user/messages.h"
#include "platform/user/windows.h"
#include "skin/AutoControls.h"
#include "skin/PlatformQueries.h"
#include "skin/Properties.h"
#include "platform/testkit/TestClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace rtest {

namespace fs = std::filesystem;

namespace {

// Runs a body once the program's main form runs modally, looking again after
// each message. While a message box waits it does not look (a box is answered
// only once its queue is idle); the box's observer asks for the next look.
class MainFormWatch {
public:
    explicit MainFormWatch(std::function<void(FormMain&)> body)
        : m_body(std::move(body))
    {
        m_previous = platform::set_message_box_observer(nullptr);
        platform::set_message_box_observer([this](const platform::MessageBoxInfo& info) {
            if (m_previous)
                m_previous(info);
            look();
        });
        look();
    }
    ~MainFormWatch() { platform::set_message_box_observer(m_previous); }
    MainFormWatch(const MainFormWatch&) = delete;
    MainFormWatch& operator=(const MainFormWatch&) = delete;

    bool ran() const { return m_ran; }

private:
    void look() { m_script.post([this] { step(); }); }
    void step()
    {
        if (m_ran)
            return;
        if (FormMain* form = running_main_form()) {
            m_ran = true;
            m_body(*form);
            form->on_command(u"Exit");
        } else if (!testkit::find_window(u"MessageBox", nullptr)) {
            look();
        }
    }

    std::function<void(FormMain&)> m_body;
    testkit::StepScript m_script;
    platform::MessageBoxObserver m_previous;
    bool m_ran { false };
};

}

FormMain* running_main_form()
{
    skinner::Form* form = skinner::Form::current_modal_form();
    return form && form->in_modal_run() ? dynamic_cast<FormMain*>(form) : nullptr;
}

int run_program(const std::u16string& command_line, const std::function<void(FormMain&)>& body)
{
    MainFormWatch watch([&](FormMain& form) {
        if (body)
            body(form);
    });
    std::u16string line = command_line;
    static char instance_tag;
    return WinMain(reinterpret_cast<HINSTANCE>(&instance_tag), nullptr, line.data(), 1);
}

std::u16string settings_device_path() { return program_folder() + u"\\Settings.xml"; }

std::string settings_host_path() { return platform::host_path(settings_device_path()); }

std::string xpath(const std::string& host_file, const std::string& expression)
{
    std::string command = "xmllint --xpath '" + expression + "' '" + host_file + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "<error>";
    std::string out;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    if (pclose(pipe) != 0)
        return "<error>";
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

void MainFormTest::SetUp()
{
    testkit::UiTest::SetUp();
    m_clock = std::make_unique<testkit::TestClock>();
    platform::set_audio_sink(platform::AudioSinkKind::Virtual);
    skinner::register_standard_auto_controls();
    install_program();
    skinner::Point screen = skinner::get_screen_size();
    m_skin = std::make_unique<skinner::Properties>(u"%app_path%/skins/default/default.skin", screen);
    ASSERT_TRUE(m_skin->is_valid());
    m_skin->load_language(FormMain::kDefaultLanguage);
    m_form = std::make_unique<FormMain>(m_skin.get());
}

void MainFormTest::TearDown()
{
    m_form.reset();
    m_skin.reset();
    platform::reset_audio_sink();
    m_clock.reset();
    testkit::UiTest::TearDown();
}

std::u16string put_song(const std::string& name, const std::u16string& folder)
{
    // Made once a process, beside its device folder, so that they show in no listing.
    const std::string made = host::device_root() + ".songs";
    if (!fs::exists(made + "/.done")) {
        std::string command = std::string("'") + SV_RINGTONE_TESTS_DIR + "/fixtures/make_audio.sh' '" + made + "' >'"
            + made + ".log' 2>&1";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << "making the test songs failed; see " << made << ".log";
        else
            std::fclose(std::fopen((made + "/.done").c_str(), "w"));
    }
    std::u16string device_path = folder + u"\\" + platform::from_host_utf8(name);
    fs::path to = platform::host_path(device_path);
    fs::create_directories(to.parent_path());
    fs::copy_file(made + "/" + name, to, fs::copy_options::overwrite_existing);
    return device_path;
}

bool advance_until(const std::function<bool()>& condition, int max_steps)
{
    // Each step (the form's timers run in it) once the threads that wait on the clock all wait.
    for (int i = 0; i < max_steps; ++i) {
        if (condition())
            return true;
        if (!testkit::wait_until_waiting())
            return false;
        testkit::advance(20);
    }
    return condition();
}

}
