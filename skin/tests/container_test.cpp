// Containers: the anchor layout as a table, z-order for painting and hit
// testing, focus cycling by tab order and keys, and pointer routing with
// hover and capture, all as tables of what the controls see.
#include "skin/tests/FormTestSupport.h"

#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"

#include <gtest/gtest.h>

using namespace skinner;
using skintest::Box;
using skintest::journal;
using Lines = std::vector<std::string>;

namespace {

class ContainerTest : public skintest::FormFixture {
protected:
    void SetUp() override
    {
        skintest::FormFixture::SetUp();
        m_form = std::make_unique<skintest::RecordingForm>(nullptr, m_properties.get(), u"Dialog");
        journal().clear();
    }
    void TearDown() override
    {
        m_form.reset();
        skintest::FormFixture::TearDown();
    }
    std::unique_ptr<skintest::RecordingForm> m_form;
};

}

TEST(AnchorLayout, RulesAsATable)
{
    struct Case {
        Anchor anchor;
        int origin, actual, skin, p, s;
        Container::Span expected;
    } cases[] = {
        // container skin 240 x 320 shown at 480 x 640, a child at (10, 20) of (100, 30)
        { Anchor::MIN_SIDE, 0, 480, 240, 10, 100, { 10, 100 } },
        { Anchor::MIN_SIDE, 0, 640, 320, 20, 30, { 20, 30 } },
        { Anchor::BOTH_SIDE, 0, 480, 240, 10, 100, { 10, 340 } },
        { Anchor::BOTH_SIDE, 0, 640, 320, 20, 30, { 20, 350 } },
        { Anchor::MAX_SIDE, 0, 480, 240, 10, 100, { 250, 100 } },
        { Anchor::MAX_SIDE, 0, 640, 320, 20, 30, { 340, 30 } },
        { Anchor::RATIO, 0, 480, 240, 10, 100, { 20, 200 } },
        { Anchor::RATIO, 0, 640, 320, 20, 30, { 40, 60 } },
        { Anchor::CENTER, 0, 480, 240, 10, 100, { 70, 100 } },
        { Anchor::CENTER, 0, 640, 320, 20, 30, { 55, 30 } },
        // the origin of an inner container offsets every rule
        { Anchor::MIN_SIDE, 5, 480, 240, 10, 100, { 15, 100 } },
        { Anchor::MAX_SIDE, 5, 480, 240, 10, 100, { 255, 100 } },
        { Anchor::RATIO, 5, 480, 240, 10, 100, { 25, 200 } },
        // truncation toward zero: 100 * 7 / 3 = 233, 100 * 12 / 3 = 400
        { Anchor::RATIO, 0, 100, 3, 7, 5, { 233, 167 } },
        { Anchor::CENTER, 0, 100, 3, 7, 5, { 298, 5 } },
        // a shrinking container
        { Anchor::BOTH_SIDE, 0, 200, 240, 10, 100, { 10, 60 } },
        { Anchor::MAX_SIDE, 0, 200, 240, 10, 100, { -30, 100 } },
        // a container skin size of 0: the skin place, no division
        { Anchor::RATIO, 3, 480, 0, 10, 100, { 13, 100 } },
        { Anchor::CENTER, 3, 480, 0, 10, 100, { 13, 100 } },
        // products beyond 32 bits
        { Anchor::RATIO, 0, 2000000, 1000000, 30000, 2000, { 60000, 4000 } },
    };
    for (const Case& c : cases) {
        Container::Span got = Container::layout_axis(c.anchor, c.origin, c.actual, c.skin, c.p, c.s);
        EXPECT_EQ(got, c.expected) << "anchor " << int(c.anchor) << " actual " << c.actual << " skin " << c.skin
                                   << " -> " << got.position << "," << got.size;
    }
}

TEST_F(ContainerTest, ChildrenFollowTheirAnchorsWhenTheFormResizes)
{
    Box* max = m_form->add(u"ctlMax"); // MAX_SIDE across, BOTH_SIDE down
    Box* a = m_form->add(u"ctlA");
    m_form->set_rect(Point(), Point(240, 150));
    EXPECT_EQ(max->position(), Point(50, 60));
    EXPECT_EQ(max->size(), Point(30, 80));
    EXPECT_EQ(a->position(), Point(10, 10));
    EXPECT_EQ(a->size(), Point(50, 20));
    EXPECT_EQ(m_form->required_size(), Point(200, 100));
}

TEST_F(ContainerTest, CenterOnAFormWithoutSizeKeepsTheSkinPlace)
{
    skintest::RecordingForm zero(nullptr, m_properties.get(), u"Zero");
    EXPECT_EQ(zero.skin_size(), Point());
    Box centre(&zero, u"ctlCenter");
    zero.set_rect(Point(), Point(300, 200));
    EXPECT_EQ(centre.position(), Point(10, 10));
    EXPECT_EQ(centre.size(), Point(20, 20));
}

TEST_F(ContainerTest, EqualZOrdersPaintTheEarlierOverTheLaterAndHitItFirst)
{
    Box* a = m_form->add(u"ctlA");
    Box* b = m_form->add(u"ctlB");
    b->set_rect(a->position(), a->size());
    const auto& children = m_form->children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], b);
    EXPECT_EQ(children[1], a);
    m_form->mouse_down(0, Point(20, 20), 0);
    EXPECT_EQ(m_form->captured_child(), a);
    m_form->mouse_up(0, Point(20, 20), 0);
    b->set_z_order(1); // now on top
    EXPECT_EQ(m_form->children().back(), b);
    m_form->mouse_down(0, Point(20, 20), 0);
    EXPECT_EQ(m_form->captured_child(), b);
    m_form->mouse_up(0, Point(20, 20), 0);
}

TEST_F(ContainerTest, FocusCyclesByTabOrderThenZOrder)
{
    // Made C, B, A: the sequence is A, B, C with tab orders 2, 1, 1.
    m_form->add(u"ctlC");
    m_form->add(u"ctlB");
    m_form->add(u"ctlA");
    m_form->set_active(true);
    m_form->set_focused_child(nullptr); // the first one made took the focus: start from none
    Lines visits;
    EXPECT_TRUE(m_form->focus_next(true));
    visits.push_back(skintest::name_of(m_form->focused_child()));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(m_form->focus_next(true));
        visits.push_back(skintest::name_of(m_form->focused_child()));
    }
    EXPECT_EQ(visits, (Lines { "ctlB", "ctlC", "ctlA", "ctlB" }));
    m_form->set_focused_child(nullptr);
    m_form->focus_next(false);
    EXPECT_EQ(skintest::name_of(m_form->focused_child()), "ctlA"); // backward from none: the last
    m_form->focus_next(false);
    EXPECT_EQ(skintest::name_of(m_form->focused_child()), "ctlC");
}

TEST_F(ContainerTest, KeysMoveTheFocus)
{
    m_form->add(u"ctlC");
    Box* b = m_form->add(u"ctlB");
    m_form->add(u"ctlA");
    m_form->set_active(true);
    SetFocus(m_form->hwnd());
    b->set_focus();
    auto focused = [&] { return skintest::name_of(m_form->focused_child()); };
    auto with_keys = [&](std::initializer_list<unsigned> held, KeyCode key) {
        for (unsigned vk : held)
            testkit::inject_key(vk, true);
        testkit::pump();
        bool handled = m_form->Container::on_key_down(key);
        for (unsigned vk : held)
            testkit::inject_key(vk, false);
        testkit::pump();
        return handled;
    };
    struct Case {
        std::initializer_list<unsigned> held;
        KeyCode key;
        bool handled;
        const char* focus;
    } cases[] = {
        { {}, KEY_TAB, true, "ctlC" },         { {}, KEY_DOWN, true, "ctlA" },
        { {}, KEY_UP, true, "ctlC" },          { { VK_SHIFT }, KEY_TAB, true, "ctlB" },
        { { VK_CONTROL }, KEY_TAB, false, "ctlB" }, { { VK_MENU }, KEY_TAB, false, "ctlB" },
        { {}, KEY_LEFT, false, "ctlB" },       { {}, KEY_RIGHT, false, "ctlB" },
    };
    ASSERT_EQ(focused(), "ctlB");
    for (const Case& c : cases) {
        EXPECT_EQ(with_keys(c.held, c.key), c.handled) << "key " << int(c.key);
        EXPECT_EQ(focused(), c.focus) << "key " << int(c.key);
    }
    // A focused control that handles the key keeps it.
    b->handled_keys = { KEY_DOWN };
    EXPECT_TRUE(with_keys({}, KEY_DOWN));
    EXPECT_EQ(focused(), "ctlB");
}

TEST_F(ContainerTest, DownWithOneOrNoCandidate)
{
    Box* a = m_form->add(u"ctlA");
    m_form->set_active(true);
    EXPECT_TRUE(m_form->Container::on_key_down(KEY_DOWN));
    EXPECT_EQ(m_form->focused_child(), a);
    a->set_enabled(false);
    EXPECT_FALSE(m_form->Container::on_key_down(KEY_DOWN));
    EXPECT_EQ(m_form->focused_child(), nullptr);
}

TEST_F(ContainerTest, PointerRoutingAsATable)
{
    Box* a = m_form->add(u"ctlA"); // (10, 10) 50 x 20
    Box* b = m_form->add(u"ctlB"); // (70, 10)
    Box* c = m_form->add(u"ctlC"); // (130, 10)
    c->set_enabled(false);
    m_form->set_active(true);
    struct Step {
        char what; // m move, d down, u up
        int index;
        Point p;
        Lines seen;
    } steps[] = {
        { 'm', 0, { 15, 15 }, { "ctlA enter", "ctlA move 15,15" } },
        { 'm', 0, { 75, 15 }, { "ctlA leave", "ctlB enter", "ctlB move 75,15" } },
        { 'm', 0, { 135, 15 }, { "ctlB leave" } },          // disabled: no hover
        { 'd', 0, { 135, 15 }, {} },                        // no press, no capture
        { 'm', 0, { 5, 5 }, {} },
        { 'd', 0, { 20, 20 }, { "ctlA enter", "ctlA left_down 20,20 0" } }, // A took the focus when it was made
        { 'm', 0, { 100, 100 }, { "ctlA move 100,100" } }, // captured: only A, wherever
        { 'd', 2, { 75, 15 }, { "ctlA right_down 75,15 0" } },
        { 'u', 0, { 75, 15 }, { "ctlA left_up 75,15 0" } },
        { 'u', 2, { 76, 16 }, { "ctlA right_up 76,16 0" } },  // capture ends with both released
        { 'u', 0, { 15, 15 }, {} },                          // nothing captured, nothing delivered
        { 'm', 0, { 75, 15 }, { "ctlA leave", "ctlB enter", "ctlB move 75,15" } },
        { 'd', 0, { 75, 15 }, { "ctlA focus_lost", "ctlB focus_gained", "ctlB left_down 75,15 0" } },
        { 'u', 0, { 75, 15 }, { "ctlB left_up 75,15 0", "Dialog click ctlB 75,15 0" } },
        { 'd', 0, { 15, 15 }, { "ctlB leave", "ctlA enter", "ctlB focus_lost", "ctlA focus_gained", "ctlA left_down 15,15 1" } },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        journal().clear();
        int flag = i == 14 ? 1 : 0;
        if (s.what == 'm')
            m_form->mouse_move(s.p);
        else if (s.what == 'd')
            m_form->mouse_down(s.index, s.p, flag);
        else
            m_form->mouse_up(s.index, s.p, flag);
        EXPECT_EQ(journal(), s.seen) << "step " << i;
    }
    (void)b;
    (void)a;
}

TEST_F(ContainerTest, DisablingTheContainerReleasesEveryButtonOfTheCapturedControl)
{
    Box* a = m_form->add(u"ctlA");
    m_form->mouse_move(Point(12, 14));
    m_form->mouse_down(0, Point(12, 14), 0);
    journal().clear();
    m_form->set_enabled(false);
    EXPECT_EQ(journal(), (Lines { "ctlA leave", "ctlA left_up 12,14 0", "Dialog click ctlA 12,14 0", "ctlA middle_up 12,14 0", "ctlA right_up 12,14 0",
                                  "ctlA enable_changed 0", "btnAuto enable_changed 0" }));
    EXPECT_EQ(m_form->captured_child(), nullptr);
    EXPECT_EQ(m_form->hovered_child(), nullptr);
    (void)a;
}

TEST_F(ContainerTest, AControlDestroyedByItsFirstReleaseGetsNoOther)
{
    m_form->add(u"ctlA");
    m_form->mouse_move(Point(12, 14));
    for (int button : { 0, 1, 2 })
        m_form->mouse_down(button, Point(12, 14), 0);
    m_form->after_click = [this](Control*) { m_form->boxes.clear(); };
    journal().clear();
    m_form->set_enabled(false);
    EXPECT_EQ(journal(), (Lines { "ctlA leave", "ctlA left_up 12,14 0", "Dialog click ctlA 12,14 0", "btnAuto enable_changed 0" }));
    m_form->after_click = nullptr;
}

TEST_F(ContainerTest, ActivationWithNothingFocusedTellsTheChosenControlOnce)
{
    m_form->add(u"ctlA");
    m_form->set_focused_child(nullptr);
    journal().clear();
    m_form->set_active(true);
    EXPECT_EQ(journal(), (Lines { "ctlA focus_gained" }));
    m_form->set_active(false);
    journal().clear();
    m_form->set_active(true);
    EXPECT_EQ(journal(), (Lines { "ctlA focus_gained" })) << "the control focused before";
}

TEST_F(ContainerTest, ADestroyedControlIsForgottenEverywhere)
{
    Box* a = m_form->add(u"ctlA");
    m_form->set_active(true);
    a->set_focus();
    m_form->mouse_move(Point(12, 14));
    m_form->mouse_down(0, Point(12, 14), 0);
    a->start_timer(1);
    m_form->boxes.clear();
    EXPECT_EQ(m_form->focused_child(), nullptr);
    EXPECT_EQ(m_form->captured_child(), nullptr);
    EXPECT_EQ(m_form->hovered_child(), nullptr);
    EXPECT_EQ(m_form->children().size(), 1u);
    journal().clear();
    m_form->mouse_up(0, Point(12, 14), 0);
    EXPECT_TRUE(journal().empty());
}

TEST_F(ContainerTest, AutoControlsAreRemadeOnReload)
{
    Control* first = m_form->find_control(u"btnAuto");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<Box*>(first)->face, (Colour { 255, 255, 0, 0 }));
    Box* a = m_form->add(u"ctlA");
    a->face = Colour { 1, 2, 3, 0 };
    m_form->reload_properties();
    EXPECT_EQ(m_form->children().size(), 2u);
    EXPECT_NE(m_form->find_control(u"btnAuto"), nullptr);
    EXPECT_EQ(a->face, (Colour { 0, 255, 0, 0 })); // the skin names it
    EXPECT_FALSE(Container::register_auto_control(u"Auto.Grid", nullptr));
}
