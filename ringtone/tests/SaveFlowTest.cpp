#include "ringtone/tests/SaveFlowTest.h"

#include "platform/testkit/ui.h"
#include "ringtone/FormConverting.h"
#include "ringtone/tests/RingtoneTestSupport.h"
#include "skin/PlatformQueries.h"

#include "platform/core/files.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace rtest {

void SaveFlowTest::SetUp()
{
    testkit::UiTest::SetUp();
    install_program();
    // The device folder lives as long as the test process: every test starts without sounds.
    for (const char16_t* folder : { u"\\Windows\\Rings", u"\\My Documents" })
        std::filesystem::remove_all(platform::host_path(folder));
    m_clock = std::make_unique<testkit::TestClock>();
    m_skin = std::make_unique<skinner::Properties>(program_folder() + u"\\skins\\default\\default.skin",
                                                   skinner::get_screen_size());
    ASSERT_TRUE(m_skin->is_valid());
    m_parent = std::make_unique<skinner::Form>(nullptr, m_skin.get(), u"FormReport", nullptr);
}

void SaveFlowTest::TearDown()
{
    FormConverting::set_free_space_query(nullptr);
    m_parent.reset();
    m_skin.reset();
    m_clock.reset();
    testkit::UiTest::TearDown();
}

void SaveFlowTest::finish(FormConverting& form)
{
    // Real time: the worker runs on its own; only the form's timer waits for the test clock.
    while (form.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    testkit::advance(100);
}

}
