// Every form of the ringtone maker on a Pocket PC in each layout of the skins
// (portrait 240 x 320, landscape 320 x 240, square 240 x 240) and in each
// shipped language, as the frame buffer holds it, compared pixel for pixel with
// a reviewed golden picture in ringtone/tests/golden/<language>-<screen>/.
// After a reviewed change of a skin, a language file or of drawing, write them
// anew, each in a process of its own as the tests run:
//   SV_UPDATE_GOLDEN=1 ctest --test-dir build/asan -R 'Golden\.'
// then look at every changed PNG before committing it.
#include "ringtone/FormAbout.h"
#include "ringtone/FormConverting.h"
#include "ringtone/FormMessage.h"
#include "ringtone/FormReport.h"
#include "ringtone/FormSave.h"
#include "ringtone/tests/AppTestSupport.h"
#include "ringtone/tests/RingtoneFiles.h"
#include "ringtone/tests/RingtoneTestSupport.h"

#include "platform/host/Screen.h"
#include "platform/testkit/Golden.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/StepScript.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

struct Look {
    const char* language;
    int width, height;
};

std::string set_name(const Look& look)
{
    return std::string(look.language) + "-" + std::to_string(look.width) + "x" + std::to_string(look.height);
}

// The frame buffer against the golden picture; with SV_UPDATE_GOLDEN the picture is written instead.
void expect_screen_matches(const Look& look, const std::string& name)
{
    testkit::pump();
    const std::string golden = std::string(SV_RINGTONE_TESTS_DIR) + "/golden/" + set_name(look) + "/" + name + ".png";
    if (testkit::updating_golden())
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    EXPECT_TRUE(testkit::screen_matches_golden(golden));
    if (testkit::updating_golden())
        GTEST_SKIP() << "golden picture written: " << golden;
}

class Golden : public rtest::MainFormTest, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override
    {
        rtest::use_device(host::DeviceKind::PocketPC, GetParam().width, GetParam().height);
        rtest::MainFormTest::SetUp();
        // As a start with the language stored in the settings: the main form loads it.
        m_form->set_language_path(u"%app_path%/" + platform_name(GetParam().language) + u".lng");
        m_form->load_language();
        ASSERT_EQ(m_skin->language_file(), m_form->language_path());
        // A folder of songs (only their names are shown), listed on the file panel.
        for (const char* name : { "Bells.wav", "Morning.mp3", "Rain.ogg", "Wind.mpc" })
            rtest::write_text(u"\\My Documents\\Songs\\" + platform_name(name), "");
        rtest::write_text(u"\\My Documents\\Songs\\notes.txt", "");
        m_form->open_folder(u"\\My Documents\\Songs");
    }

    void TearDown() override
    {
        rtest::MainFormTest::TearDown();
        rtest::use_device(host::DeviceKind::PocketPC, 240, 320);
    }

    static std::u16string platform_name(const char* name) { return std::u16string(name, name + std::char_traits<char>::length(name)); }

    void expect_screen_matches(const std::string& name) { ::expect_screen_matches(GetParam(), name); }

    // The dialog made over the main form, shown by its modal run and compared there.
    void expect_dialog_matches(const std::string& name, skinner::Form& dialog)
    {
        testkit::StepScript script;
        script.post([&] {
            expect_screen_matches(name);
            dialog.close();
        });
        dialog.do_modal();
    }
};

TEST_P(Golden, MainFormPanels)
{
    struct Case {
        const char* name;
        std::function<skinner::ControlPanel&(FormMain&)> panel;
    };
    const Case cases[] = {
        { "main-file", [](FormMain& f) -> skinner::ControlPanel& { return f.panel_file(); } },
        { "main-start", [](FormMain& f) -> skinner::ControlPanel& { return f.panel_start(); } },
        { "main-finish", [](FormMain& f) -> skinner::ControlPanel& { return f.panel_finish(); } },
        { "main-save", [](FormMain& f) -> skinner::ControlPanel& { return f.panel_save(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_form->show_panel(c.panel(*m_form));
        expect_screen_matches(c.name);
    }
}

TEST_P(Golden, SaveForm)
{
    FormSave form(m_form.get(), m_skin.get(), m_skin->translate(u"Ringtone_will_be_assigned") + u" \\Windows\\Rings", u"Bells_001");
    expect_dialog_matches("save", form);
}

TEST_P(Golden, ReportForm)
{
    FormReport form(m_form.get(), m_skin.get(), m_skin->translate(u"Can't_make_ringtone"));
    expect_dialog_matches("report", form);
}

TEST_P(Golden, ConvertingForm)
{
    rtest::make_sound(u"\\My Documents\\Songs\\Tone.wav", "-r 44100 -c 2 -b 16", "1 sine 440");
    FormConverting form(m_form.get(), m_skin.get(), u"\\My Documents\\Songs\\Tone.wav", u"\\Windows\\Rings\\Tone_001.mp3", 0,
                        176400);
    expect_dialog_matches("converting", form);
}

TEST_P(Golden, AboutForm)
{
    skinner::Properties dialogs;
    m_form->load_dialogs_skin(dialogs);
    dialogs::FormAbout form(m_form.get(), &dialogs, u"About", u"ZORV Sarvello v1.15");
    expect_dialog_matches("about", form);
}

TEST_P(Golden, MessageForm)
{
    skinner::Properties dialogs;
    m_form->load_dialogs_skin(dialogs);
    FormMessage form(m_form.get(), &dialogs, dialogs.translate(u"Warning"), dialogs.translate(u"Can't_assign_ringtone"),
                     u"FormMessage");
    expect_dialog_matches("message", form);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Golden,
                         ::testing::Values(Look { "English", 240, 320 }, Look { "English", 320, 240 },
                                           Look { "English", 240, 240 }, Look { "Deutsch", 240, 320 },
                                           Look { "Deutsch", 320, 240 }, Look { "Deutsch", 240, 240 }),
                         [](const auto& info) {
                             std::string name = set_name(info.param);
                             name[name.find('-')] = '_';
                             return name;
                         });

}
