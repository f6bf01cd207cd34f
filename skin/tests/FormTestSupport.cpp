/*
 * Gives form tests a skin on an emulated device, controls that record what happens to them, and
 * checks on the screen's pixels. Box and RecordingForm write each event as a line of text into one
 * shared journal, which a test then compares with the order it expects. FormFixture::SetUp
 * prepares this: the box makers are registered, the test skin is loaded and the journal is
 * emptied. The journal is static and outlives a test, so it has to be cleared before each one.
 */
#include "skin/tests/FormTestSupport.h"

#include "skin/tests/SkinTestSupport.h"

#include "platform/core/files.h"
#include "platform/core/wtext.h"

#include "platform/host/Screen.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace skintest {

using namespace skinner;

std::unique_ptr<Properties> load_test_skin() { return load_skin("test"); }

// Copies the test data into the device's file system and opens it from there: "test" becomes
// \skins\test\test.skin. The device is chosen first, with the same 240 by 320 screen that
// Properties is given.
std::unique_ptr<Properties> load_skin(const std::string& name)
{
    use_device(host::DeviceKind::PocketPC, 240, 320);
    std::u16string folder = platform::from_host_utf8(name);
    std::u16string path = u"\\skins\\" + folder + u"\\" + folder + u".skin";
    std::string host = platform::host_path(path);
    // The folder has to exist before the file is written into it.
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    write_bytes(host, read_bytes(skin_path(name)));
    return std::make_unique<Properties>(path, Point(240, 320));
}

// Pixels are given relative to the form's client area and shifted by its origin: with the origin
// at 0,26 the pixel 5,5 is read from the screen at 5,31.
void expect_screen_pixels(const skinner::Form& form, const std::vector<ScreenPixel>& pixels)
{
    const POINT origin = testkit::client_to_screen(form.hwnd(), 0, 0);
    const auto& screen = host::Screen::instance();
    for (const ScreenPixel& p : pixels)
        EXPECT_EQ(screen.pixel(origin.x + p.x, origin.y + p.y), p.rgb) << p.what << " at " << p.x << "," << p.y;
}

// When SV_KEEP_PNG is set, it replaces the whole path and file_name is ignored, so each later call
// writes to that same path.
bool save_screen_png(const std::string& file_name)
{
    std::string png = testing::TempDir() + file_name;
    if (const char* keep = std::getenv("SV_KEEP_PNG"))
        png = keep;
    // The size is asked only after a successful capture, because file_size throws when the file
    // does not exist.
    return testkit::capture_screen_png(png) && std::filesystem::file_size(png) > 100u;
}

void FormFixture::SetUp()
{
    testkit::UiTest::SetUp();
    register_box_makers();
    m_properties = load_test_skin();
    // Cleared last, so that no line written during the set-up reaches the test.
    journal().clear();
}

std::vector<std::string>& journal()
{
    static std::vector<std::string> lines;
    return lines;
}

// A control without an id goes by its template name, and a null control by "none", so journal
// lines can be written for any sender.
std::string name_of(const Control* control)
{
    if (!control)
        return "none";
    return platform::to_host_utf8(control->id().empty() ? control->template_name() : control->id());
}

namespace {

std::string point_text(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

}

Box::Box(Container* container, const std::u16string& name, int kind)
    : Control(container, name, kind)
{
    // Read here as well as in load_properties, because a virtual call made while Control is being
    // constructed would not reach Box. The present value is passed along as the default.
    face = get_colour(u"Face", face);
}

void Box::load_properties()
{
    Control::load_properties();
    face = get_colour(u"Face", face);
}

void Box::note(const std::string& what) { journal().push_back(name_of(this) + " " + what); }

void Box::paint(Canvas canvas, Point clip_position, Point clip_size)
{
    // The face is filled first, since whatever Control paints afterwards would otherwise be
    // covered.
    canvas.fill_rect(position(), size(), face);
    Control::paint(canvas, clip_position, clip_size);
}

void Box::on_mouse_enter() { note("enter"); }
void Box::on_mouse_leave() { note("leave"); }
void Box::on_mouse_move(Point p) { note("move " + point_text(p)); }
void Box::on_left_down(Point p, int f) { note("left_down " + point_text(p) + " " + std::to_string(f)); }
// The click follows the left_up line, and only if the button was released inside the box;
// releasing it outside leaves left_up alone in the journal.
void Box::on_left_up(Point p, int f)
{
    note("left_up " + point_text(p) + " " + std::to_string(f));
    if (hit_test(p))
        on_click(this, MouseEvent { std::uint8_t(f), p.x, p.y });
}
void Box::on_middle_down(Point p, int f) { note("middle_down " + point_text(p) + " " + std::to_string(f)); }
void Box::on_middle_up(Point p, int f) { note("middle_up " + point_text(p) + " " + std::to_string(f)); }
void Box::on_right_down(Point p, int f) { note("right_down " + point_text(p) + " " + std::to_string(f)); }
void Box::on_right_up(Point p, int f) { note("right_up " + point_text(p) + " " + std::to_string(f)); }
void Box::on_focus_gained()
{
    note("focus_gained");
    Control::on_focus_gained();
}
void Box::on_focus_lost()
{
    note("focus_lost");
    Control::on_focus_lost();
}
void Box::on_show_changed(bool shown) { note(std::string("show_changed ") + (shown ? "1" : "0")); }
void Box::on_enable_changed(bool enabled) { note(std::string("enable_changed ") + (enabled ? "1" : "0")); }
// Only keys listed in handled_keys are noted and reported as handled. Any other key returns false
// and leaves no line from the box.
bool Box::on_key_down(KeyCode key)
{
    for (KeyCode k : handled_keys)
        if (k == key) {
            note("key_down " + std::to_string(int(key)));
            return true;
        }
    return false;
}
void Box::on_timer(int timer_id) { note("timer " + std::to_string(timer_id)); }

void register_box_makers()
{
    // All four automatic control names produce a plain Box, so a skin's own controls are
    // journalled too. The maker hands over a raw pointer and nothing here deletes it.
    for (auto name : { u"Auto.Button", u"Auto.Frame", u"Auto.Picture", u"Auto.Panel" })
        Container::register_auto_control(name, [](Container& c, const std::u16string& id, int kind) -> Control* {
            return new Box(&c, id, kind);
        });
}

RecordingForm::RecordingForm(Form* parent, Properties* properties, const std::u16string& kind)
    : Form(parent, properties, kind, nullptr)
    , name(platform::to_host_utf8(kind))
{
}

// Cleared in the body, while every other member of the form is still alive, rather than during the
// destruction of the members.
RecordingForm::~RecordingForm() { boxes.clear(); }

// The form owns the box. The pointer returned stays valid as more are added, because the vector
// moves only the unique_ptr objects and not the boxes.
Box* RecordingForm::add(const std::u16string& id)
{
    boxes.push_back(std::make_unique<Box>(this, id));
    return boxes.back().get();
}

// The line is written before after_click runs, so anything the callback sets off appears after it
// in the journal.
void RecordingForm::on_click(Control* sender, const MouseEvent& e)
{
    journal().push_back(name + " click " + name_of(sender) + " " + std::to_string(e.x) + "," + std::to_string(e.y) + " "
                        + std::to_string(e.double_click));
    if (after_click)
        after_click(sender);
}

void RecordingForm::on_command(const std::u16string& command)
{
    journal().push_back(name + " command " + platform::to_host_utf8(command));
}

// std::to_string prints six decimals, so a position of 0.5 is journalled as 0.500000.
void RecordingForm::on_track(Control* sender, double position)
{
    journal().push_back(name + " track " + name_of(sender) + " " + std::to_string(position));
}

// The test decides through chars_consumed whether the text counts as handled; Form's own handler
// is not called.
bool RecordingForm::on_char(const std::u16string& text)
{
    journal().push_back(name + " char " + platform::to_host_utf8(text));
    return chars_consumed;
}

// Noted before Form handles the key, so lines that its handling causes, such as a box's key_down,
// come after this one.
bool RecordingForm::on_key_down(KeyCode key)
{
    journal().push_back(name + " key_down " + std::to_string(int(key)));
    return Form::on_key_down(key);
}

bool RecordingForm::on_key_up(KeyCode key)
{
    journal().push_back(name + " key_up " + std::to_string(int(key)));
    return Form::on_key_up(key);
}

void RecordingForm::bring_to_front(const std::u16string& text)
{
    journal().push_back(name + " bring_to_front " + platform::to_host_utf8(text));
    Form::bring_to_front(text);
}

}
