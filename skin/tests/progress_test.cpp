// The progress bar and the slider: values and their events, where the fill
// and the track are painted (read back as pixels of flat-colour pictures),
// the positions that presses and drags ask for, and a painted form.
#include "skin/ControlProgress.h"
#include "skin/tests/FormTestSupport.h"
#include "skin/tests/SkinTestSupport.h"
#include "skin/tests/SkinFixtures.h"

#include "platform/host/Input.h"
#include "platform/host/Screen.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace skinner;

namespace {

constexpr std::uint32_t BACK = 0x0000FF, FILL = 0x00FF00, THUMB = 0xFF0000, THUMB_OFF = 0x808080, PAPER = 0xFFFFFF;
const double NaN = std::numeric_limits<double>::quiet_NaN();

// The form "Bars" of the progress skin with every bar of it; what its
// listener hears goes into events. With follow set it answers every request
// the way a player seeking to the position would.
class BarsForm : public Form {
public:
    explicit BarsForm(Properties* properties)
        : Form(nullptr, properties, u"Bars", nullptr)
    {
        for (auto id : { u"pbDown", u"pbLeft", u"pbUp", u"pbRight", u"pbOdd", u"pbFull", u"sldSeek", u"sldBack" })
            bars.push_back(std::make_unique<ControlProgress>(this, id, Control::NORMAL));
    }
    ~BarsForm() override { bars.clear(); }

    ControlProgress* bar(const std::u16string& id) { return static_cast<ControlProgress*>(find_control(id)); }

    void on_track(Control* sender, double position) override
    {
        std::ostringstream s;
        s << "track " << skintest::name_of(sender) << " " << position;
        events.push_back(s.str());
        if (follow)
            static_cast<ControlProgressBase*>(sender)->set_value(position);
    }
    void on_value_changed(Control* sender) override
    {
        std::ostringstream s;
        s << "changed " << skintest::name_of(sender) << " " << static_cast<ControlProgressBase*>(sender)->value();
        events.push_back(s.str());
    }

    std::vector<std::unique_ptr<ControlProgress>> bars;
    std::vector<std::string> events;
    bool follow { false };
};

class ProgressTest : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        m_properties = skintest::load_skin("progress");
        m_form = std::make_unique<BarsForm>(m_properties.get());
    }
    void TearDown() override
    {
        m_form.reset();
        m_properties.reset();
        testkit::UiTest::TearDown();
    }

    // The colours along the bar's axis, at its first, middle and last line
    // across, as runs "B50 R10 G50"; different lines give "lines differ".
    static std::string runs(ControlProgress& bar)
    {
        fixtures::Surface32 s(240, 268, 0);
        CanvasImpl impl(s.dc, Point(), Point(240, 268));
        bar.paint(Canvas(&impl), Point(), Point(240, 268));
        const bool vertical = bar.size().y > bar.size().x;
        const int along = vertical ? bar.size().y : bar.size().x;
        const int across = vertical ? bar.size().x : bar.size().y;
        std::string first;
        for (int line : { 0, across / 2, across - 1 }) {
            std::string text;
            char last = 0;
            int count = 0;
            auto flush = [&] {
                if (count)
                    text += (text.empty() ? "" : " ") + std::string(1, last) + std::to_string(count);
            };
            for (int i = 0; i < along; ++i) {
                Point p = bar.position() + (vertical ? Point(line, i) : Point(i, line));
                std::uint32_t c = s.at(p.x, p.y);
                char letter = c == BACK ? 'B' : c == FILL ? 'G' : c == THUMB ? 'R' : c == THUMB_OFF ? 'D' : '?';
                if (letter != last) {
                    flush();
                    last = letter;
                    count = 0;
                }
                ++count;
            }
            flush();
            if (line == 0)
                first = text;
            else if (text != first)
                return "lines differ: " + first + " / " + text;
        }
        return first;
    }

    // One step of the left button, routed by the form as its window would:
    // m move, d down, u up; the events heard before it are dropped.
    void route(char what, Point p, int double_click)
    {
        m_form->events.clear();
        if (what == 'm')
            m_form->mouse_move(p);
        else if (what == 'd')
            m_form->mouse_down(0, p, double_click);
        else
            m_form->mouse_up(0, p, double_click);
    }

    std::unique_ptr<Properties> m_properties;
    std::unique_ptr<BarsForm> m_form;
};

}

TEST_F(ProgressTest, PropertiesComeFromTheSkinAndDefaultsOtherwise)
{
    ControlProgress* down = m_form->bar(u"pbDown");
    EXPECT_EQ(down->orientation(), ControlProgress::TOP_TO_BOTTOM);
    EXPECT_EQ(down->track_size(), 10);
    EXPECT_EQ(down->position(), Point(10, 10));
    EXPECT_EQ(down->size(), Point(20, 110));
    EXPECT_NE(down->progress().data(), nullptr);
    EXPECT_NE(down->track_disabled_picture().data(), nullptr);
    EXPECT_DOUBLE_EQ(down->value(), 0);
    EXPECT_FALSE(down->is_dragging());

    // Only a place in the skin: orientation 3, no track, empty pictures.
    ControlProgress bare(m_form.get(), u"pbBare", Control::NORMAL);
    EXPECT_EQ(bare.orientation(), ControlProgress::LEFT_TO_RIGHT);
    EXPECT_EQ(bare.track_size(), 0);
    EXPECT_EQ(bare.background().data(), nullptr);
    EXPECT_EQ(bare.progress().data(), nullptr);
    EXPECT_DOUBLE_EQ(bare.value_from_point(Point(130, 210)), 0.5);
    // Painting empty pictures paints nothing and breaks nothing.
    bare.set_value(0.5);
    fixtures::Surface32 s(240, 268, PAPER);
    CanvasImpl impl(s.dc, Point(), Point(240, 268));
    bare.paint(Canvas(&impl), Point(), Point(240, 268));
    EXPECT_EQ(s.count(PAPER), 240 * 268);

    // A reload starts again from the defaults: pbFull has no Background.
    ControlProgress* full = m_form->bar(u"pbFull");
    full->load_properties();
    EXPECT_EQ(full->background().data(), nullptr);
    EXPECT_EQ(full->track_size(), 110);
}

TEST_F(ProgressTest, SetValueClampsAndFiresOnlyOnAChange)
{
    ControlProgress* bar = m_form->bar(u"pbRight");
    struct Step {
        double value;
        double held;
        std::vector<std::string> events;
    } steps[] = {
        { 1.5, 1, { "changed pbRight 1" } },
        { 1.5, 1, {} },
        { 1, 1, {} },
        { 0.25, 0.25, { "changed pbRight 0.25" } },
        { NaN, 0, { "changed pbRight 0" } }, // not a number counts as 0
        { NaN, 0, {} },
        { -3, 0, {} },
        { std::numeric_limits<double>::infinity(), 1, { "changed pbRight 1" } },
        { -std::numeric_limits<double>::infinity(), 0, { "changed pbRight 0" } },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        m_form->events.clear();
        bar->set_value(steps[i].value);
        EXPECT_DOUBLE_EQ(bar->value(), steps[i].held) << "step " << i;
        EXPECT_EQ(m_form->events, steps[i].events) << "step " << i;
    }
}

TEST_F(ProgressTest, SetValueInRangeAsATable)
{
    ControlProgress* bar = m_form->bar(u"pbRight");
    struct Case {
        double min, max, value, expected;
    } cases[] = {
        { 0, 10, 5, 0.5 },  { 0, 10, 10, 1 }, { 0, 10, 20, 1 },  { 0, 10, -1, 0 },   { 10, 20, 12.5, 0.25 },
        { 0, 0, 5, 0 },     { 5, 1, 3, 0 },   { -4, 4, 0, 0.5 }, { 0, 10, NaN, 0 },  { NaN, 10, 5, 0 },
        { 0, NaN, 5, 0 },   { 0, 1e308, 1e308, 1 },
    };
    for (const Case& c : cases) {
        bar->set_value(0.75);
        bar->set_value_in_range(c.min, c.max, c.value);
        EXPECT_DOUBLE_EQ(bar->value(), c.expected) << c.min << ".." << c.max << " at " << c.value;
    }
}

// B background, G progress, R track, D disabled track, counted from the top
// of a vertical bar and from the left of a horizontal one: 110 pixels, a
// 10-pixel track, so 100 pixels of travel.
TEST_F(ProgressTest, FillAndTrackInTheFourDirections)
{
    struct Case {
        const char16_t* id;
        double value;
        const char* runs;
    } cases[] = {
        // 0: grows downwards, progress over the background from the top
        { u"pbDown", 0, "R10 B100" },
        { u"pbDown", 0.25, "G25 R10 B75" },
        { u"pbDown", 0.999, "G99 R10 B1" }, // truncated
        { u"pbDown", 1, "G100 R10" },
        { u"pbDown", 7, "G100 R10" },
        { u"pbDown", -1, "R10 B100" },
        { u"pbDown", NaN, "R10 B100" },
        // 1: grows leftwards, background over the progress from the left
        { u"pbLeft", 0, "B100 R10" },
        { u"pbLeft", 0.25, "B75 R10 G25" },
        { u"pbLeft", 0.999, "R10 G100" }, // 0.1 pixel of background
        { u"pbLeft", 1, "R10 G100" },
        { u"pbLeft", 7, "R10 G100" },
        { u"pbLeft", -1, "B100 R10" },
        { u"pbLeft", NaN, "B100 R10" },
        // 2: grows upwards, background over the progress from the top
        { u"pbUp", 0, "B100 R10" },
        { u"pbUp", 0.25, "B75 R10 G25" },
        { u"pbUp", 0.999, "R10 G100" },
        { u"pbUp", 1, "R10 G100" },
        { u"pbUp", 7, "R10 G100" },
        { u"pbUp", -1, "B100 R10" },
        { u"pbUp", NaN, "B100 R10" },
        // 3: grows rightwards, progress over the background from the left
        { u"pbRight", 0, "R10 B100" },
        { u"pbRight", 0.25, "G25 R10 B75" },
        { u"pbRight", 0.999, "G99 R10 B1" },
        { u"pbRight", 1, "G100 R10" },
        { u"pbRight", 7, "G100 R10" },
        { u"pbRight", -1, "R10 B100" },
        { u"pbRight", NaN, "R10 B100" },
        // an unknown direction: the background alone
        { u"pbOdd", 0.5, "B110" },
        // a track as long as the bar: the track alone, wherever the value
        { u"pbFull", 0.5, "R110" },
    };
    for (const Case& c : cases) {
        ControlProgress* bar = m_form->bar(c.id);
        bar->set_value(0.5);
        bar->set_value(c.value);
        EXPECT_EQ(runs(*bar), c.runs) << skintest::name_of(bar) << " at " << c.value;
    }
}

TEST_F(ProgressTest, TheLayoutGivesTheRectanglesPainted)
{
    struct Case {
        const char16_t* id;
        ControlProgress::Layout layout;
    } cases[] = {
        { u"pbDown", { { 10, 10 }, { 20, 25 }, { 10, 35 }, { 20, 10 } } },
        { u"pbLeft", { { 40, 10 }, { 75, 20 }, { 115, 10 }, { 10, 20 } } },
        { u"pbUp", { { 160, 10 }, { 20, 75 }, { 160, 85 }, { 20, 10 } } },
        { u"pbRight", { { 40, 40 }, { 25, 20 }, { 65, 40 }, { 10, 20 } } },
        { u"pbOdd", { {}, {}, {}, {} } },
    };
    for (const Case& c : cases) {
        ControlProgress* bar = m_form->bar(c.id);
        bar->set_value(0.25);
        ControlProgress::Layout l = bar->layout();
        EXPECT_EQ(l.part_position, c.layout.part_position) << skintest::name_of(bar);
        EXPECT_EQ(l.part_size, c.layout.part_size) << skintest::name_of(bar);
        EXPECT_EQ(l.track_position, c.layout.track_position) << skintest::name_of(bar);
        EXPECT_EQ(l.track_size, c.layout.track_size) << skintest::name_of(bar);
    }
}

TEST_F(ProgressTest, ADisabledBarOrContainerShowsTheDisabledTrack)
{
    ControlProgress* bar = m_form->bar(u"pbRight");
    bar->set_value(0.25);
    bar->set_enabled(false);
    EXPECT_EQ(runs(*bar), "G25 D10 B75");
    bar->set_enabled(true);
    m_form->set_enabled(false);
    EXPECT_EQ(runs(*bar), "G25 D10 B75");
    m_form->set_enabled(true);
    EXPECT_EQ(runs(*bar), "G25 R10 B75");
}

TEST_F(ProgressTest, PositionFromAPointAsATable)
{
    struct Case {
        const char16_t* id;
        Point p;
        double expected;
    } cases[] = {
        // slider at x = 0, 110 wide, track 10: travel of 100 after half a track
        { u"sldSeek", { 5, 150 }, 0 },      { u"sldSeek", { 55, 150 }, 0.5 },  { u"sldSeek", { 200, 150 }, 1 },
        { u"sldSeek", { -50, 150 }, 0 },    { u"sldSeek", { 30, 0 }, 0.25 },   // only the axis counts
        { u"sldBack", { 105, 180 }, 0 },    { u"sldBack", { 5, 180 }, 1 },     { u"sldBack", { 80, 180 }, 0.25 },
        // vertical bars at y = 10, 110 high
        { u"pbDown", { 20, 15 }, 0 },       { u"pbDown", { 20, 65 }, 0.5 },    { u"pbDown", { 20, 115 }, 1 },
        { u"pbUp", { 170, 115 }, 0 },       { u"pbUp", { 170, 40 }, 0.75 },    { u"pbUp", { 170, 15 }, 1 },
        // no travel, no direction
        { u"pbFull", { 40, 110 }, 0 },      { u"pbFull", { 100, 110 }, 0 },    { u"pbFull", { 500, 110 }, 0 },
        { u"pbOdd", { 100, 80 }, 0 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(m_form->bar(c.id)->value_from_point(c.p), c.expected)
            << skintest::name_of(m_form->bar(c.id)) << " at " << c.p.x << "," << c.p.y;
}

// Down, moves and up routed by the form: every press and move asks, the
// release does not, and the value moves only when the listener moves it.
TEST_F(ProgressTest, ADragSessionReportsRequestsAndLeavesTheValueAlone)
{
    m_form->set_active(true);
    ControlProgress* slider = m_form->bar(u"sldSeek");
    struct Step {
        char what; // d down, m move, u up
        Point p;
        int double_click;
        std::vector<std::string> events;
        bool dragging;
    } steps[] = {
        { 'm', { 55, 150 }, 0, {}, false },                       // hovering asks nothing
        { 'd', { 55, 150 }, 0, { "track sldSeek 0.5" }, true },
        { 'm', { 80, 150 }, 0, { "track sldSeek 0.75" }, true },
        { 'm', { 80, 40 }, 0, { "track sldSeek 0.75" }, true },  // off the control, still captured
        { 'm', { 300, 150 }, 0, { "track sldSeek 1" }, true },    // clamped
        { 'm', { -20, 150 }, 0, { "track sldSeek 0" }, true },
        { 'u', { -20, 150 }, 0, {}, false },
        { 'm', { 30, 150 }, 0, {}, false },                       // released: moves ask nothing
        { 'd', { 30, 150 }, 0, { "track sldSeek 0.25" }, true },
        { 'u', { 30, 150 }, 0, {}, false },
        { 'd', { 30, 150 }, 1, {}, false },                       // the second press of a double tap
        { 'm', { 60, 150 }, 0, {}, false },
        { 'u', { 60, 150 }, 1, {}, false },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        route(s.what, s.p, s.double_click);
        EXPECT_EQ(m_form->events, s.events) << "step " << i;
        EXPECT_EQ(slider->is_dragging(), s.dragging) << "step " << i;
        EXPECT_DOUBLE_EQ(slider->value(), 0) << "step " << i;
    }
}

TEST_F(ProgressTest, AListenerThatSeeksMovesTheThumbWithThePointer)
{
    m_form->set_active(true);
    m_form->follow = true;
    ControlProgress* slider = m_form->bar(u"sldSeek");
    struct Step {
        char what;
        Point p;
        std::vector<std::string> events;
        const char* runs;
    } steps[] = {
        { 'd', { 30, 150 }, { "track sldSeek 0.25", "changed sldSeek 0.25" }, "G25 R10 B75" },
        { 'm', { 30, 150 }, { "track sldSeek 0.25" }, "G25 R10 B75" }, // the same value fires no change
        { 'm', { 95, 150 }, { "track sldSeek 0.9", "changed sldSeek 0.9" }, "G90 R10 B10" },
        { 'u', { 95, 150 }, {}, "G90 R10 B10" },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        route(s.what, s.p, 0);
        EXPECT_EQ(m_form->events, s.events) << "step " << i;
        EXPECT_EQ(runs(*slider), s.runs) << "step " << i;
    }
}

TEST_F(ProgressTest, ADisabledSliderGetsNoPresses)
{
    m_form->set_active(true);
    ControlProgress* slider = m_form->bar(u"sldSeek");
    slider->set_enabled(false);
    route('d', Point(55, 150), 0);
    route('m', Point(80, 150), 0);
    route('u', Point(80, 150), 0);
    EXPECT_TRUE(m_form->events.empty());
    EXPECT_FALSE(slider->is_dragging());
}

// The stylus on the screen, through the window and its message loop, and the
// form painted into the frame buffer and saved as a PNG picture.
TEST_F(ProgressTest, AFormWithBarsAndASliderOnTheScreen)
{
    host::Screen::instance().resize(240, 320);
    m_form->set_active(true);
    m_form->follow = true;
    m_form->bar(u"pbDown")->set_value(0.25);
    m_form->bar(u"pbLeft")->set_value(0.5);
    m_form->bar(u"pbUp")->set_value(0.75);
    m_form->bar(u"pbRight")->set_value(1);
    m_form->bar(u"sldBack")->set_enabled(false);
    testkit::pump();
    m_form->events.clear();
    testkit::drag(testkit::client_to_screen(m_form->hwnd(), 30, 150), testkit::client_to_screen(m_form->hwnd(), 55, 150),
                  5);
    EXPECT_EQ(m_form->events.back(), "changed sldSeek 0.5");
    EXPECT_EQ(m_form->events.front(), "track sldSeek 0.25");
    EXPECT_DOUBLE_EQ(m_form->bar(u"sldSeek")->value(), 0.5);
    testkit::pump();

    ASSERT_TRUE(skintest::save_screen_png("progress.png"));

    skintest::expect_screen_pixels(*m_form, {
        { 5, 5, PAPER, "form background" },
        { 20, 30, FILL, "pbDown progress" },       { 20, 37, THUMB, "pbDown track" },
        { 20, 50, BACK, "pbDown background" },
        { 60, 20, BACK, "pbLeft background" },      { 95, 20, THUMB, "pbLeft track" },
        { 130, 20, FILL, "pbLeft progress" },
        { 170, 20, BACK, "pbUp background" },       { 170, 40, THUMB, "pbUp track" },
        { 170, 100, FILL, "pbUp progress" },
        { 100, 50, FILL, "pbRight progress" },      { 145, 50, THUMB, "pbRight track at the end" },
        { 60, 80, BACK, "pbOdd: only the background" },
        { 100, 110, THUMB, "pbFull: only the track" },
        { 20, 150, FILL, "slider progress" },       { 55, 150, THUMB, "slider track" },
        { 70, 150, BACK, "slider background" },
        { 105, 180, THUMB_OFF, "disabled slider track" },
        { 120, 150, PAPER, "beside the slider" },
    });
}

// On a screen twice the skin's the track and the places double with it, so
// the same press on the doubled slider asks for the same position.
TEST_F(ProgressTest, TheTrackSizeFollowsTheSkinScale)
{
    m_form.reset();
    skintest::use_device(host::DeviceKind::PocketPC, 480, 640);
    Properties doubled(u"\\skins\\progress\\progress.skin", Point(480, 640));
    ASSERT_EQ(doubled.scale(), 2);
    BarsForm form(&doubled);
    ControlProgress* slider = form.bar(u"sldSeek");
    EXPECT_EQ(slider->track_size(), 20);
    EXPECT_EQ(slider->size(), Point(220, 40));
    EXPECT_DOUBLE_EQ(slider->value_from_point(slider->position() + Point(110, 20)), 0.5);
}
