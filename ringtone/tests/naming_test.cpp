// Naming a ringtone: the next free number in the folder, the names that may become a file,
// and the name form as the save flow shows it.
#include "ringtone/FormConverting.h"
#include "ringtone/FormReport.h"
#include "ringtone/FormSave.h"
#include "ringtone/MakeRingtone.h"
#include "ringtone/RingtoneName.h"
#include "ringtone/tests/ModalSteps.h"
#include "ringtone/tests/RingtoneFiles.h"
#include "ringtone/tests/SaveFlowTest.h"
#include "skin/ControlEdit.h"
#include "skin/ControlFrame.h"

#include "base/FileSystem.h"
#include "base/Paths.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/StepScript.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using rtest::ModalSteps;

TEST(RingtoneName, NextNumberAfterTheLargestInTheFolder)
{
    struct Case {
        const char* what;
        std::vector<std::u16string> files;
        std::u16string expected;
    };
    const Case cases[] = {
        { "an empty folder", {}, u"Song_001.mp3" },
        { "the largest number wins", { u"Song_001.mp3", u"Song_007.mp3", u"Song_x.mp3" }, u"Song_008.mp3" },
        { "three digits, no leading zero", { u"Song_099.mp3" }, u"Song_100.mp3" },
        { "more than three digits", { u"Song_1234.mp3" }, u"Song_1235.mp3" },
        { "a negative tail never raises it", { u"Song_-5.mp3" }, u"Song_001.mp3" },
        { "other extensions count too", { u"Song_020.wav" }, u"Song_021.mp3" },
        { "the case of the prefix does not matter", { u"SONG_041.mp3" }, u"Song_042.mp3" },
        { "the largest int does not wrap", { u"Song_2147483647.mp3" }, u"Song_2147483648.mp3" },
        { "a number beyond the int range", { u"Song_99999999999.mp3" }, u"Song_2147483648.mp3" },
        { "other prefixes are not looked at", { u"Songs_050.mp3", u"Other_070.mp3" }, u"Song_001.mp3" },
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string folder = u"\\Names" + std::u16string(1, char16_t(u'A' + round++));
        os::create_directories(folder);
        for (const std::u16string& file : c.files)
            rtest::write_text(folder + u"\\" + file, "x");
        EXPECT_EQ(next_ringtone_name(folder + u"\\", u"Song_", u"mp3"), folder + u"/" + c.expected);
    }
}

class NameFormTest : public rtest::SaveFlowTest { };

TEST_F(NameFormTest, ProposesTheNextNameAndShowsTheFolder)
{
    rtest::write_text(u"\\My Documents\\Song.mp3", "x");
    struct Case {
        bool assign;
        const char16_t* prompt_key;
    };
    for (const Case& c : { Case { false, u"Ringtone_will_be_saved" }, Case { true, u"Ringtone_will_be_assigned" } }) {
        ModalSteps steps;
        std::u16string name, prompt;
        int selected = -1;
        bool focused = false;
        steps.on<FormSave>([&](FormSave& form) {
            auto* edit = static_cast<skinner::ControlEdit*>(form.find_control(u"edtName"));
            name = edit->text();
            selected = std::abs(edit->caret() - edit->anchor());
            focused = form.is_focused(edit);
            prompt = static_cast<skinner::ControlFrame*>(form.find_control(u"frmReport"))->text();
            ModalSteps::click(form, u"btnCancel");
        });
        EXPECT_EQ(make_ringtone_file(*m_parent, *m_skin, u"\\My Documents\\Song.mp3", 0, 1000, c.assign), u"");
        EXPECT_EQ(name, u"Song_001");
        EXPECT_EQ(selected, 8);
        EXPECT_TRUE(focused);
        EXPECT_EQ(prompt, m_skin->translate(c.prompt_key) + u" \\Windows\\Rings");
    }
    // The folder was made, and nothing was put in it.
    EXPECT_EQ(rtest::list_folder(rings()), std::vector<std::string> {});
}

TEST_F(NameFormTest, AnErasedNameMakesNothing)
{
    rtest::write_text(u"\\My Documents\\Song.mp3", "x");
    ModalSteps steps;
    steps.on<FormSave>([&](FormSave& form) {
        static_cast<skinner::ControlEdit*>(form.find_control(u"edtName"))->set_text(u"");
        ModalSteps::click(form, u"btnOk");
    });
    EXPECT_EQ(make_ringtone_file(*m_parent, *m_skin, u"\\My Documents\\Song.mp3", 0, 1000, true), u"");
    EXPECT_EQ(rtest::list_folder(rings()), std::vector<std::string> {});
}

// Nothing selected: the name form proposes a bare number, and the conversion, which has
// nothing to read, ends in the report.
TEST_F(NameFormTest, WithoutASourceTheNameFormAndTheReportCome)
{
    ModalSteps steps;
    std::u16string proposed, report;
    steps.on<FormSave>([&](FormSave& form) {
        proposed = form.entered_name();
        ModalSteps::click(form, u"btnOk");
    });
    steps.on<FormConverting>([&](FormConverting& form) { finish(form); });
    steps.on<FormReport>([&](FormReport& form) {
        report = form.message();
        ModalSteps::click(form, u"btnOk");
    });
    EXPECT_EQ(make_ringtone_file(*m_parent, *m_skin, u"", 0, 1000, true), u"");
    EXPECT_EQ(proposed, u"_001");
    EXPECT_EQ(report, m_skin->translate(u"Can't_make_ringtone"));
    EXPECT_EQ(rtest::list_folder(rings()), std::vector<std::string> {});
}

// A source may hold characters no file name may: the proposal leaves them out, so that
// it passes the name check, and numbers on after the files named so.
TEST_F(NameFormTest, TheProposalLeavesOutWhatNoFileNameHolds)
{
    struct Case {
        const char* source; // a host name: the host takes what the device refuses
        std::u16string proposal;
    };
    const Case cases[] = {
        { "a*b.wav", u"ab_005" }, { "what?.mp3", u"what_001" }, { "<x>|\"y\":z.ogg", u"xyz_001" },
        { "tab\tname.wav", u"tabname_001" },
    };
    rtest::write_text(rings() + u"\\ab_004.mp3", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        testkit::write_host_file(platform::host_path(u"\\My Documents") + "/" + c.source, "x");
        ModalSteps steps;
        std::u16string proposed;
        steps.on<FormSave>([&](FormSave& form) {
            proposed = form.entered_name();
            ModalSteps::click(form, u"btnCancel");
        });
        make_ringtone_file(*m_parent, *m_skin, u"\\My Documents\\" + platform::from_host_utf8(c.source), 0, 1000, false);
        EXPECT_EQ(proposed, c.proposal);
        EXPECT_TRUE(os::is_plain_file_name(proposed));
    }
}

// Enter in the name box is OK and Escape is Cancel, as keys reach the form.
TEST_F(NameFormTest, EnterConfirmsAndEscapeCancels)
{
    rtest::write_text(u"\\My Documents\\Song.mp3", "x");
    for (unsigned key : { unsigned(VK_RETURN), unsigned(VK_ESCAPE) }) {
        SCOPED_TRACE(key);
        FormSave form(m_parent.get(), m_skin.get(), u"prompt", u"Song_001");
        testkit::StepScript script;
        bool focused = false;
        // Looks again, in the running loop, until the form has closed; a form left
        // open is closed by hand.
        std::function<void(int)> closed = [&](int tries) {
            if (!form.in_modal_run())
                return;
            if (tries == 0) {
                ADD_FAILURE() << "the key left the form open";
                form.close();
                return;
            }
            script.post([&closed, tries] { closed(tries - 1); });
        };
        script.post([&] {
            focused = form.is_focused(form.find_control(u"edtName"));
            // Left for the running loop to deliver.
            testkit::inject_key_press(key);
            closed(100);
        });
        form.do_modal();
        testkit::pump();
        EXPECT_TRUE(focused);
        EXPECT_EQ(form.entered_name(), key == VK_RETURN ? u"Song_001" : u"");
    }
}
