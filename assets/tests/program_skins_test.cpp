// The program skins as the engine loads them: each passes the program's
// version test on every screen it is drawn for (the refused copy fails it),
// every form kind and control id the program binds is there in the variant
// chosen for that screen, and the controls lie inside their forms.
#include "skin/Properties.h"
#include "skin/PropertiesImpl.h"
#include "skin/PlatformQueries.h"

#include "base/StringTranslator.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/testkit/HostFiles.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using skinner::Point;
using skinner::Properties;

namespace {

// The name the skins must carry to pass check_version(). The refused copy fails with it but passes
// with an empty name.
const std::u16string kVersion = u"Sarvello_1.00";

// Copies a built skin into the device folder; its device path.
std::u16string install(const std::string& name)
{
    const std::u16string device_path = u"\\skins\\" + platform::from_host_utf8(name) + u".skin";
    const std::filesystem::path to = platform::host_path(device_path);
    // The skins folder may not exist yet on the host side, and copy_file does not create the
    // folders of its target.
    std::filesystem::create_directories(to.parent_path());
    // Several tests install the same skin again, and without overwrite_existing the second copy
    // would throw because the file is there.
    std::filesystem::copy_file(std::string(SV_SKINS_DIR) + "/" + name + "/" + name + ".skin", to,
                               std::filesystem::copy_options::overwrite_existing);
    // The device path is returned, not the host path, because Properties opens the skin through
    // the platform's file layer.
    return device_path;
}

// Profile and frame buffer get the same size first, and remembered capabilities are dropped last,
// so that the next Properties is loaded for this device and not for the previous one.
void use_device(host::DeviceKind kind, Point screen)
{
    host::profile().kind = kind;
    host::profile().screen_width = screen.x;
    host::profile().screen_height = screen.y;
    host::Screen::instance().resize(screen.x, screen.y);
    skinner::forget_static_capabilities();
}

// One device to run on, with the results expected there. Inside this namespace plain Screen means
// this struct, which is why the frame buffer is written host::Screen.
struct Screen {
    host::DeviceKind kind;
    Point size;
    // The scale the skin should report for this screen: 1 for the 240 and 320 pixel sizes, 2 for
    // their doubled versions.
    int scale;
    // Multiplied by scale before comparing: { 240, 266 } on a 480 x 640 screen means a form of 480
    // x 532 pixels.
    Point main_form;  // the size of the main forms' variant at scale 1
};

constexpr auto kPocketPC = host::DeviceKind::PocketPC;
constexpr auto kSmartphone = host::DeviceKind::Smartphone;

// Six screen sizes for each of the two device kinds. The expected scale and form size depend on
// the screen size alone, so the Smartphone rows repeat the PocketPC numbers.
const Screen kScreens[] = {
    { kPocketPC, { 240, 320 }, 1, { 240, 266 } }, { kPocketPC, { 320, 240 }, 1, { 320, 188 } }, { kPocketPC, { 240, 240 }, 1, { 240, 186 } },
    { kPocketPC, { 480, 640 }, 2, { 240, 266 } }, { kPocketPC, { 640, 480 }, 2, { 320, 188 } }, { kPocketPC, { 480, 480 }, 2, { 240, 186 } },
    { kSmartphone, { 240, 320 }, 1, { 240, 266 } },  { kSmartphone, { 320, 240 }, 1, { 320, 188 } },  { kSmartphone, { 240, 240 }, 1, { 240, 186 } },
    { kSmartphone, { 480, 640 }, 2, { 240, 266 } },  { kSmartphone, { 640, 480 }, 2, { 320, 188 } },  { kSmartphone, { 480, 480 }, 2, { 240, 186 } },
};

// A form kind and the control ids the program makes on it. A panel's controls
// live in the form kind its "FormTemplate" names.
struct FormKind {
    const char16_t* kind;
    std::vector<const char16_t*> controls;
    // When true, the form's size must equal main_form times the scale exactly. When false, it is
    // enough that the form fits into the work area.
    bool fills_screen;
};

struct Panel {
    // The panel's own id on FormMain. Its controls are not looked up there but in the form kind
    // its record names, so the two lookups use different kinds.
    const char16_t* id;
    std::vector<const char16_t*> controls;
};

// The panels are listed here as controls of FormMain, which checks their place on the form; their
// contents are checked separately through kPanels. pbPosition lies on the form itself and belongs
// to no panel.
const std::vector<FormKind> kMainForms = {
    { u"FormMain", { u"MenuMain", u"panelFile", u"panelStart", u"panelFinish", u"panelSave", u"pbPosition" }, true },
    { u"FormSave", { u"MenuMain", u"btnOk", u"btnCancel", u"frmReport", u"edtName" }, false },
    { u"FormReport", { u"MenuMain", u"btnOk", u"frmReport" }, false },
    { u"FormConverting", { u"MenuMain", u"btnCancel", u"pbConverting", u"frmConverting" }, false },
};

const std::vector<Panel> kPanels = {
    { u"panelFile", { u"frmFolder", u"lstFiles" } },
    { u"panelStart", { u"btnStart" } },
    { u"panelFinish", { u"btnFinish" } },
    { u"panelSave", { u"chkPlay", u"btnReedit", u"btnSave", u"btnAssign", u"btnExit" } },
};

// btnOk, btnYes and btnNo are in the lists although the skin makes them itself: the program still
// needs to find them by id.
const std::vector<FormKind> kDialogForms = {
    { u"About", { u"frmProduct", u"frmLOGO", u"btnLOGO", u"btnZORV", u"btnOk", u"MenuMain" }, true },
    { u"FormMessage", { u"MenuMain", u"btnCaption", u"frmText", u"btnYes", u"btnNo" }, false },
};

// A function with the same name as the host namespace. Both can be used side by side, because name
// lookup before :: ignores functions.
std::string host(const std::u16string& s) { return platform::to_host_utf8(s); }

class ProgramSkins : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override { use_device(GetParam().kind, GetParam().size); }
    // Returns to the 240 x 320 PocketPC, so that the last screen tried does not affect tests that
    // run later in the same process.
    void TearDown() override { use_device(kPocketPC, { 240, 320 }); }

    // The controls of one form record lie inside its size; returns the record.
    uint32_t check_form(skinner::PropertiesImpl& skin, const std::u16string& kind,
                        const std::vector<const char16_t*>& controls, Point& size)
    {
        // A record number of 0 means that no variant of the form suits the current screen. The
        // variant log is added to the message to show what was tried, and size is left as the
        // caller passed it.
        const uint32_t form = skin.select_variant(kind);
        EXPECT_NE(form, 0u) << host(kind) << ": no variant for this screen\n" << host(skin.variant_log());
        if (!form)
            return 0;
        size = {};
        EXPECT_TRUE(skin.read_point(form, u"Size", size)) << host(kind);
        // The form is measured against the work area rather than the whole screen, so a form that
        // would reach under the system's bars fails.
        const Point area = skin.work_area();
        EXPECT_LE(size.x, area.x) << host(kind);
        EXPECT_LE(size.y, area.y) << host(kind);
        for (const char16_t* id : controls) {
            // A missing control is reported and skipped, and the loop goes on, so one run names
            // all the ids that a form lacks.
            const uint32_t record = skin.find_control(kind, id);
            EXPECT_NE(record, 0u) << host(kind) << " lacks " << host(id);
            if (!record)
                continue;
            Point position, extent;
            EXPECT_TRUE(skin.read_point(record, u"Position", position)) << host(id);
            // Position is required but Size is not, so this result is not checked. For a control
            // without a Size, extent keeps its initial value and the limits below then rest on the
            // position.
            skin.read_point(record, u"Size", extent);
            EXPECT_GE(position.x, 0) << host(kind) << "." << host(id);
            EXPECT_GE(position.y, 0) << host(kind) << "." << host(id);
            // Touching the edge is allowed: in a form 240 wide, a control at 216 may be 24 wide
            // (216 + 24 = 240) but not 25.
            EXPECT_LE(position.x + extent.x, size.x) << host(kind) << "." << host(id) << " leaves the form";
            EXPECT_LE(position.y + extent.y, size.y) << host(kind) << "." << host(id) << " leaves the form";
        }
        return form;
    }
};

TEST_P(ProgramSkins, MainSkinsPassTheVersionTestAndHoldEveryControl)
{
    const Screen& screen = GetParam();
    for (const char* name : { "default", "alternative" }) {
        SCOPED_TRACE(name);
        Properties properties(install(name), screen.size);
        // Fatal, because the code below goes on to use impl(), which needs a loaded skin. It ends
        // the whole test, so a broken first skin also keeps the second from being tried.
        ASSERT_TRUE(properties.is_valid());
        EXPECT_TRUE(properties.check_version(kVersion, screen.size));
        EXPECT_EQ(properties.scale(), screen.scale);
        skinner::PropertiesImpl& skin = properties.impl();

        for (const FormKind& form : kMainForms) {
            Point size;
            check_form(skin, form.kind, form.controls, size);
            if (form.fills_screen) {
                EXPECT_EQ(size, Point(screen.main_form.x * screen.scale, screen.main_form.y * screen.scale));
            }
        }
        for (const Panel& panel : kPanels) {
            SCOPED_TRACE(host(panel.id));
            const uint32_t record = skin.find_control(u"FormMain", panel.id);
            ASSERT_NE(record, 0u);
            std::u16string kind;
            // The panel's record holds the name of the form kind it shows. Following that name,
            // instead of writing it here, also checks that the link leads to an existing form.
            ASSERT_TRUE(skin.read_string(record, u"FormTemplate", kind));
            Point panel_size, form_size;
            skin.read_point(record, u"Size", panel_size);
            // Runs the same checks on the panel's form and hands back that form's size through
            // form_size, for the comparison with the panel's own Size.
            check_form(skin, kind, panel.controls, form_size);
            // The panel shows its form at the size that form is laid out for.
            EXPECT_EQ(form_size, panel_size) << host(kind);
        }
    }
}

TEST_P(ProgramSkins, RefusedCopyLoadsButFailsTheVersionTest)
{
    Properties properties(install("alternative_old"), GetParam().size);
    EXPECT_TRUE(properties.is_valid());
    EXPECT_FALSE(properties.check_version(kVersion, GetParam().size));
    // With an empty name the same skin and screen size pass, so the refusal above comes from the
    // version name and not from a missing screen size.
    EXPECT_TRUE(properties.check_version(u"", GetParam().size)) << "only the name differs";
}

TEST_P(ProgramSkins, DialogsSkinHoldsTheAboutAndMessageForms)
{
    const Screen& screen = GetParam();
    Properties properties(install("dialogs"), screen.size);
    ASSERT_TRUE(properties.is_valid());
    EXPECT_TRUE(properties.check_version(kVersion, screen.size));
    for (const FormKind& form : kDialogForms) {
        Point size;
        check_form(properties.impl(), form.kind, form.controls, size);
        if (form.fills_screen) {
            EXPECT_EQ(size, Point(screen.main_form.x * screen.scale, screen.main_form.y * screen.scale));
        }
    }
}

TEST_P(ProgramSkins, FileListCarriesTheGridAndIconProperties)
{
    const int s = GetParam().scale;
    for (const char* name : { "default", "alternative" }) {
        SCOPED_TRACE(name);
        Properties properties(install(name), GetParam().size);
        skinner::PropertiesImpl& skin = properties.impl();
        // The list is looked up directly in the form kind PanelFile, without the detour through
        // the panel's FormTemplate.
        const uint32_t list = skin.find_control(u"PanelFile", u"lstFiles");
        ASSERT_NE(list, 0u);
        int32_t value = 0;
        for (const char16_t* property : { u"ItemHeight", u"IconWidth", u"IndentWidth", u"ScrollWidth" }) {
            EXPECT_TRUE(skin.read_integer(list, property, value)) << host(property);
            // Zero is refused as well as a failed read, since a row height or column width of 0
            // would leave nothing to see.
            EXPECT_GT(value, 0) << host(property);
        }
        std::u16string bar;
        EXPECT_TRUE(skin.read_string(list, u"KindScroll", bar));
        // KindScroll holds a name, not the scroll bar itself, so reading it is not enough: the
        // name must also lead to a template, and 0 means there is none.
        EXPECT_NE(skin.find_template(bar), 0u) << "the scroll bar's template";
        for (const char16_t* property : { u"Normal", u"Highlighted", u"ItemSelection", u"ItemHighlight" }) {
            skinner::Picture picture;
            EXPECT_TRUE(skin.read_picture(list, property, picture)) << host(property);
        }
        skinner::Font font;
        EXPECT_TRUE(skin.read_font(list, u"ItemNormal", font));
        for (const char16_t* icon : { u"IconUp", u"IconFolder", u"IconAudioFile" }) {
            skinner::Picture picture;
            ASSERT_TRUE(skin.read_picture(list, icon, picture)) << host(icon);
            // 24 x 24 at scale 1 and 48 x 48 at scale 2. A 1x icon picked on a 2x screen would
            // fail here.
            EXPECT_EQ(picture.size(), Point(24 * s, 24 * s)) << host(icon) << ": the icon as drawn";
        }
    }
}

// Every text a program skin shows is a key of every language file, so no
// control shows a bare key. The texts are read with the independent reader.
TEST(ProgramSkinTexts, EveryTextIsALanguageKey)
{
    std::vector<liba::StringTranslator> languages;
    for (const char* name : { "English.lng", "Deutsch.lng" }) {
        const std::u16string device_path = u"\\" + platform::from_host_utf8(name);
        ASSERT_TRUE(platform::write_file_atomically(
            device_path, testkit::read_host_file(std::string(SV_LANG_DIR) + "/" + name)));
        // The translator is added first and loaded in place, so the vector ends up with one loaded
        // entry for each language.
        languages.emplace_back();
        ASSERT_TRUE(languages.back().load(device_path)) << name;
    }
    for (const char* name : { "default", "alternative", "dialogs" }) {
        int code = -1;
        // The paths stand in single quotes for the shell, so folders with spaces work, but a path
        // containing a single quote would break the command.
        const std::string dump = testkit::run_program("python3 '" + std::string(SV_SOURCE_DIR)
                                                          + "/skin/tests/skinblob.py' dump '" + SV_SKINS_DIR + "/"
                                                          + name + "/" + name + ".skin'",
                                                      "", &code);
        ASSERT_EQ(code, 0) << name;
        std::set<std::string> keys;
        std::istringstream lines(dump);
        for (std::string line; std::getline(lines, line);) {
            // A dump line holds type, property and value, separated by tabs. rfind() from position
            // 0 matches at the start of the line alone, and substr() drops the prefix:
            // "string\tText\tButton_Start" loses 12 characters and leaves Button_Start. The set
            // merges texts used more than once.
            for (const char* property : { "string\tText\t", "string\tCheckedText\t" })
                if (line.rfind(property, 0) == 0)
                    keys.insert(line.substr(std::string(property).size()));
        }
        // Guards the loop below, which would pass without checking anything if the dump's format
        // changed and no line matched.
        EXPECT_GE(keys.size(), 5u) << name;
        for (const std::string& key : keys)
            for (const liba::StringTranslator& language : languages)
                EXPECT_NE(language.find(platform::from_host_utf8(key)), nullptr) << name << " shows " << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ProgramSkins, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             // Gives names such as PocketPC_240x320. The scale is left out because
                             // kind and size already make the twelve names unique.
                             return std::string(info.param.kind == kPocketPC ? "PocketPC_" : "Smartphone_")
                                 + std::to_string(info.param.size.x) + "x" + std::to_string(info.param.size.y);
                         });

}
