// Buttons, check boxes, picture controls and text frames on the buttons skin:
// each look painted at its place, press sessions by pointer and keys, the
// inert implementation, picture placement, the frame's wrap table, and one
// form with all of them painted into the frame buffer.
#include "skin/AutoControls.h"
#include "skin/ControlButton.h"
#include "skin/ControlCheckBox.h"
#include "skin/ControlFrame.h"
#include "skin/ControlPicture.h"
#include "skin/FormImpl.h"
#include "skin/tests/FormTestSupport.h"
#include "skin/tests/SkinTestSupport.h"

#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>


using namespace skinner;
using skintest::journal;

namespace {

class ButtonTest : public skintest::FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        register_standard_auto_controls();
        set_button_impl_factory(nullptr); // the plain implementations, whatever the platform's
        m_properties = skintest::load_skin("buttons");
        host::Screen::instance().resize(240, 320);
        form = std::make_unique<skintest::RecordingForm>(nullptr, m_properties.get(), u"Buttons");
        form->name = "form";
        form->set_active(true);
    }
    void TearDown() override
    {
        form.reset();
        set_button_impl_factory(nullptr);
        FormFixture::TearDown();
    }
    // The frame buffer's pixel at a point of the form.
    std::uint32_t at(Point p) const
    {
        testkit::pump();
        Point w = form->window_position();
        return host::Screen::instance().pixel(w.x + p.x, w.y + p.y);
    }
    std::vector<std::string> clicks() const
    {
        std::vector<std::string> out;
        for (const std::string& line : journal())
            if (line.rfind("form click", 0) == 0)
                out.push_back(line);
        return out;
    }

    std::unique_ptr<skintest::RecordingForm> form;
};

constexpr std::uint32_t RED = 0xC80000, GREEN = 0x00C800, BLUE = 0x0000C8, GREY = 0x808080, YELLOW = 0xFFFF00,
                        CYAN = 0x00FFFF, MAGENTA = 0xFF00FF, ORANGE = 0xFF8000, BACK = 0x282828;

// A look of each state, read at a corner away from the text.
TEST_F(ButtonTest, EachLookIsPaintedOverTheButton)
{
    ControlButton button(form.get(), u"btnPlain");
    const Point corner { 12, 12 };
    EXPECT_EQ(at(corner), RED);
    form->mouse_move({ 40, 25 });
    EXPECT_EQ(form->hovered_child(), &button);
    EXPECT_EQ(at(corner), BLUE);
    form->mouse_down(0, { 40, 25 }, 0);
    EXPECT_EQ(at(corner), GREEN);
    button.set_enabled(false);
    EXPECT_EQ(at(corner), GREY); // disabled wins over pressed
    button.set_enabled(true);
    form->mouse_up(0, { 40, 25 }, 0);
    EXPECT_EQ(at(corner), BLUE);
    form->mouse_move({ 200, 250 });
    EXPECT_EQ(at(corner), RED);
    EXPECT_EQ(at({ 9, 9 }), BACK);
    EXPECT_EQ(at({ 69, 39 }), RED);
    EXPECT_EQ(at({ 70, 40 }), BACK);
}

TEST_F(ButtonTest, PropertiesTakeTheirDefaults)
{
    ControlButton plain(form.get(), u"btnPlain");
    ControlButton second(form.get(), u"btnSecond");
    EXPECT_EQ(plain.border_min(), Point(2, 3));
    EXPECT_EQ(plain.border_max(), Point(2, 3)); // no BorderMax: BorderMin
    EXPECT_EQ(plain.h_alignment(), H_CENTER);   // "center" names no entry
    EXPECT_EQ(plain.v_alignment(), V_VCENTER);
    EXPECT_EQ(plain.text(), u"Go");
    EXPECT_EQ(plain.action(), ACTION_NOTHING);
    EXPECT_EQ(second.border_max(), Point(5, 7));
    EXPECT_EQ(second.h_alignment(), H_LEFT);
    EXPECT_EQ(second.v_alignment(), V_BOTTOM);
    EXPECT_EQ(second.action(), ACTION_BUTTON_NO_MENU);
    second.load_properties();
    EXPECT_EQ(second.action(), ACTION_BUTTON_NO_MENU);
    // The pressed look takes the font and colour it lacks from Normal, its picture is its own.
    const LookSet& looks = plain.looks();
    EXPECT_EQ(looks.pressed.font.rep(), looks.normal.font.rep());
    EXPECT_EQ(looks.pressed.colour, looks.normal.colour);
    EXPECT_EQ(looks.normal.colour, (Colour { 255, 255, 255, 0 }));
    EXPECT_EQ(second.looks().highlighted.picture.size(), Point(16, 16)); // none of its own: Normal's
}

TEST_F(ButtonTest, PointerSessions)
{
    struct Case {
        const char* what;
        Point down;
        std::vector<Point> moves;
        Point up;
        bool enabled;
        int clicks;
    } cases[] = {
        { "press and release inside", { 40, 25 }, {}, { 41, 26 }, true, 1 },
        { "release outside", { 40, 25 }, {}, { 100, 100 }, true, 0 },
        { "out and back in", { 40, 25 }, { { 100, 100 }, { 30, 20 } }, { 30, 20 }, true, 1 },
        { "disabled", { 40, 25 }, {}, { 40, 25 }, false, 0 },
    };
    for (const Case& c : cases) {
        ControlButton button(form.get(), u"btnPlain");
        button.set_enabled(c.enabled);
        journal().clear();
        form->mouse_down(0, c.down, 0);
        for (Point p : c.moves)
            form->mouse_move(p);
        form->mouse_up(0, c.up, 0);
        EXPECT_EQ(int(clicks().size()), c.clicks) << c.what;
        EXPECT_FALSE(button.is_pressed()) << c.what;
        if (c.clicks == 1) {
            EXPECT_EQ(clicks()[0], "form click btnPlain " + std::to_string(c.up.x) + "," + std::to_string(c.up.y) + " 0")
                << c.what;
        }
    }
}

TEST_F(ButtonTest, KeySessions)
{
    ControlButton button(form.get(), u"btnPlain");
    button.set_focus();
    // The action key clicks at the centre on its release.
    EXPECT_TRUE(button.on_key_down(KEY_ENTER));
    EXPECT_TRUE(button.is_pressed());
    EXPECT_TRUE(clicks().empty());
    EXPECT_TRUE(button.on_key_up(KEY_ENTER));
    EXPECT_EQ(clicks(), std::vector<std::string> { "form click btnPlain 40,25 0" });
    // Space is not the action key.
    journal().clear();
    EXPECT_FALSE(button.on_key_down(KEY_SPACE));
    EXPECT_FALSE(button.on_key_up(KEY_SPACE));
    EXPECT_FALSE(button.is_pressed());
    // Held key while the pointer clicks: only the key's release clicks.
    button.on_key_down(KEY_ENTER);
    form->mouse_down(0, { 40, 25 }, 0);
    form->mouse_up(0, { 40, 25 }, 0);
    EXPECT_TRUE(clicks().empty());
    button.on_key_up(KEY_ENTER);
    EXPECT_EQ(clicks().size(), 1u);
    // Losing the focus drops the key press without a click.
    journal().clear();
    button.on_key_down(KEY_ENTER);
    button.on_focus_lost();
    EXPECT_FALSE(button.is_pressed());
    button.on_key_up(KEY_ENTER);
    EXPECT_TRUE(clicks().empty());
    // Disabled: the key gives nothing, nor does click.
    button.set_enabled(false);
    button.on_key_down(KEY_ENTER);
    button.on_key_up(KEY_ENTER);
    EXPECT_FALSE(button.click());
    EXPECT_TRUE(clicks().empty());
    button.set_enabled(true);
    EXPECT_TRUE(button.click());
    EXPECT_TRUE(button.handle_command(u"btnPlain"));
    EXPECT_FALSE(button.handle_command(u"btnOther"));
    EXPECT_EQ(clicks().size(), 2u);
    journal().clear();
    button.on_command(u"btnOther"); // stops at the button
    EXPECT_TRUE(journal().empty());
}

TEST_F(ButtonTest, ATransparentPixelOfTheLookIsNoHit)
{
    ControlButton holed(form.get(), u"btnHoled");
    EXPECT_FALSE(holed.hit_test({ 150 + 2, 50 + 8 }) && holed.hit_test({ 150 + 12, 50 + 8 }));
    EXPECT_NE(holed.hit_test({ 152, 58 }), holed.hit_test({ 162, 58 }));
    EXPECT_FALSE(holed.hit_test({ 149, 58 }));
}

// The system-menu button gets no implementation from the factory; borders are shown natively.
TEST_F(ButtonTest, AButtonWithoutImplementationIsInert)
{
    ControlButton sys(form.get(), u"btnSys");
    ControlButton border(form.get(), u"btnBorder");
    for (ControlButton* b : { &sys, &border }) {
        EXPECT_FALSE(b->impl().draws_skin()) << skintest::name_of(b);
        EXPECT_FALSE(b->wants_focus()) << skintest::name_of(b);
        EXPECT_FALSE(b->hit_test(b->position() + Point(5, 5))) << skintest::name_of(b);
    }
    EXPECT_EQ(at({ 160, 20 }), BACK);
    EXPECT_EQ(at({ 210, 20 }), BACK);
    // A factory that makes none (out of memory) leaves the button inert as well.
    set_button_impl_factory([](ControlButtonBase&, bool) { return std::unique_ptr<ControlButtonImpl>(); });
    ControlButton none(form.get(), u"btnPlain");
    EXPECT_FALSE(none.impl().draws_skin());
    EXPECT_FALSE(none.wants_focus());
    EXPECT_FALSE(none.hit_test({ 40, 25 }));
    EXPECT_EQ(at({ 12, 12 }), BACK);
    journal().clear();
    form->mouse_down(0, { 40, 25 }, 0);
    form->mouse_up(0, { 40, 25 }, 0);
    EXPECT_TRUE(clicks().empty());
}

// The plain implementation by action and device: what draws itself and what may take the focus.
TEST_F(ButtonTest, PlainImplementationsByActionAndDevice)
{
    ControlButton plain(form.get(), u"btnPlain");   // NOTHING
    ControlButton second(form.get(), u"btnSecond"); // BUTTON_NO_MENU
    ControlButton border(form.get(), u"btnBorder"); // BORDER_LEFT
    ControlCheckBox chk(form.get(), u"chk");        // NOTHING
    struct Case {
        ControlButtonBase* button;
        bool check_box;
        bool smartphone;
        bool draws, focusable;
    } cases[] = {
        { &plain, false, false, true, true }, { &plain, false, true, true, false },
        { &second, false, false, true, true }, { &second, false, true, true, true },
        { &border, false, false, false, false }, { &border, false, true, false, false },
        { &chk, true, false, true, true }, { &chk, true, true, true, false },
    };
    for (const Case& c : cases) {
        skintest::use_device(c.smartphone ? host::DeviceKind::Smartphone : host::DeviceKind::PocketPC, 240, 320);
        auto impl = make_button_impl(*c.button, c.check_box);
        ASSERT_TRUE(impl);
        EXPECT_EQ(impl->draws_skin(), c.draws) << skintest::name_of(c.button) << " smartphone " << c.smartphone;
        EXPECT_EQ(impl->focusable(), c.focusable) << skintest::name_of(c.button) << " smartphone " << c.smartphone;
        EXPECT_EQ(impl->button(), c.button);
    }
    skintest::use_device(host::DeviceKind::PocketPC, 240, 320);
    EXPECT_EQ(plain_button_impl(plain, false)->focusable(), true);
}

// Records the implementation's notifications into the journal.
class JournalImpl : public ControlButtonImpl {
public:
    using ControlButtonImpl::ControlButtonImpl;
    void set_text(const std::u16string&) override { journal().push_back("impl set_text"); }
    void set_checked(bool checked) override { journal().push_back(std::string("impl checked ") + (checked ? "1" : "0")); }
    void on_click(const MouseEvent&) override { journal().push_back("impl click"); }
};

TEST_F(ButtonTest, CheckBoxStates)
{
    set_button_impl_factory(
        [](ControlButtonBase& b, bool) -> std::unique_ptr<ControlButtonImpl> { return std::make_unique<JournalImpl>(&b, true, true); });
    ControlCheckBox box(form.get(), u"chk");
    // Checked by the skin, yet with the text it had before any change of state.
    EXPECT_TRUE(box.is_checked());
    EXPECT_EQ(box.text(), u"Off");
    EXPECT_EQ(box.checked_text(), u"On");
    EXPECT_EQ(at({ 12, 52 }), YELLOW);
    form->mouse_down(0, { 40, 65 }, 0);
    EXPECT_EQ(at({ 12, 52 }), CYAN);
    journal().clear();
    form->mouse_up(0, { 40, 65 }, 0);
    EXPECT_FALSE(box.is_checked());
    EXPECT_EQ(box.text(), u"Off");
    EXPECT_EQ(journal(), (std::vector<std::string> { "impl checked 0", "impl click", "form click chk 40,65 0" }));
    EXPECT_EQ(at({ 12, 52 }), RED);
    journal().clear();
    EXPECT_TRUE(box.click());
    EXPECT_EQ(box.text(), u"On");
    EXPECT_EQ(journal(),
        (std::vector<std::string> { "impl checked 1", "impl set_text", "impl click", "form click chk 40,65 0" }));
    // The same state again: nothing at all, not even a repaint.
    testkit::pump();
    journal().clear();
    box.set_checked(true);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(form->impl()->dirty_size(), Point());
    box.set_state_text(u"Yes", true);
    EXPECT_EQ(box.text(), u"Yes");
    box.set_text(u"Both");
    EXPECT_EQ(box.checked_text(), u"Both");
    EXPECT_EQ(box.unchecked_text(), u"Both");
}

TEST_F(ButtonTest, ATextIsTranslatedOnce)
{
    // Each key's text is another key: a second translation would show the wrong one.
    std::string table = "Go Off\nOff On\nOn Title\nTitle Go\n";
    skintest::write_bytes(host::device_root() + "/Chain.lng", std::vector<uint8_t>(table.begin(), table.end()));
    ASSERT_TRUE(m_properties->load_language(u"\\Chain.lng"));
    ControlButton button(form.get(), u"btnPlain");
    ControlCheckBox box(form.get(), u"chk");
    // The form's auto controls were made anew with the language.
    auto* frame = dynamic_cast<ControlFrame*>(form->find_control(u"frmAuto"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(button.text(), u"Off");
    EXPECT_EQ(box.unchecked_text(), u"On");
    EXPECT_EQ(box.checked_text(), u"Title");
    EXPECT_EQ(frame->text(), u"Go");
}

TEST_F(ButtonTest, PicturesShrinkToFitAndAreNeverEnlarged)
{
    ControlPicture big(form.get(), u"picBig");
    ControlPicture small(form.get(), u"picSmall");
    Point p, s;
    big.placement(p, s);
    EXPECT_EQ(p, Point(10, 90 + 25));
    EXPECT_EQ(s, Point(100, 50));
    small.placement(p, s);
    EXPECT_EQ(p, Point(120 + 50, 90 + 50));
    EXPECT_EQ(s, Point(50, 50));
    EXPECT_EQ(at({ 60, 140 }), MAGENTA);
    EXPECT_EQ(at({ 60, 100 }), BACK);
    EXPECT_EQ(at({ 195, 165 }), ORANGE);
    EXPECT_EQ(at({ 150, 120 }), BACK);
    EXPECT_FALSE(big.hit_test({ 60, 140 }));
    // No focus after construction, whatever the skin says; a reload reads the skin's wish.
    EXPECT_FALSE(big.wants_focus());
    big.load_properties();
    EXPECT_TRUE(big.wants_focus());
    big.set_picture(Picture());
    big.placement(p, s);
    EXPECT_EQ(s, Point());
    EXPECT_EQ(at({ 60, 140 }), BACK);
}

TEST_F(ButtonTest, FrameWrapTable)
{
    ControlFrame frame(form.get(), u"frmWrap"); // 100 wide, wrap on, no borders
    auto& plain = dynamic_cast<ControlFrame&>(*form->find_control(u"frmAuto")); // the auto frame, wrap off
    const Font& font = frame.font();
    // A word of which two fit the box with the space between them, three do not.
    std::u16string w;
    do
        w += u'm';
    while (!(font.text_extent(w + u" " + w + u" " + w + u"m").x > 100 && font.text_extent(w + u"m " + w + u"m").x > 100));
    ASSERT_LE(font.text_extent(w + u" " + w).x, 100);
    ASSERT_GT(font.text_extent(w + u" " + w + u" " + w).x, 100);
    std::u16string longword(40, u'm');
    using Lines = std::vector<std::u16string>;
    struct Case {
        std::u16string text;
        Lines lines;
    } cases[] = {
        { w + u" " + w + u" " + w, { w + u" " + w, w } },
        { longword + u" x", { longword, u"x" } },
        { u"x " + longword, { u"x", longword } },
        { u"a\nb", { u"a", u"b" } },
        { u"a\n", { u"a", u"" } },
        { u"", { u"" } },
        { u"a\n\nb", { u"a", u"", u"b" } },
    };
    for (const Case& c : cases) {
        frame.set_text(c.text);
        EXPECT_EQ(frame.lines(), c.lines) << platform::to_host_utf8(c.text);
    }
    plain.set_text(u"a\nb");
    EXPECT_EQ(plain.lines(), Lines { u"a\nb" });
    // Auto size: the widest line and the sum of the heights; off: only the borders.
    frame.set_text(u"a\nbb");
    EXPECT_EQ(frame.content_size().x, font.text_extent(u"bb").x);
    EXPECT_EQ(frame.content_size().y, font.text_extent(u"a").y + font.text_extent(u"bb").y);
    EXPECT_EQ(plain.content_size(), Point());
    EXPECT_EQ(plain.preferred_size(), Point(60, 20));
    // A resize lays nothing out again, nor does the same text.
    frame.set_text(w + u" " + w + u" " + w);
    frame.set_rect(frame.position(), { 400, 40 });
    frame.set_text(w + u" " + w + u" " + w);
    EXPECT_EQ(frame.lines().size(), 2u);
    EXPECT_FALSE(frame.wants_focus()); // whatever the skin says, until a reload
    frame.load_properties();
    EXPECT_EQ(frame.lines().size(), 1u);
    EXPECT_TRUE(frame.wants_focus());
    EXPECT_FALSE(frame.hit_test({ 20, 210 }));
}

// Ten lines in a box that holds a few: the lines that fit are drawn from the
// top, the rest are not; with the ellipsis, U+2026 fills the last line's place.
TEST_F(ButtonTest, FrameLinesStopAtTheBottomOfTheBox)
{
    std::vector<std::uint32_t> bottom[2];
    for (bool dots : { false, true }) {
        ControlFrame frame(form.get(), dots ? u"frmTenDots" : u"frmTen"); // 50 x 50, TOP, no borders
        std::u16string text = u"|";
        for (int i = 1; i < 10; ++i)
            text += u"\n|";
        frame.set_text(text);
        ASSERT_EQ(frame.lines().size(), 10u);
        const int h = frame.font().text_extent(u"|").y;
        ASSERT_GT(h, 0);
        const int fit = 50 / h;
        ASSERT_LT(fit, 10);
        auto lit = [&](int top, int end) {
            for (int y = top; y < end; ++y)
                for (int x = 0; x < 50; ++x)
                    if ((at({ 180 + x, 90 + y }) >> 16) > 0xC0) // white text, smoothed at its edges
                        return true;
            return false;
        };
        for (int k = 0; k < fit; ++k)
            EXPECT_TRUE(lit(k * h, (k + 1) * h)) << "line " << k << (dots ? " with ellipsis" : "");
        if (!dots && fit * h < 50) {
            EXPECT_FALSE(lit(fit * h, 50)) << "the line that does not fit";
        }
        for (int y = 50 - h; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                bottom[dots].push_back(at({ 180 + x, 90 + y }));
        EXPECT_FALSE(lit(50, 60)) << "nothing below the frame";
    }
    EXPECT_NE(bottom[0], bottom[1]) << "the ellipsis in the last line's place";
}

// Every control of the buttons form, auto controls among them, painted and saved.
TEST_F(ButtonTest, AFormOfButtonsIsPaintedIntoTheFrameBuffer)
{
    ControlButton plain(form.get(), u"btnPlain");
    ControlButton second(form.get(), u"btnSecond");
    ControlButton sys(form.get(), u"btnSys");
    ControlCheckBox chk(form.get(), u"chk");
    ControlPicture big(form.get(), u"picBig");
    ControlPicture small(form.get(), u"picSmall");
    ControlFrame wrap(form.get(), u"frmWrap");
    wrap.set_text(u"Two lines\nof text");
    second.set_focus();
    testkit::pump();
    ASSERT_TRUE(skintest::save_screen_png("buttons.png"));
    struct Pixel {
        Point p;
        std::uint32_t rgb;
        const char* what;
    } pixels[] = {
        { { 12, 12 }, RED, "plain button" },      { { 82, 12 }, RED, "second button" },
        { { 160, 20 }, BACK, "system menu button" }, { { 12, 52 }, YELLOW, "checked box" },
        { { 60, 140 }, MAGENTA, "big picture" },  { { 195, 165 }, ORANGE, "small picture" },
        { { 122, 202 }, RED, "auto button" },      { { 172, 202 }, BLUE, "auto frame" },
        { { 130, 240 }, ORANGE, "auto picture" }, { { 5, 260 }, BACK, "background" },
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(at(p.p), p.rgb) << p.what;
    EXPECT_NE(form->find_control(u"btnAuto"), nullptr);
    EXPECT_NE(dynamic_cast<ControlFrame*>(form->find_control(u"frmAuto")), nullptr);
    EXPECT_NE(dynamic_cast<ControlPicture*>(form->find_control(u"picAuto")), nullptr);
}

}
