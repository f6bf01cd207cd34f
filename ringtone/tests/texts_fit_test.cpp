// Every text the ringtone maker shows fits the control that shows it, in every
// shipped language, on every screen the skins are drawn for (at scale 1 and 2,
// Pocket PC and Smartphone), in the main skin of either look and the dialogs
// skin. The forms are built as the program builds them and given the texts it
// gives them; each text is measured with the font its control paints it in
// against the rectangle it is painted in: a frame that wraps by its lines, any
// other frame and every button on one line, every soft key on the shell's bar.
#include "ringtone/FormAbout.h"
#include "ringtone/FormConverting.h"
#include "ringtone/FormMain.h"
#include "ringtone/FormMessage.h"
#include "ringtone/FormReport.h"
#include "ringtone/FormSave.h"
#include "ringtone/MakeRingtone.h"
#include "ringtone/tests/RingtoneTestSupport.h"

#include "platform/audio/AudioSink.h"
#include "platform/core/wtext.h"
#include "platform/shell/ShellParts.h"
#include "platform/shell/menubar.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/system.h"
#include "skin/AutoControls.h"
#include "skin/ControlButtonBase.h"
#include "skin/ControlCheckBox.h"
#include "skin/ControlFrame.h"
#include "skin/PlatformQueries.h"
#include "skin/Properties.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using skinner::Point;

constexpr auto kPocketPC = host::DeviceKind::PocketPC;
constexpr auto kSmartphone = host::DeviceKind::Smartphone;

struct Screen {
    host::DeviceKind kind;
    Point size;
};

const Screen kScreens[] = {
    { kPocketPC, { 240, 320 } }, { kPocketPC, { 320, 240 } }, { kPocketPC, { 240, 240 } },
    { kPocketPC, { 480, 640 } }, { kPocketPC, { 640, 480 } }, { kPocketPC, { 480, 480 } },
    { kSmartphone, { 240, 320 } },  { kSmartphone, { 320, 240 } },  { kSmartphone, { 240, 240 } },
    { kSmartphone, { 480, 640 } },  { kSmartphone, { 640, 480 } },  { kSmartphone, { 480, 480 } },
};

struct Case {
    Screen screen;
    const char* skin;      // the main skin; the dialogs skin goes with it
    const char* language;  // a language file's title
};

std::vector<Case> all_cases()
{
    std::vector<Case> cases;
    for (const Screen& screen : kScreens)
        for (const char* skin : { "default", "alternative" })
            for (const char* language : { "English", "Deutsch" })
                cases.push_back({ screen, skin, language });
    return cases;
}

std::string host(const std::u16string& s) { return platform::to_host_utf8(s); }

std::string size_text(Point p) { return std::to_string(p.x) + "x" + std::to_string(p.y); }

// What does not fit, one line each.
class Misfits {
public:
    void add(const std::string& where, const std::u16string& text, Point needs, Point has)
    {
        m_lines << "  " << where << ": \"" << host(text) << "\" needs " << size_text(needs) << " in " << size_text(has)
                << "\n";
        ++m_count;
    }
    int count() const { return m_count; }
    std::string text() const { return m_lines.str(); }

private:
    std::ostringstream m_lines;
    int m_count { 0 };
};

Point borders(const skinner::Control& control)
{
    const Point min = control.get_point(u"BorderMin", Point());
    const Point max = control.get_point(u"BorderMax", min);
    return min + max;
}

void check_frame(skinner::ControlFrame& frame, const std::string& where, Misfits& out)
{
    if (frame.text().empty())
        return;
    const Point inner = frame.size() - borders(frame);
    const std::vector<std::u16string>& lines = frame.lines();
    int height = 0;
    Point widest;
    for (const std::u16string& line : lines) {
        const Point extent = frame.font().text_extent(line);
        height += extent.y;
        if (extent.x > widest.x)
            widest = extent;
    }
    // One line is centred on the whole height; more lines stack inside the borders. A
    // frame that shortens with an ellipsis does so from its full width on.
    const int room = lines.size() == 1 ? frame.size().y : inner.y;
    const int width = frame.get_int(u"Ellipsis", 0) ? inner.x - 1 : inner.x;
    if (widest.x > width || height > room) {
        std::string broken;
        for (const std::u16string& line : lines)
            broken += (broken.empty() ? "" : " | ") + host(line);
        out.add(where + " [" + broken + "]", frame.text(), { widest.x, height }, { width, room });
    }
}

void check_button(skinner::ControlButtonBase& button, const std::string& where, Misfits& out)
{
    if (button.text().empty() || !button.impl().draws_skin())
        return;
    const Point inner = button.size() - borders(button);
    const skinner::LookSet& looks = button.looks();
    for (const skinner::Look* look : { &looks.normal, &looks.pressed, &looks.highlighted, &looks.disabled }) {
        const Point extent = look->font.text_extent(button.text());
        if (extent.x > inner.x || extent.y > inner.y) {
            out.add(where, button.text(), extent, inner);
            return;
        }
    }
}

void check_controls(skinner::Container& container, const std::string& where, Misfits& out)
{
    for (skinner::Control* control : container.children()) {
        if (!control->is_visible())
            continue;
        const std::string at = where + "." + host(control->id());
        if (auto* frame = dynamic_cast<skinner::ControlFrame*>(control)) {
            check_frame(*frame, at, out);
        } else if (auto* box = dynamic_cast<skinner::ControlCheckBox*>(control)) {
            const bool checked = box->is_checked();
            for (bool state : { false, true }) {
                box->set_checked(state);
                check_button(*box, at + (state ? " (ticked)" : ""), out);
            }
            box->set_checked(checked);
        } else if (auto* button = dynamic_cast<skinner::ControlButtonBase*>(control)) {
            check_button(*button, at, out);
        }
        if (skinner::Container* inner = control->inner_container())
            check_controls(*inner, at, out);
    }
}

// The soft keys (or tool-bar buttons) the shell shows for the form, in the shell's font.
void check_soft_keys(skinner::Form& form, const std::string& where, Misfits& out, int& soft_keys)
{
    const std::optional<platform::MenuBarState> bar = platform::menu_bar_state(platform::menu_bar_of(form.hwnd()));
    if (!bar)
        return;
    const bool bold = bar->look != platform::MenuBarLook::ToolBar;
    for (const platform::MenuBarState::Button& button : bar->buttons) {
        const int width = button.rect.right - button.rect.left;
        if (button.text.empty() || width <= 0)
            continue;
        const int needs = platform::shell_text_width(button.text, bold);
        if (needs > width)
            out.add(where + " soft key", button.text, { needs, 0 }, { width, 0 });
        ++soft_keys;
    }
}

class TextsFit : public testkit::UiTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        m_clock = std::make_unique<testkit::TestClock>();
        platform::set_audio_sink(platform::AudioSinkKind::Virtual);
        skinner::register_standard_auto_controls();
        rtest::use_device(GetParam().screen.kind, GetParam().screen.size.x, GetParam().screen.size.y);
        rtest::install_program(true);
        const std::u16string skin = platform::from_host_utf8(GetParam().skin);
        m_language = u"%app_path%/" + platform::from_host_utf8(GetParam().language) + u".lng";
        m_skin = std::make_unique<skinner::Properties>(u"%app_path%/skins/" + skin + u"/" + skin + u".skin",
                                                       skinner::get_screen_size());
        ASSERT_TRUE(m_skin->is_valid());
        ASSERT_TRUE(m_skin->load_language(m_language));
        m_form = std::make_unique<FormMain>(m_skin.get());
        m_form->set_language_path(m_language);
    }
    void TearDown() override
    {
        m_form.reset();
        m_skin.reset();
        platform::reset_audio_sink();
        m_clock.reset();
        rtest::use_device(kPocketPC, 240, 320);
        testkit::UiTest::TearDown();
    }

    // The form as it is shown: its texts and its soft keys.
    void check(skinner::Form& form, const std::string& name)
    {
        form.set_active(true);
        testkit::pump();
        check_controls(form, name, m_misfits);
        check_soft_keys(form, name, m_misfits, m_soft_keys);
    }

    std::unique_ptr<testkit::TestClock> m_clock;
    std::unique_ptr<skinner::Properties> m_skin;
    std::unique_ptr<FormMain> m_form;
    std::u16string m_language;
    Misfits m_misfits;
    int m_soft_keys { 0 };
};

TEST_P(TextsFit, EveryTextFitsItsControl)
{
    skinner::Properties& skin = *m_skin;

    // The main form at the root of the device, each panel in turn.
    m_form->open_folder(u"");
    ASSERT_EQ(m_form->panel_file().folder_title().text(), skin.translate(u"My_device"));
    for (skinner::ControlPanel* panel : { static_cast<skinner::ControlPanel*>(&m_form->panel_file()),
                                          static_cast<skinner::ControlPanel*>(&m_form->panel_start()),
                                          static_cast<skinner::ControlPanel*>(&m_form->panel_finish()),
                                          static_cast<skinner::ControlPanel*>(&m_form->panel_save()) }) {
        m_form->show_panel(*panel);
        check(*m_form, "FormMain");
    }

    // The name form with either prompt and the folder of this device.
    for (const char16_t* key : { u"Ringtone_will_be_saved", u"Ringtone_will_be_assigned" }) {
        FormSave form(m_form.get(), m_skin.get(), skin.translate(key) + u" " + ringtone_folder(), u"Song_001");
        check(form, "FormSave " + host(key));
    }
    {
        FormReport form(m_form.get(), m_skin.get(), skin.translate(u"Can't_make_ringtone"));
        check(form, "FormReport");
    }
    {
        FormConverting form(m_form.get(), m_skin.get(), u"", u"\\Windows\\Rings/Song_001.mp3", 0, 1000);
        check(form, "FormConverting Converting1");
        static_cast<skinner::ControlFrame*>(form.find_control(u"frmConverting"))->set_text(skin.translate(u"Converting2"));
        check(form, "FormConverting Converting2");
    }

    skinner::Properties dialogs;
    m_form->load_dialogs_skin(dialogs);
    ASSERT_TRUE(dialogs.is_valid());
    {
        dialogs::FormAbout form(m_form.get(), &dialogs, u"About", u"ZORV Sarvello v1.15");
        check(form, "About");
    }
    for (const char16_t* key : { u"Can't_make_ringtone", u"Can't_assign_ringtone" }) {
        FormMessage form(m_form.get(), &dialogs, dialogs.translate(u"Warning"), dialogs.translate(key), u"FormMessage");
        check(form, "FormMessage " + host(key));
    }

    EXPECT_GE(m_soft_keys, 8) << "each form's soft keys were measured too";
    EXPECT_EQ(m_misfits.count(), 0) << "texts that do not fit:\n" << m_misfits.text();
}

INSTANTIATE_TEST_SUITE_P(Screens, TextsFit, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             const Case& c = info.param;
                             return std::string(c.screen.kind == kPocketPC ? "PocketPC_" : "Smartphone_")
                                 + std::to_string(c.screen.size.x) + "x" + std::to_string(c.screen.size.y) + "_"
                                 + c.skin + "_" + c.language;
                         });

}
