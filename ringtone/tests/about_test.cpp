// The About form: which partner logo it shows (small, medium or none, against
// the size of "frmLOGO"), the links it hands to the browser (web addresses
// only, nothing for a key without a translation), and the message form that
// tells its caller which button closed it.
#include "ringtone/FormAbout.h"
#include "ringtone/FormMessage.h"
#include "ringtone/tests/RingtoneTestSupport.h"

#include "skin/AutoControls.h"
#include "skin/ControlButtonBase.h"
#include "skin/PlatformQueries.h"

#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/shell/launch.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/StepScript.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

using skinner::Point;

std::string device_file(const std::u16string& name) { return platform::host_path(rtest::program_folder() + u"\\" + name); }

// A flat picture of that size drawn by ImageMagick as an uncompressed 24-bit BMP.
void draw_logo(const std::u16string& name, Point size, const char* colour)
{
    std::string path = device_file(u"fun\\" + name + u".bmp");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int code = -1;
    std::string out = testkit::run_program("convert -size " + std::to_string(size.x) + "x" + std::to_string(size.y) + " 'xc:"
                                               + colour + "' -type TrueColor BMP3:'" + path + "' 2>&1",
                                           "", &code);
    ASSERT_EQ(code, 0) << out;
}

class AboutTest : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        rtest::install_program();
        // The skin's own buttons ("btnOk" and the message form's) are auto controls.
        skinner::register_standard_auto_controls();
        platform::clear_launch_requests();
    }

    // The dialogs skin with a language file (8-bit text) of just these entries.
    skinner::Properties* skin(const std::string& entries)
    {
        testkit::write_host_file(device_file(u"Test.lng"), entries);
        if (!m_skin) {
            m_skin = std::make_unique<skinner::Properties>();
            m_skin->load(u"%app_path%/skins/settings/dialogs.skin", u"%app_path%/Test.lng", skinner::get_screen_size());
            EXPECT_TRUE(m_skin->is_valid());
        } else {
            EXPECT_TRUE(m_skin->load_language(u"%app_path%/Test.lng"));
        }
        return m_skin.get();
    }

    void portal(const std::string& name) { testkit::write_host_file(device_file(u"portal.txt"), "Portal " + name + "\n"); }

    std::unique_ptr<dialogs::FormAbout> about(const std::string& entries)
    {
        return std::make_unique<dialogs::FormAbout>(nullptr, skin(entries), u"About", u"ZORV Sarvello v1.15");
    }

    // The size "frmLOGO" has on the About form.
    Point logo_space()
    {
        auto form = about("");
        return form->find_control(u"frmLOGO")->size();
    }

    std::unique_ptr<skinner::Properties> m_skin;
};

skinner::ControlPicture& logo_of(dialogs::FormAbout& form)
{
    return *dynamic_cast<skinner::ControlPicture*>(form.find_control(u"frmLOGO"));
}

std::u16string shown_logo(dialogs::FormAbout& form)
{
    skinner::ControlPicture& logo = logo_of(form);
    bool shown = logo.is_visible();
    EXPECT_EQ(form.find_control(u"btnLOGO")->is_visible(), shown);
    if (!shown)
        return u"none";
    std::u16string name, folder;
    int scale = 0;
    if (!logo.picture().cache_key(name, scale, folder))
        return u"empty";
    return name;
}

TEST_F(AboutTest, ShowsTheProductText)
{
    auto form = about("");
    auto* product = dynamic_cast<skinner::ControlFrame*>(form->find_control(u"frmProduct"));
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->text(), u"ZORV Sarvello v1.15");
    EXPECT_EQ(form->portal(), u"");
    EXPECT_EQ(shown_logo(*form), u"none");
}

// The small logo unless the medium one is there and fits "frmLOGO" in both
// directions; nothing when the chosen one cannot be shown.
TEST_F(AboutTest, LogoChoiceAsATable)
{
    const Point space = logo_space();
    ASSERT_GT(space.x, 2);
    ASSERT_GT(space.y, 2);
    const Point small { space.x / 2, space.y / 2 };
    struct Case {
        const char* what;
        std::optional<Point> small, medium;
        const char16_t* shown;
    };
    const Case cases[] = {
        { "medium fits exactly", small, space, u"acme_m" },
        { "medium one pixel too wide", small, Point(space.x + 1, space.y), u"acme_s" },
        { "medium one pixel too tall", small, Point(space.x, space.y + 1), u"acme_s" },
        { "only a medium that fits", std::nullopt, Point(space.x - 1, space.y - 1), u"acme_m" },
        { "only a medium too large", std::nullopt, Point(space.x * 2, space.y * 2), u"none" },
        { "only a small one", small, std::nullopt, u"acme_s" },
        { "a small one larger than the space", Point(space.x * 2, space.y), std::nullopt, u"acme_s" },
        { "neither", std::nullopt, std::nullopt, u"none" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(device_file(u"fun"));
        std::filesystem::create_directories(device_file(u"fun"));
        if (c.small)
            draw_logo(u"acme_s", *c.small, "#ff0000");
        if (c.medium)
            draw_logo(u"acme_m", *c.medium, "#0000ff");
        portal("Acme");
        auto form = about("Acme_LOGO_S acme_s\nAcme_LOGO_M acme_m\n");
        EXPECT_EQ(form->portal(), u"Acme");
        EXPECT_EQ(shown_logo(*form), c.shown);
        if (std::u16string(c.shown) == u"acme_m") {
            EXPECT_EQ(logo_of(*form).picture().size(), *c.medium);
        } else if (std::u16string(c.shown) == u"acme_s") {
            EXPECT_EQ(logo_of(*form).picture().size(), *c.small);
        }
    }
}

// What keeps the logo hidden although a picture file may lie there.
TEST_F(AboutTest, NoLogoWithoutPartnerTranslationOrDecodablePicture)
{
    draw_logo(u"acme_s", Point(4, 4), "#ff0000");
    // A file named like the key itself: the key has no translation, so it names nothing.
    draw_logo(u"Acme_LOGO_M", Point(4, 4), "#00ff00");
    testkit::write_host_file(device_file(u"fun\\broken_s.bmp"), "BM not really a picture");
    struct Case {
        const char* what;
        const char* portal_file; // null: no portal.txt
        const char* entries;
    };
    const Case cases[] = {
        { "no portal.txt", nullptr, "Acme_LOGO_S acme_s\n" },
        { "portal.txt without the Portal key", "Partner Acme\n", "Acme_LOGO_S acme_s\n" },
        { "no translations of the logo keys", "Portal Acme\n", "" },
        { "a picture that does not decode", "Portal Broken\n", "Broken_LOGO_S broken_s\n" },
        { "a name that leaves the logo folder", "Portal Acme\n", "Acme_LOGO_S ../skins/settings/dialogs\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(device_file(u"portal.txt"));
        if (c.portal_file)
            testkit::write_host_file(device_file(u"portal.txt"), c.portal_file);
        auto form = about(c.entries);
        EXPECT_EQ(shown_logo(*form), u"none");
    }
}

// Each link button hands the translated address to the browser as its one
// parameter; an address without a translation, or one that is no web
// address, opens nothing.
TEST_F(AboutTest, LinksGoToTheBrowserOnlyAsWebAddresses)
{
    draw_logo(u"acme_s", Point(4, 4), "#ff0000");
    portal("Acme");
    struct Case {
        const char* what;
        const char* entries;
        const char16_t* button;
        const char16_t* opened; // "" for nothing
    };
    const Case cases[] = {
        { "partner link", "Acme_LOGO_URL http://acme.example/a b?c=1&d='2'\n", u"btnLOGO", u"http://acme.example/a b?c=1&d='2'" },
        { "maker link", "ZORV_URL https://zorv.example/\n", u"btnZORV", u"https://zorv.example/" },
        { "maker link without translation", "", u"btnZORV", u"" },
        { "partner link without translation", "", u"btnLOGO", u"" },
        { "a device document", "ZORV_URL \\Windows\\secret.txt\n", u"btnZORV", u"" },
        { "another scheme", "Acme_LOGO_URL file:///Windows/secret.txt\n", u"btnLOGO", u"" },
    };
    testkit::write_host_file(platform::host_path(u"\\Windows\\secret.txt"), "secret");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = about(std::string("Acme_LOGO_S acme_s\n") + c.entries);
        platform::clear_launch_requests();
        auto* button = dynamic_cast<skinner::ControlButtonBase*>(form->find_control(c.button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->is_visible());
        EXPECT_TRUE(button->click());
        auto requests = platform::launch_requests();
        if (std::u16string(c.opened).empty()) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].file, u"iexplore.exe");
        EXPECT_EQ(requests[0].parameters, c.opened);
        ASSERT_FALSE(requests[0].command.empty());
        EXPECT_EQ(requests[0].command.back(), platform::to_host_utf8(c.opened));
    }
}

// A stylus tap in the middle of the form's control.
void tap_control(skinner::Form& form, const std::u16string& id)
{
    skinner::Control* c = form.find_control(id);
    ASSERT_NE(c, nullptr);
    Point at = c->position() + Point(c->size().x / 2, c->size().y / 2);
    testkit::tap_window(form.hwnd(), at.x, at.y);
}

// The buttons that close the dialogs are the skin's own: auto controls of its forms.
TEST_F(AboutTest, TheDialogsSkinMakesTheClosingButtons)
{
    {
        auto form = about("");
        EXPECT_NE(form->find_control(u"btnOk"), nullptr);
    }
    FormMessage form(nullptr, skin(""), u"Caption", u"Text", u"FormMessage");
    for (const char16_t* id : { u"btnYes", u"btnNo" })
        EXPECT_NE(form.find_control(id), nullptr) << platform::to_host_utf8(id);
}

// A tap on "btnOk" ends the modal run.
TEST_F(AboutTest, OkEndsTheModalRun)
{
    auto form = about("");
    testkit::StepScript script;
    bool tapped = false;
    script.post([&] {
        tap_control(*form, u"btnOk");
        tapped = true;
    });
    form->do_modal();
    EXPECT_TRUE(tapped);
    EXPECT_FALSE(form->in_modal_run());
    EXPECT_FALSE(IsWindowVisible(form->hwnd()));
}

// The message form: the caption button never takes the focus and closes
// nothing; each of the two answer buttons closes it and leaves its name.
TEST_F(AboutTest, MessageFormNamesTheButtonThatClosedIt)
{
    skinner::Properties* properties = skin("");
    for (const std::u16string id : { u"btnYes", u"btnNo" }) {
        SCOPED_TRACE(platform::to_host_utf8(id));
        FormMessage form(nullptr, properties, u"Caption", u"Text", u"FormMessage");
        EXPECT_FALSE(form.find_control(u"btnCaption")->wants_focus());
        EXPECT_EQ(dynamic_cast<skinner::ControlButtonBase*>(form.find_control(u"btnCaption"))->text(), u"Caption");
        EXPECT_EQ(dynamic_cast<skinner::ControlFrame*>(form.find_control(u"frmText"))->text(), u"Text");
        EXPECT_EQ(form.closing_button(), u"");
        testkit::StepScript script;
        bool caption_kept_it_open = false;
        script.post([&] {
            tap_control(form, u"btnCaption");
            caption_kept_it_open = form.in_modal_run() && form.closing_button().empty();
            tap_control(form, id);
        });
        form.do_modal();
        EXPECT_TRUE(caption_kept_it_open);
        EXPECT_EQ(form.closing_button(), id);
    }
}

}
