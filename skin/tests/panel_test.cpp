// Panels and scroll bars: the bar's layout read as rectangles and as pixels of
// flat-colour pictures, its range repairs, presses, repeats and thumb drags,
// its invariant under random use, and a panel's focus, hit test and painting.
#include "skin/AutoControls.h"
#include "skin/ControlButton.h"
#include "skin/ControlPanel.h"
#include "skin/ControlPanelAutoScroll.h"
#include "skin/ControlScrollBar.h"
#include "skin/tests/FormTestSupport.h"
#include "skin/tests/SkinTestSupport.h"

#include "platform/host/Screen.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace skinner;

namespace {

// One flat colour per picture, so a pixel read from the screen names the part that painted it. The
// values have to match the pictures of the panels skin.
constexpr std::uint32_t PAPER = 0xFFFFFF, PANEL = 0xFFFF00, AMIN = 0xFF0000, AMAX = 0x0000FF, SPACE = 0x808080,
                        THUMB = 0x00FF00, BTN = 0x000000;

// An auto-scroll panel whose content is a page-area button.
class AutoScroll : public ControlPanelAutoScroll {
public:
    // The base class is constructed first, so inner_container() can be asked for the parent of
    // content. On destruction content goes first, before the base that holds its container.
    AutoScroll(Container* container, const std::u16string& id)
        : ControlPanelAutoScroll(container, id)
        , content(inner_container(), u"tplSpace", TEMPLATE)
    {
    }
    void show(Point content_size)
    {
        layout_view(&content, content_size);
        place_scroll_bars();
    }
    ControlButton content;
};

// The form "Panels" of the panels skin with its two panels, a button and two
// bars; each on_scroll goes into events as "sbV 45".
class PanelsForm : public Form {
public:
    explicit PanelsForm(Properties* properties)
        : Form(nullptr, properties, u"Panels", nullptr)
    {
        main = std::make_unique<ControlPanel>(this, u"pnlMain");
        bare = std::make_unique<ControlPanel>(this, u"pnlBare");
        outer = std::make_unique<ControlButton>(this, u"btnOuter");
        vbar = std::make_unique<ControlScrollBar>(this, u"sbV");
        hbar = std::make_unique<ControlScrollBar>(this, u"sbH");
        scroll = std::make_unique<AutoScroll>(this, u"scrAuto");
    }
    // Takes the controls down in the reverse order of their creation while the form is still a
    // whole PanelsForm. Left to the members, events would go first, as it is declared last, and
    // on_scroll writes to it.
    ~PanelsForm() override
    {
        scroll.reset();
        hbar.reset();
        vbar.reset();
        outer.reset();
        bare.reset();
        main.reset();
    }

    void on_scroll(Control* sender) override
    {
        // The position is read inside the call, and the tests expect it to be the new one already.
        // The cast is unchecked, so sender has to be a scroll bar.
        events.push_back(skintest::name_of(sender) + " " +
                         std::to_string(static_cast<ControlScrollBar*>(sender)->position()));
    }

    std::unique_ptr<ControlPanel> main, bare;
    std::unique_ptr<ControlButton> outer;
    std::unique_ptr<ControlScrollBar> vbar, hbar;
    std::unique_ptr<AutoScroll> scroll;
    std::vector<std::string> events;
};

std::string rect(const Control& c)
{
    std::ostringstream s;
    s << c.position().x << "," << c.position().y << " " << c.size().x << "x" << c.size().y;
    return s.str();
}

class PanelTest : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        register_standard_auto_controls();
        m_properties = skintest::load_skin("panels");
        m_form = std::make_unique<PanelsForm>(m_properties.get());
    }
    void TearDown() override
    {
        // The form was given a raw pointer to the properties and must go before them.
        m_form.reset();
        m_properties.reset();
        testkit::UiTest::TearDown();
    }

    // The five buttons of a bar, "min | max | min space | thumb | max space".
    static std::string layout(const ControlScrollBar& bar)
    {
        return rect(bar.min_button()) + " | " + rect(bar.max_button()) + " | " + rect(bar.min_space()) + " | " +
               rect(bar.thumb()) + " | " + rect(bar.max_space());
    }

    std::unique_ptr<Properties> m_properties;
    std::unique_ptr<PanelsForm> m_form;
};

}

TEST_F(PanelTest, BarPropertiesComeFromTheSkin)
{
    ControlScrollBar& v = *m_form->vbar;
    EXPECT_TRUE(v.is_vertical());
    EXPECT_FALSE(m_form->hbar->is_vertical());
    EXPECT_EQ(v.minimum(), 0);
    // With the page of 10 this makes 90 the last position. These values and the arrow sizes below
    // are what the numbers in the later tests rest on.
    EXPECT_EQ(v.maximum(), 100);
    EXPECT_EQ(v.page(), 10);
    EXPECT_EQ(v.position(), 0);
    EXPECT_EQ(v.step(), 1);
    EXPECT_EQ(v.min_button_size(), Point(20, 10));
    EXPECT_EQ(v.max_button_size(), Point(20, 12));
    EXPECT_EQ(v.thumb().template_name(), u"tplThumb");
    EXPECT_FALSE(v.thumb().wants_focus());
}

// The vertical bar: 20 x 200 at (200, 10), arrows 10 and 12, thumb at least 6
// long, so F = 172; the horizontal one: 180 x 16 at (10, 250), arrows 16, F = 142.
TEST_F(PanelTest, ScrollBarLayoutFollowsThePosition)
{
    // F is what the arrows and the shortest thumb leave: 200 - 10 - 12 - 6 = 172. The page areas
    // get F * position / 100 and F * (90 - position) / 100, rounded down, and the thumb the rest:
    // at 45 both are 77, leaving 178 - 154 = 24. The horizontal figures fit a range of 50 with a
    // page of 5: at 20 the areas are 142 * 20 / 50 = 56 and 142 * 25 / 50 = 71, and the thumb is
    // 148 - 127 = 21.
    struct Case {
        bool vertical;
        int position;
        const char* layout;
    } cases[] = {
        { true, 0, "200,10 20x10 | 200,198 20x12 | 200,20 20x0 | 200,20 20x24 | 200,44 20x154" },
        { true, 45, "200,10 20x10 | 200,198 20x12 | 200,20 20x77 | 200,97 20x24 | 200,121 20x77" },
        { true, 90, "200,10 20x10 | 200,198 20x12 | 200,20 20x154 | 200,174 20x24 | 200,198 20x0" },
        { true, 500, "200,10 20x10 | 200,198 20x12 | 200,20 20x154 | 200,174 20x24 | 200,198 20x0" },
        { false, 0, "10,250 16x16 | 174,250 16x16 | 26,250 0x16 | 26,250 21x16 | 47,250 127x16" },
        { false, 20, "10,250 16x16 | 174,250 16x16 | 26,250 56x16 | 82,250 21x16 | 103,250 71x16" },
        { false, 45, "10,250 16x16 | 174,250 16x16 | 26,250 127x16 | 153,250 21x16 | 174,250 0x16" },
    };
    for (const Case& c : cases) {
        ControlScrollBar& bar = c.vertical ? *m_form->vbar : *m_form->hbar;
        bar.set_position(c.position);
        EXPECT_EQ(layout(bar), c.layout) << (c.vertical ? "vertical " : "horizontal ") << c.position;
    }
}

TEST_F(PanelTest, RangeAndPageAreRepaired)
{
    ControlScrollBar& v = *m_form->vbar;
    // Past the last position, 100 - 10, so the bar stops at 90 and reports that value, not the one
    // asked for.
    v.set_position(95);
    EXPECT_EQ(v.position(), 90);
    v.set_position(-5);
    EXPECT_EQ(v.position(), 0);
    EXPECT_EQ(m_form->events, (std::vector<std::string> { "sbV 90", "sbV 0" }));

    // With a page as large as the range, 0 is the one position left, and the thumb gets the whole
    // track: 200 - 10 - 12 = 178.
    v.set_page(200);
    EXPECT_EQ(v.page(), 100);
    EXPECT_EQ(v.position(), 0);
    EXPECT_EQ(rect(v.thumb()), "200,20 20x178") << "the thumb fills the track";

    m_form->events.clear();
    // Several repairs at once: the maximum rises to 30, the range is then empty, so the page drops
    // to 0, and the old position 0 is lifted to the minimum. The thumb fills the track here too,
    // though there is no range to divide by.
    v.set_range(30, 10);
    EXPECT_EQ(v.maximum(), 30) << "maximum raised to the minimum";
    EXPECT_EQ(v.page(), 0);
    EXPECT_EQ(v.position(), 30);
    EXPECT_EQ(rect(v.thumb()), "200,20 20x178");
    // An empty range: the arrows move nothing and report nothing.
    m_form->events.clear();
    // y = 15 lies in the min arrow (10..19), and 205 below in the max arrow (198..209).
    m_form->mouse_down(0, Point(205, 15), 0);
    m_form->mouse_up(0, Point(205, 15), 0);
    m_form->mouse_down(0, Point(205, 205), 0);
    m_form->mouse_up(0, Point(205, 205), 0);
    EXPECT_EQ(v.position(), 30);
    EXPECT_TRUE(m_form->events.empty());
}

TEST_F(PanelTest, ArrowsAndPageAreasStepAndRepeatWhileHeld)
{
    ControlScrollBar& v = *m_form->vbar;
    m_form->mouse_down(0, Point(205, 205), 0);
    EXPECT_EQ(v.position(), 1) << "one step at once";
    // Read while the button is held, because the id is 0 after the release; the old id is used
    // again below to send a late tick.
    const int timer = v.max_button().timer_id();
    ASSERT_NE(timer, 0);
    for (int tick = 1; tick <= 5; ++tick)
        m_form->on_timer(timer);
    EXPECT_EQ(v.position(), 1) << "no repeat in the first 0.5 s";
    m_form->on_timer(timer);
    EXPECT_EQ(v.position(), 2) << "the sixth tick repeats";
    m_form->on_timer(timer);
    m_form->on_timer(timer);
    EXPECT_EQ(v.position(), 4) << "then every tick";
    m_form->mouse_up(0, Point(205, 205), 0);
    EXPECT_EQ(v.max_button().timer_id(), 0);
    m_form->on_timer(timer);
    EXPECT_EQ(v.position(), 4) << "nothing after the release";

    // The page area below the thumb, then the one above it, then the min arrow.
    m_form->mouse_down(0, Point(205, 150), 0);
    m_form->mouse_up(0, Point(205, 150), 0);
    EXPECT_EQ(v.position(), 14);
    m_form->mouse_down(0, Point(205, 22), 0);
    m_form->mouse_up(0, Point(205, 22), 0);
    EXPECT_EQ(v.position(), 4);
    m_form->mouse_down(0, Point(205, 15), 0);
    m_form->mouse_up(0, Point(205, 15), 0);
    EXPECT_EQ(v.position(), 3);
    EXPECT_EQ(m_form->events, (std::vector<std::string> { "sbV 1", "sbV 2", "sbV 3", "sbV 4", "sbV 14", "sbV 4", "sbV 3" }));
}

TEST_F(PanelTest, ThumbDragFollowsThePointerAndStopsAtTheEnds)
{
    ControlScrollBar& v = *m_form->vbar;
    // Grabbed 4 pixels below its top at y = 20: the top follows the pointer less 4.
    m_form->mouse_down(0, Point(210, 24), 0);
    EXPECT_EQ(v.position(), 0);
    // The pointer at 110 less the 4 puts the thumb's top at 106, which is 86 below the track's
    // start at 20, and 86 * 100 / 172 = 50.
    m_form->mouse_move(Point(210, 24 + 86));
    EXPECT_EQ(v.position(), 50) << "86 of 172 pixels is half the range";
    m_form->mouse_move(Point(210, 1000));
    EXPECT_EQ(v.position(), 90) << "never beyond maximum - page";
    // The pointer is far off the bar, yet moves still reach the thumb until the button is
    // released.
    m_form->mouse_move(Point(210, -1000));
    EXPECT_EQ(v.position(), 0);
    m_form->mouse_up(0, Point(210, -1000), 0);
    m_form->mouse_move(Point(210, 150));
    EXPECT_EQ(v.position(), 0) << "released: moves do nothing";
}

TEST_F(PanelTest, ABarShorterThanItsArrowsAndThumb)
{
    ControlScrollBar& v = *m_form->vbar;
    // The arrows need 10 + 12 = 22 of the 20 pixels and overlap: the max arrow is counted back
    // from the end, 30 - 12 = 18, while the track starts at 20. The page areas and the thumb then
    // have length zero.
    v.set_rect(Point(200, 10), Point(20, 20));
    EXPECT_EQ(rect(v.min_space()), "200,20 20x0");
    EXPECT_EQ(rect(v.max_space()), "200,18 20x0");
    EXPECT_EQ(rect(v.thumb()), "200,20 20x0") << "starts after the min arrow; no negative size";
    // With no length at all the parts are expected at 0,0; the arrow keeps its size of 20 x 10 and
    // the thumb has none.
    v.set_rect(Point(200, 10), Point(20, 0));
    EXPECT_EQ(rect(v.thumb()), "0,0 0x0");
    EXPECT_EQ(rect(v.min_button()), "0,0 20x10");
}

// Random ranges, pages, positions and thumb drags: after each the invariant
// holds, the five buttons tile the bar in order, and on_scroll came exactly
// when the position changed.
TEST_F(PanelTest, ScrollBarInvariantUnderRandomUse)
{
    for (bool vertical : { true, false }) {
        ControlScrollBar& bar = vertical ? *m_form->vbar : *m_form->hbar;
        // Fixed seeds make a failing run repeatable with the same standard library; another
        // library may map the generator's output to other values.
        std::mt19937 random(vertical ? 20261218 : 1218);
        auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        // The bar is not reset between steps, so each operation meets whatever range, page and
        // position the earlier ones left.
        for (int step = 0; step < 300; ++step) {
            const int before = bar.position();
            m_form->events.clear();
            std::string what;
            switch (in(0, 3)) {
            case 0: {
                // a may exceed b; the maximum is then raised to a.
                int a = in(-50, 150), b = in(-50, 150);
                bar.set_range(a, b);
                what = "range " + std::to_string(a) + " " + std::to_string(b);
                break;
            }
            case 1: {
                int p = in(-20, 200);
                bar.set_page(p);
                what = "page " + std::to_string(p);
                break;
            }
            case 2: {
                int p = in(-100, 300);
                bar.set_position(p);
                what = "position " + std::to_string(p);
                break;
            }
            default: {
                const Control& t = bar.thumb();
                // Computed before the press, since t refers to the live thumb and changes as the
                // bar moves. The centre lies inside the thumb, which is at least 6 long.
                Point grab = t.position() + Point(t.size().x / 2, t.size().y / 2);
                Point to(in(-50, 290), in(-50, 370));
                m_form->mouse_down(0, grab, 0);
                m_form->mouse_move(to);
                m_form->mouse_up(0, to, 0);
                what = "drag";
                break;
            }
            }
            SCOPED_TRACE(what + " at step " + std::to_string(step));
            ASSERT_GE(bar.maximum(), bar.minimum());
            ASSERT_GE(bar.page(), 0);
            ASSERT_LE(bar.page(), bar.maximum() - bar.minimum());
            ASSERT_GE(bar.position(), bar.minimum());
            ASSERT_LE(bar.position(), bar.maximum() - bar.page());
            // A call whose corrected result equals the old position must report nothing. For a
            // drag, one event for the whole gesture also means that press and release add none of
            // their own.
            const size_t expected_events = bar.position() != before ? 1 : 0;
            ASSERT_EQ(m_form->events.size(), expected_events);

            auto lead = [&](const Control& c) { return vertical ? c.position().y : c.position().x; };
            auto length = [&](const Control& c) { return vertical ? c.size().y : c.size().x; };
            // Both bars begin at 10 on their own axis: (200, 10) and (10, 250).
            const int start = vertical ? 10 : 10, along = vertical ? 200 : 180;
            // Each part must start where the one before it ends, and the last must end with the
            // bar, so a gap or overlap of one pixel fails. Random positions put the rounding of
            // the page areas to the test, as the thumb has to take up what they leave.
            ASSERT_EQ(lead(bar.min_button()), start);
            ASSERT_EQ(lead(bar.min_space()), start + length(bar.min_button()));
            ASSERT_EQ(lead(bar.thumb()), lead(bar.min_space()) + length(bar.min_space()));
            ASSERT_EQ(lead(bar.max_space()), lead(bar.thumb()) + length(bar.thumb()));
            ASSERT_EQ(lead(bar.max_button()), lead(bar.max_space()) + length(bar.max_space()));
            ASSERT_EQ(lead(bar.max_button()) + length(bar.max_button()), start + along);
            ASSERT_GE(length(bar.thumb()), 6);
        }
    }
}

TEST_F(PanelTest, FocusInsideAPanelPassesUpToTheForm)
{
    m_form->set_active(true);
    m_form->outer->set_focus();
    ASSERT_EQ(m_form->focused_child(), m_form->outer.get());
    Container* inner = m_form->main->inner_container();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->form_kind(), u"PanelInner");
    Control* b = inner->find_control(u"btnB");
    ASSERT_NE(b, nullptr);
    // Focus set on the button is recorded on two levels: the form has the panel as its focused
    // child, and the panel's container has the button.
    b->set_focus();
    EXPECT_EQ(m_form->focused_child(), m_form->main.get());
    EXPECT_EQ(inner->focused_child(), b);
    EXPECT_TRUE(inner->is_active());
    EXPECT_TRUE(b->has_focus());

    // Away and back by the pointer: the form focuses the panel, the panel its child.
    m_form->outer->set_focus();
    EXPECT_FALSE(inner->is_active());
    // (25, 25) lies on btnA, which is at 20,20 30x20, so the click moves the inner focus from btnB
    // to btnA besides bringing the panel back.
    m_form->mouse_down(0, Point(25, 25), 0);
    m_form->mouse_up(0, Point(25, 25), 0);
    EXPECT_EQ(m_form->focused_child(), m_form->main.get());
    EXPECT_EQ(inner->focused_child(), inner->find_control(u"btnA"));
}

TEST_F(PanelTest, PanelChildrenAndBackgroundTakeThePointer)
{
    ControlPanel& main = *m_form->main;
    ControlPanel& bare = *m_form->bare;
    Control* a = main.inner_container()->find_control(u"btnA");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(rect(*a), "20,20 30x20") << "placed inside the panel";
    EXPECT_NE(main.background().data(), nullptr) << "the template form's background";
    EXPECT_EQ(bare.background().data(), nullptr);
    EXPECT_TRUE(main.hit_test(Point(15, 65))) << "on the background";
    EXPECT_FALSE(main.hit_test(Point(115, 65))) << "outside";
    EXPECT_FALSE(bare.hit_test(Point(150, 40))) << "no background: passes through";
    // A local child is destroyed at the end of the test body, before TearDown removes the panel
    // that holds it. It covers x = 130..149 and y = 20..39, so (170, 60) misses it.
    ControlButton child(bare.inner_container(), u"tplMin", Control::TEMPLATE);
    child.set_rect(Point(130, 20), Point(20, 20));
    EXPECT_TRUE(bare.hit_test(Point(135, 25))) << "but not over a child";
    EXPECT_FALSE(bare.hit_test(Point(170, 60)));
    EXPECT_EQ(main.preferred_size(), Point(100, 60));
}

TEST_F(PanelTest, PanelsAndBarsOnTheScreen)
{
    host::Screen::instance().resize(240, 320);
    m_form->set_active(true);
    // Puts the thumb at y = 97..120, as in the layout test. The table below reads the pixels on
    // both sides of each joint of this bar, such as 96 and 97, so a part that is one pixel off
    // fails.
    m_form->vbar->set_position(45);
    testkit::pump();
    ASSERT_TRUE(skintest::save_screen_png("panels.png"));

    skintest::expect_screen_pixels(*m_form, {
        { 5, 5, PAPER, "form background" },      { 15, 65, PANEL, "panel background" },
        { 25, 25, BTN, "button in the panel" },  { 150, 40, PAPER, "the bare panel shows the form" },
        { 210, 12, AMIN, "min arrow" },          { 210, 19, AMIN, "min arrow's end" },
        { 210, 20, SPACE, "min page area" },     { 210, 96, SPACE, "min page area's end" },
        { 210, 97, THUMB, "thumb" },             { 210, 120, THUMB, "thumb's end" },
        { 210, 121, SPACE, "max page area" },    { 210, 197, SPACE, "max page area's end" },
        { 210, 198, AMAX, "max arrow" },         { 210, 209, AMAX, "max arrow's end" },
        { 210, 210, PAPER, "below the bar" },    { 12, 258, AMIN, "horizontal min arrow" },
        { 30, 258, THUMB, "horizontal thumb" },  { 100, 258, SPACE, "horizontal page area" },
        { 180, 258, AMAX, "horizontal max arrow" },
    });
}

// The panel at (10, 100), 100 x 80, borders 2: a view of 96 x 76 at (12, 102)
// without bars; a bar takes 10 and its two 1-pixel gaps.
TEST_F(PanelTest, AutoScrollShowsTheBarsTheContentNeeds)
{
    AutoScroll& panel = *m_form->scroll;
    EXPECT_TRUE(panel.vertical_bar().is_vertical());
    EXPECT_FALSE(panel.horizontal_bar().is_vertical());
    EXPECT_FALSE(panel.vertical_bar().wants_focus());
    EXPECT_FALSE(panel.horizontal_bar().wants_focus());
    // The bars affect each other, as one takes 10 + 2 = 12 pixels. Content of 96 x 100 fits the
    // width until the vertical bar cuts it to 84; content of 100 x 70 fits the height until the
    // horizontal bar cuts it from 76 to 64. Content of exactly 96 x 76 needs no bar.
    struct Case {
        Point content;
        const char* view;
        bool vertical, horizontal;
    } cases[] = {
        { Point(50, 50), "12,102 96x76", false, false },
        { Point(96, 76), "12,102 96x76", false, false },
        { Point(50, 100), "12,102 84x76", true, false },
        { Point(200, 50), "12,102 96x64", false, true },
        { Point(96, 100), "12,102 84x64", true, true },  // the vertical bar narrows the view
        { Point(100, 70), "12,102 84x64", true, true },  // the horizontal bar lowers it
    };
    // One panel goes through the cases in turn, so a bar shown for one case must disappear again
    // when the next does not need it.
    for (const Case& c : cases) {
        panel.show(c.content);
        EXPECT_EQ(rect(panel.content), c.view) << c.content.x << "x" << c.content.y;
        EXPECT_EQ(panel.vertical_bar().is_visible(), c.vertical) << c.content.x << "x" << c.content.y;
        EXPECT_EQ(panel.horizontal_bar().is_visible(), c.horizontal) << c.content.x << "x" << c.content.y;
    }
    // Left by the last case, where both bars show. The view ends at x = 12 + 84 = 96; after one
    // gap the bar takes 97..106, and the other gap ends at the border at 108. Along its length it
    // loses a pixel at each end: 64 - 2 = 62.
    EXPECT_EQ(rect(panel.vertical_bar()), "97,103 10x62");
    EXPECT_EQ(rect(panel.horizontal_bar()), "13,167 82x10");
    EXPECT_EQ(rect(panel.vertical_bar().max_button()), "97,160 10x5") << "the bar lays out its buttons";
}
