// Every form of the ringtone maker on a 240 x 320 Pocket PC, as the frame
// buffer holds it, compared pixel for pixel with a reviewed golden picture in
// ringtone/tests/golden/. After a reviewed change of a skin or of drawing:
//   SV_UPDATE_GOLDEN=1 build/asan/ringtone/ringtone_tests --gtest_filter='Golden*'
// then look at every changed PNG before committing it.
#include "ringtone/FormAbout.h"
#include "ringtone/FormConverting.h"
#include "ringtone/FormMessage.h"
#include "ringtone/FormReport.h"
#include "ringtone/FormSave.h"
#include "ringtone/tests/AppTestSupport.h"
#include "ringtone/tests/RingtoneFiles.h"

#include "platform/host/Screen.h"
#include "platform/testkit/Golden.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/StepScript.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

std::string golden_path(const std::string& name) { return std::string(SV_RINGTONE_TESTS_DIR) + "/golden/" + name + ".png"; }

// The frame buffer against the golden picture; with SV_UPDATE_GOLDEN the picture is written instead.
void expect_screen_matches(const std::string& name)
{
    testkit::pump();
    EXPECT_TRUE(testkit::screen_matches_golden(golden_path(name)));
    if (testkit::updating_golden())
        GTEST_SKIP() << "golden picture written: " << golden_path(name);
}

class Golden : public rtest::MainFormTest {
protected:
    void SetUp() override
    {
        rtest::MainFormTest::SetUp();
        ASSERT_EQ(host::Screen::instance().width(), 240);
        ASSERT_EQ(host::Screen::instance().height(), 320);
        // A folder of songs (only their names are shown), listed on the file panel.
        for (const char* name : { "Bells.wav", "Morning.mp3", "Rain.ogg", "Wind.mpc" })
            rtest::write_text(u"\\My Documents\\Songs\\" + platform_name(name), "");
        rtest::write_text(u"\\My Documents\\Songs\\notes.txt", "");
        m_form->open_folder(u"\\My Documents\\Songs");
    }

    static std::u16string platform_name(const char* name) { return std::u16string(name, name + std::char_traits<char>::length(name)); }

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

TEST_F(Golden, MainFormPanels)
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

TEST_F(Golden, SaveForm)
{
    FormSave form(m_form.get(), m_skin.get(), m_skin->translate(u"Ringtone_will_be_saved") + u" \\Windows\\Rings", u"Bells_001");
    expect_dialog_matches("save", form);
}

TEST_F(Golden, ReportForm)
{
    FormReport form(m_form.get(), m_skin.get(), m_skin->translate(u"Can't_make_ringtone"));
    expect_dialog_matches("report", form);
}

TEST_F(Golden, ConvertingForm)
{
    rtest::make_sound(u"\\My Documents\\Songs\\Tone.wav", "-r 44100 -c 2 -b 16", "1 sine 440");
    FormConverting form(m_form.get(), m_skin.get(), u"\\My Documents\\Songs\\Tone.wav", u"\\Windows\\Rings\\Tone_001.mp3", 0,
                        176400);
    expect_dialog_matches("converting", form);
}

TEST_F(Golden, AboutForm)
{
    skinner::Properties dialogs;
    m_form->load_dialogs_skin(dialogs);
    dialogs::FormAbout form(m_form.get(), &dialogs, u"About", u"ZORV Sarvello v1.15");
    expect_dialog_matches("about", form);
}

TEST_F(Golden, MessageForm)
{
    skinner::Properties dialogs;
    m_form->load_dialogs_skin(dialogs);
    FormMessage form(m_form.get(), &dialogs, u"Warning", u"The ringtone could not be made.", u"FormMessage");
    expect_dialog_matches("message", form);
}

}
