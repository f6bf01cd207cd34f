// The program skins painted by the engine: forms built as the program builds
// them show the drawn pictures (read from inside the skin archive, with their
// alpha pictures) in the colours of each look, at 1x and from the 2x set.
#include "assets/tests/PixelNear.h"
#include "skin/AutoControls.h"
#include "skin/ControlButton.h"
#include "skin/ControlCheckBox.h"
#include "skin/ControlEdit.h"
#include "skin/ControlFrame.h"
#include "skin/ControlMenuMain.h"
#include "skin/ControlPanel.h"
#include "skin/ControlPicture.h"
#include "skin/ControlProgress.h"
#include "skin/Form.h"
#include "skin/PlatformQueries.h"
#include "skin/Properties.h"

#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace skinner;

namespace {

// The colours of the two looks, as tools/picture-gen draws them.
struct Look {
    // Names the skin folder and file that load() copies, and also appears in the test case name
    // and the kept picture's file name.
    const char* skin;
    std::uint32_t accent;   // primary buttons, the accent card
    std::uint32_t surface;  // cards, the dialog, the slider thumb's middle
    std::uint32_t sunk;     // grooves
};
// In both looks, surface and sunk differ by more than near()'s default tolerance of 3 in every
// channel. The closest pair is the dark look's red, 0x2A against 0x1E, a difference of 12, so a
// groove cannot pass for a card.
const Look kLight { "default", 0x2176EB, 0xFFFFFF, 0xECEFF3 };
const Look kDark { "alternative", 0xFF8A3D, 0x2A2F3A, 0x1E222A };

using assets_test::near;

// One run of the suite. The scale enlarges the screen and the probe positions together, so a test
// states its coordinates once, in 1x units.
struct Case {
    Look look;
    int scale;
};

// UiTest is already a fixture, so the parameter comes from WithParamInterface, which has no Test
// base of its own, rather than from TestWithParam, which would bring in a second one.
class ProgramForms : public testkit::UiTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        // The base set-up runs first and its tear-down last, so the changes to the screen lie
        // between the two.
        testkit::UiTest::SetUp();
        register_standard_auto_controls();
        const int s = GetParam().scale;
        host::profile().kind = host::DeviceKind::PocketPC;
        // Profile and frame buffer must agree: 240 x 320 at scale 1, 480 x 640 at scale 2. The
        // skin is later loaded for this size, which is how a case ends up with the 2x pictures.
        host::profile().screen_width = 240 * s;
        host::profile().screen_height = 320 * s;
        host::Screen::instance().resize(240 * s, 320 * s);
        // Comes after the size changes, so that answers remembered for the previous case's screen
        // are not used for this one.
        forget_static_capabilities();
    }
    void TearDown() override
    {
        // Goes back to the 1x size, so that a 2x case does not leave its large screen to the tests
        // that run after it.
        host::Screen::instance().resize(240, 320);
        host::profile().screen_width = 240;
        host::profile().screen_height = 320;
        testkit::UiTest::TearDown();
    }

    // Installs the skin and the English texts in the device folder, then loads both from there. No
    // loose picture is copied along, so what the forms paint has to come out of the .skin file.
    // The caller owns the result and must keep it alive longer than any Form built on it.
    std::unique_ptr<Properties> load(const std::string& name)
    {
        const std::u16string device_path = u"\\skins\\" + platform::from_host_utf8(name) + u".skin";
        const std::filesystem::path to = platform::host_path(device_path);
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(std::string(SV_SKINS_DIR) + "/" + name + "/" + name + ".skin", to,
                                   std::filesystem::copy_options::overwrite_existing);
        const std::u16string language = u"\\English.lng";
        platform::write_file_atomically(language, testkit::read_host_file(std::string(SV_LANG_DIR) + "/English.lng"));
        auto properties = std::make_unique<Properties>();
        properties->load(device_path, language, get_screen_size());
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        // The object is returned even when it is not valid, and the test goes on with the failure
        // recorded.
        EXPECT_TRUE(properties->is_valid()) << name;
        return properties;
    }

    // The frame buffer at a point of the form (in 1x units of the skin).
    std::uint32_t at(const Form& form, int x, int y) const
    {
        // The window position is already in device pixels, so just the offset is scaled. With the
        // window at (0, 52) and scale 2, the point (72, 118) is read at (144, 288).
        const int s = GetParam().scale;
        const Point w = form.window_position();
        return host::Screen::instance().pixel(w.x + x * s, w.y + y * s);
    }

    // Keeps a picture of the screen to look at when SV_KEEP_PNG_DIR names a folder.
    void keep(const std::string& what) const
    {
        // Without the variable nothing is written. With it, the dark look's report form at 2x
        // becomes alternative_FormReport_x2.png, so the cases do not overwrite each other's
        // pictures.
        if (const char* dir = std::getenv("SV_KEEP_PNG_DIR"))
            testkit::capture_screen_png(std::string(dir) + "/" + GetParam().look.skin + "_" + what + "_x"
                                        + std::to_string(GetParam().scale) + ".png");
    }
};

TEST_P(ProgramForms, ReportDialogIsACardWithAnAccentButton)
{
    const Look& look = GetParam().look;
    // The order of the locals matters in these tests: Form keeps company with a raw pointer to the
    // properties and the controls with one to the form, and C++ destroys them in reverse, controls
    // first and properties last.
    auto properties = load(look.skin);
    Form form(nullptr, properties.get(), u"FormReport", nullptr);
    ControlMenuMain menu(&form, u"MenuMain", Control::NORMAL);
    ControlButton ok(&form, u"btnOk");
    ControlFrame report(&form, u"frmReport");
    report.set_text(u"The ringtone could not be made.");
    // Texts and values are set before the form becomes active, and the pump then handles the
    // pending messages, painting among them. Pixels are read after that, since before it the frame
    // buffer may not show the form yet.
    form.set_active(true);
    testkit::pump();
    keep("FormReport");

    // btnOk lies at (67, 100) size (94, 36) in the narrow variant.
    EXPECT_TRUE(near(at(form, 67 + 5, 118), look.accent)) << std::hex << at(form, 72, 118);
    // Column 155 is as far from the right edge (last column 160) as column 72 is from the left
    // one. Row 118 is the middle of the 36 rows from 100, well away from the rounded corners and
    // near the edge, where the caption is not expected.
    EXPECT_TRUE(near(at(form, 67 + 94 - 6, 118), look.accent));
    EXPECT_TRUE(near(at(form, 8, 75), look.surface)) << "the card" << std::hex << at(form, 8, 75);
    // Compared exactly, unlike the probes above: even a faint trace of what lies below the window
    // would fail here.
    EXPECT_EQ(at(form, 0, 1), look.accent) << "the card covers the window to its corner";
}

TEST_P(ProgramForms, MainFormShowsThePanelAndTheSlider)
{
    const Look& look = GetParam().look;
    auto properties = load(look.skin);
    Form form(nullptr, properties.get(), u"FormMain", nullptr);
    ControlMenuMain menu(&form, u"MenuMain", Control::NORMAL);
    ControlPanel file(&form, u"panelFile");
    // The controls of a panel are made on its inner container, not on the main form, because their
    // ids belong to the form kind that the panel shows.
    ControlFrame folder(file.inner_container(), u"frmFolder");
    ControlPanel start(&form, u"panelStart");
    ControlButton start_button(start.inner_container(), u"btnStart");
    ControlPanel finish(&form, u"panelFinish");
    ControlButton finish_button(finish.inner_container(), u"btnFinish");
    ControlPanel save(&form, u"panelSave");
    ControlCheckBox play(save.inner_container(), u"chkPlay");
    ControlButton reedit(save.inner_container(), u"btnReedit");
    ControlButton save_button(save.inner_container(), u"btnSave");
    ControlButton assign(save.inner_container(), u"btnAssign");
    ControlButton exit(save.inner_container(), u"btnExit");
    ControlProgress position(&form, u"pbPosition", Control::NORMAL);
    folder.set_text(u"\\Storage Card\\Music");
    // Three of the four panels are hidden before the form is activated, so the first picture shows
    // panelStart alone.
    file.set_visible(false);
    finish.set_visible(false);
    save.set_visible(false);
    form.set_active(true);
    testkit::pump();
    keep("panelStart");

    // btnStart at (20, 104) size (200, 60); the slider at (8, 238) of the skin's 266 rows, kept
    // against the bottom of the 268 rows of the work area, so at (8, 240); thumb at value 0.
    EXPECT_TRUE(near(at(form, 20 + 5, 134), look.accent)) << std::hex << at(form, 25, 134);
    // The same spots of the thumb, (11, 11) and (11, 4), that the slider_thumb picture test
    // probes. There the middle is white; here it is the look's surface colour, which is white in
    // the light look alone.
    EXPECT_TRUE(near(at(form, 8 + 11, 240 + 11), look.surface)) << "thumb middle";
    EXPECT_TRUE(near(at(form, 8 + 11, 240 + 4), look.accent)) << "thumb rim";

    // Moves the thumb off the left end, so that the groove it covered, now the played part, can be
    // probed at column 48.
    position.set_value(0.5);
    start.set_visible(false);
    save.set_visible(true);
    play.set_checked(true);
    testkit::pump();
    keep("panelSave");
    // The played part of the slider's groove is the accent; chkPlay's plate too.
    EXPECT_TRUE(near(at(form, 8 + 40, 240 + 11), look.accent)) << std::hex << at(form, 48, 251);
    EXPECT_TRUE(near(at(form, 12 + 10, 38 + 20), look.accent)) << "the plate left of the stop glyph";
    // A literal white instead of look.surface: the glyph is white in both looks, while the dark
    // look's surface is 0x2A2F3A.
    EXPECT_TRUE(near(at(form, 12 + 16, 38 + 20), 0xFFFFFF)) << "the stop glyph";
}

TEST_P(ProgramForms, ConversionFormShowsTheProgress)
{
    const Look& look = GetParam().look;
    auto properties = load(look.skin);
    Form form(nullptr, properties.get(), u"FormConverting", nullptr);
    ControlMenuMain menu(&form, u"MenuMain", Control::NORMAL);
    ControlButton cancel(&form, u"btnCancel");
    ControlProgress progress(&form, u"pbConverting", Control::NORMAL);
    ControlFrame status(&form, u"frmConverting");
    // The text comes from the language file that load() installed, so the form is painted with a
    // real status line.
    status.set_text(properties->translate(u"Converting2"));
    progress.set_value(0.5);
    form.set_active(true);
    testkit::pump();
    keep("FormConverting");

    // The bar lies at (16, 86) size (196, 12): half filled.
    EXPECT_TRUE(near(at(form, 16 + 40, 92), look.accent)) << std::hex << at(form, 56, 92);
    EXPECT_TRUE(near(at(form, 16 + 150, 92), look.sunk)) << std::hex << at(form, 166, 92);
    EXPECT_TRUE(near(at(form, 59 + 5, 124), look.surface)) << "the secondary button's card";
}

TEST_P(ProgramForms, SaveFormShowsTheNameBox)
{
    const Look& look = GetParam().look;
    auto properties = load(look.skin);
    Form form(nullptr, properties.get(), u"FormSave", nullptr);
    ControlMenuMain menu(&form, u"MenuMain", Control::NORMAL);
    ControlButton ok(&form, u"btnOk");
    ControlButton cancel(&form, u"btnCancel");
    ControlFrame report(&form, u"frmReport");
    ControlEdit name(&form, u"edtName");
    report.set_text(properties->translate(u"Ringtone_will_be_saved") + u" \\Windows\\Rings");
    name.set_text(u"Song_001");
    form.set_active(true);
    testkit::pump();
    keep("FormSave");

    // edtName at (16, 92) size (196, 30); btnOk at (134, 130) size (78, 36).
    EXPECT_TRUE(near(at(form, 16 + 190, 92 + 15), look.surface)) << std::hex << at(form, 206, 107);
    EXPECT_TRUE(near(at(form, 134 + 5, 148), look.accent));
}

// The dialogs skin has the light look only.
using DialogForms = ProgramForms;

// The alias gives the same fixture a second suite name, and with it a parameter list of its own,
// so this test does not run for the dark look.
TEST_P(DialogForms, DialogsSkinPaintsTheAboutAndMessageForms)
{
    // One loaded skin serves both forms. The inner blocks destroy the first form with its controls
    // before the second is built, so the two windows never share the screen.
    auto properties = load("dialogs");
    {
        Form form(nullptr, properties.get(), u"About", nullptr);
        ControlFrame product(&form, u"frmProduct");
        ControlPicture logo(&form, u"frmLOGO");
        ControlButton logo_link(&form, u"btnLOGO");
        ControlButton maker(&form, u"btnZORV");
        // Nothing in this test builds btnOk, so finding it shows that the form made it from the
        // skin, with the help of the automatic controls registered in SetUp. The btnYes and btnNo
        // lookups below work the same way.
        ASSERT_NE(form.find_control(u"btnOk"), nullptr) << "the skin makes OK itself";
        ControlMenuMain menu(&form, u"MenuMain", Control::NORMAL);
        product.set_text(u"ZORV Sarvello v1.15");
        form.set_active(true);
        testkit::pump();
        keep("About");
        // The program logo (auto picture at (96, 40), 48 x 48), the caption bar, OK at (12, 226).
        EXPECT_TRUE(near(at(form, 96 + 4, 40 + 24), kLight.accent)) << std::hex << at(form, 100, 64);
        EXPECT_TRUE(near(at(form, 120, 5), kLight.accent)) << "caption bar";
        EXPECT_TRUE(near(at(form, 12 + 5, 243), kLight.accent));
        EXPECT_TRUE(near(at(form, 12 + 5, 204), kLight.surface)) << "the maker's link button";
    }
    {
        Form form(nullptr, properties.get(), u"FormMessage", nullptr);
        ControlMenuMain menu(&form, u"MenuMain", Control::NORMAL);
        ControlButton caption(&form, u"btnCaption");
        ControlFrame text(&form, u"frmText");
        ASSERT_NE(form.find_control(u"btnYes"), nullptr) << "the skin makes the answers itself";
        ASSERT_NE(form.find_control(u"btnNo"), nullptr);
        caption.set_text(u"Sarvello");
        text.set_text(u"Replace the ringtone?");
        form.set_active(true);
        testkit::pump();
        keep("FormMessage");
        // btnCaption at (12, 10) size (204, 28); btnYes at (118, 110), btnNo at (16, 110), both 94 x 36.
        EXPECT_TRUE(near(at(form, 12 + 3, 24), kLight.accent));
        EXPECT_TRUE(near(at(form, 118 + 5, 128), kLight.accent));
        // Yes is the primary answer and has the accent, No the secondary one on the card colour.
        // Checking both catches a swap of the two button styles.
        EXPECT_TRUE(near(at(form, 16 + 5, 128), kLight.surface));
    }
}

// googletest accepts letters, digits and underscores in these names and wants them unique within a
// suite. Skin and scale together give that, as in alternative_x2.
std::string case_name(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.look.skin) + "_x" + std::to_string(info.param.scale);
}

INSTANTIATE_TEST_SUITE_P(Looks, ProgramForms,
                         ::testing::Values(Case { kLight, 1 }, Case { kLight, 2 }, Case { kDark, 1 }, Case { kDark, 2 }),
                         case_name);
// The test compares with kLight directly, so the look in these cases serves the test name and the
// kept picture's name; the scale is what changes the run.
INSTANTIATE_TEST_SUITE_P(Looks, DialogForms,
                         ::testing::Values(Case { kLight, 1 }, Case { kLight, 2 }),
                         case_name);

}
