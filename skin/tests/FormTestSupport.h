// Shared by the tests of controls, containers and forms: the test skin on the
// device, a plain box control that records what reaches it, and a form that
// records the events its listener operations receive.
#pragma once

#include "skin/Container.h"
#include "skin/Control.h"
#include "skin/Form.h"
#include "skin/Properties.h"

#include "platform/testkit/UiTest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace skintest {

// The compiled test skin copied into the device folder, loaded for a 240 x 320 Pocket PC.
std::unique_ptr<skinner::Properties> load_test_skin();
// Another skin compiled by the build (skin_path), loaded the same way.
std::unique_ptr<skinner::Properties> load_skin(const std::string& name);

// The frame buffer saved as a PNG file in the test's temporary folder (or at
// $SV_KEEP_PNG, to look at it); false when it could not be written whole.
bool save_screen_png(const std::string& file_name);

// One pixel of the frame buffer a form test expects, in the form's client coordinates.
struct ScreenPixel {
    int x, y;
    std::uint32_t rgb;
    const char* what;
};
// Each pixel of the form's window on the screen against its expected colour.
void expect_screen_pixels(const skinner::Form& form, const std::vector<ScreenPixel>& pixels);

// Each test with the test skin loaded, Box as the auto control and an empty journal.
class FormFixture : public testkit::UiTest {
protected:
    void SetUp() override;
    std::unique_ptr<skinner::Properties> m_properties;
};

// A rectangle of its "Face" colour; every event it gets goes into the shared journal.
class Box : public skinner::Control {
public:
    Box(skinner::Container* container, const std::u16string& name, int kind = NORMAL);

    void load_properties() override;
    void paint(skinner::Canvas canvas, skinner::Point clip_position, skinner::Point clip_size) override;
    void on_mouse_enter() override;
    void on_mouse_leave() override;
    void on_mouse_move(skinner::Point p) override;
    void on_left_down(skinner::Point p, int double_click) override;
    void on_left_up(skinner::Point p, int double_click) override;
    void on_middle_down(skinner::Point p, int double_click) override;
    void on_middle_up(skinner::Point p, int double_click) override;
    void on_right_down(skinner::Point p, int double_click) override;
    void on_right_up(skinner::Point p, int double_click) override;
    void on_focus_gained() override;
    void on_focus_lost() override;
    void on_show_changed(bool shown) override;
    void on_enable_changed(bool enabled) override;
    bool on_key_down(skinner::KeyCode key) override;
    void on_timer(int timer_id) override;

    skinner::Colour face;
    // Keys this box handles itself.
    std::vector<skinner::KeyCode> handled_keys;

private:
    void note(const std::string& what);
};

// What the boxes saw, "ctlA left_down 15,12 0" ...; cleared by the tests.
std::vector<std::string>& journal();
std::string name_of(const skinner::Control* control);

// Makes Box the auto control of every class name.
void register_box_makers();

// A form whose listener operations write into the journal.
class RecordingForm : public skinner::Form {
public:
    RecordingForm(skinner::Form* parent, skinner::Properties* properties, const std::u16string& kind);
    ~RecordingForm() override;

    void on_click(skinner::Control* sender, const skinner::MouseEvent& event) override;
    void on_command(const std::u16string& command) override;
    void on_track(skinner::Control* sender, double position) override;
    bool on_char(const std::u16string& text) override;
    bool on_key_down(skinner::KeyCode key) override;
    bool on_key_up(skinner::KeyCode key) override;
    bool can_close() override { return closable; }
    void bring_to_front(const std::u16string& text) override;

    // The controls it made, deleted before the form.
    std::vector<std::unique_ptr<Box>> boxes;
    Box* add(const std::u16string& id);
    bool closable { true };
    bool chars_consumed { false };
    std::string name;
    // Run after a click is journalled: listener code of the test's own.
    std::function<void(skinner::Control* sender)> after_click;
};

}
