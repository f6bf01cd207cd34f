// The control base: identity and properties from the skin, the key and
// anchor tables, visibility, enabled state and focus moves, timers, dirty
// areas, and events passed up unchanged to the form's listener.
#include "skin/FormImpl.h"
#include "skin/tests/FormTestSupport.h"

#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"
#include "platform/user/timers.h"

#include <gtest/gtest.h>

using namespace skinner;
using skintest::Box;
using skintest::journal;

namespace {

using ControlTest = skintest::FormFixture;

}

TEST(KeyCodes, VirtualKeysTranslateByTheTable)
{
    struct Case {
        UINT vk;
        int code;
    } cases[] = {
        { VK_SHIFT, 1 }, { VK_CONTROL, 2 }, { VK_MENU, 3 }, { VK_LEFT, 4 }, { VK_RIGHT, 5 }, { VK_UP, 6 },
        { VK_DOWN, 7 }, { VK_ESCAPE, 8 }, { VK_RETURN, 9 }, { VK_SPACE, 10 }, { VK_BACK, 11 }, { VK_DELETE, 12 },
        { VK_INSERT, 13 }, { VK_HOME, 14 }, { VK_END, 15 }, { VK_NEXT, 16 }, { VK_PRIOR, 17 }, { VK_TAB, 18 },
        { VK_APPS, 19 }, { 'A', 20 }, { 'M', 32 }, { 'Z', 45 }, { '0', 46 }, { '9', 55 }, { VK_F1, 0 },
        { VK_NUMPAD0, 0 }, { 'a', 0 }, { 0, 0 }, { 0xFF, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(FormImpl::translate_key(c.vk)), c.code) << "virtual key " << c.vk;
    EXPECT_EQ(FormImpl::action_key(), KEY_ENTER);
}

TEST_F(ControlTest, OnlyTheModifiersAnswerWhetherTheyAreHeld)
{
    skintest::RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    SetFocus(form.hwnd());
    testkit::inject_key(VK_SHIFT, true);
    testkit::pump();
    EXPECT_TRUE(Control::is_key_down(KEY_SHIFT));
    EXPECT_FALSE(Control::is_key_down(KEY_CONTROL));
    EXPECT_FALSE(Control::is_key_down(KEY_ENTER));
    testkit::inject_key(VK_SHIFT, false);
    testkit::pump();
    EXPECT_FALSE(Control::is_key_down(KEY_SHIFT));
}

TEST(Anchors, NamesCompareExactly)
{
    struct Case {
        const char16_t* name;
        Anchor anchor;
    } cases[] = {
        { u"MIN_SIDE", Anchor::MIN_SIDE }, { u"BOTH_SIDE", Anchor::BOTH_SIDE }, { u"MAX_SIDE", Anchor::MAX_SIDE },
        { u"RATIO", Anchor::RATIO },       { u"CENTER", Anchor::CENTER },       { u"center", Anchor::MIN_SIDE },
        { u"", Anchor::MIN_SIDE },         { u"CENTER ", Anchor::MIN_SIDE },
    };
    for (const Case& c : cases)
        EXPECT_EQ(anchor_from_name(c.name), c.anchor);
}

TEST_F(ControlTest, PropertiesComeFromTheSkin)
{
    skintest::RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    Box* max = form.add(u"ctlMax");
    Box* lower = form.add(u"ctlLower");
    EXPECT_EQ(max->skin_position(), Point(10, 60));
    EXPECT_EQ(max->skin_size(), Point(30, 30));
    EXPECT_EQ(max->anchor_x(), Anchor::MAX_SIDE);
    EXPECT_EQ(max->anchor_y(), Anchor::BOTH_SIDE);
    EXPECT_FALSE(max->wants_focus());
    EXPECT_TRUE(max->gestures(Point()));
    EXPECT_NE(max->cursor().handle(), nullptr);
    EXPECT_EQ(max->face, (Colour { 0, 128, 128, 0 }));
    EXPECT_EQ(lower->anchor_x(), Anchor::MIN_SIDE); // "center" is not a name
    EXPECT_EQ(lower->z_order(), 5);
    EXPECT_EQ(form.find_control(u"btnAuto")->z_order(), 0); // made by the form itself
}

TEST_F(ControlTest, TemplateControlsHaveNoIdAndNeverCollide)
{
    skintest::RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    Box one(&form, u"tplButton", Control::TEMPLATE);
    Box two(&form, u"tplButton", Control::TEMPLATE);
    EXPECT_TRUE(one.id().empty());
    EXPECT_EQ(one.template_name(), u"tplButton");
    EXPECT_EQ(one.get_int(u"Height", 0), 16);
    EXPECT_EQ(one.get_string(u"Text", u""), u"Menu_Ok");
    EXPECT_EQ(two.get_int(u"Missing", 42), 42);
}

TEST_F(ControlTest, ADuplicateIdEndsTheProgram)
{
    EXPECT_EXIT(
        {
            skintest::RecordingForm form(nullptr, m_properties.get(), u"Dialog");
            form.add(u"ctlA");
            form.add(u"ctlA");
        },
        ::testing::ExitedWithCode(3), "Container::register_control.*control with id \\{ctlA\\} already exists in container");
}

TEST_F(ControlTest, HidingOrDisablingTheFocusedControlMovesTheFocusOn)
{
    skintest::RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    Box* a = form.add(u"ctlA");
    Box* b = form.add(u"ctlB");
    Box* c = form.add(u"ctlC");
    form.set_active(true);
    b->set_focus();
    ASSERT_TRUE(b->has_focus());
    b->set_visible(false); // B, C, A by tab order: C is next
    EXPECT_TRUE(c->has_focus());
    c->set_enabled(false);
    EXPECT_TRUE(a->has_focus());
    a->set_want_focus(false);
    EXPECT_EQ(form.focused_child(), nullptr); // nobody is left
    b->set_visible(true);                     // a candidate again, and the form has no focus
    EXPECT_TRUE(b->has_focus());
}

TEST_F(ControlTest, ShowAndEnableNotificationsFollowTheContainer)
{
    skintest::RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    Box* a = form.add(u"ctlA");
    form.set_shown(false);
    journal().clear();
    a->set_visible(false); // hidden in a hidden container: nothing
    EXPECT_TRUE(journal().empty());
    a->set_visible(true); // shown while the container is hidden
    EXPECT_EQ(journal(), (std::vector<std::string> { "ctlA show_changed 0" }));
    form.set_shown(true);
    form.set_enabled(false);
    journal().clear();
    a->set_enabled(false); // already disabled through the container
    EXPECT_TRUE(journal().empty());
    a->set_enabled(true);
    form.set_enabled(true);
    EXPECT_EQ(journal(), (std::vector<std::string> { "ctlA enable_changed 1", "btnAuto enable_changed 1" }));
}

TEST_F(ControlTest, SettingTheSameRectangleMarksNothingDirty)
{
    skintest::RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    Box* a = form.add(u"ctlA");
    testkit::pump();
    ASSERT_EQ(form.impl()->dirty_size(), Point());
    a->set_rect(a->position(), a->size());
    EXPECT_EQ(form.impl()->dirty_size(), Point());
    a->set_rect(Point(0, 0), Point(5, 5));
    EXPECT_EQ(form.impl()->dirty_position(), Point(0, 0));
    EXPECT_EQ(form.impl()->dirty_size(), Point(60, 30)); // old and new area together
}

TEST_F(ControlTest, TimersReachOnlyTheirOwnControl)
{
    testkit::TestClock clock;
    skintest::RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    Box* a = form.add(u"ctlA");
    Box* b = form.add(u"ctlB");
    std::vector<platform::TimerEvent> events;
    platform::set_timer_observer([&](const platform::TimerEvent& e) { events.push_back(e); });
    a->start_timer(0.3);
    int id = a->timer_id();
    EXPECT_GT(id, 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].elapse_ms, 300u);
    b->dispatch_timer(id); // not B's
    testkit::advance(650);
    EXPECT_EQ(journal(), (std::vector<std::string> { "ctlA timer " + std::to_string(id), "ctlA timer " + std::to_string(id) }));
    a->stop_timer();
    EXPECT_EQ(a->timer_id(), 0);
    events.clear();
    a->stop_timer(); // id 0: no timer stopped
    EXPECT_TRUE(events.empty());
    b->start_timer(1);
    EXPECT_GT(b->timer_id(), id); // ids are never reused
    platform::set_timer_observer(nullptr);
}

TEST_F(ControlTest, EventsReachTheFormUnchanged)
{
    skintest::RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    Box* a = form.add(u"ctlA");
    a->on_click(a, MouseEvent { 1, 7, -3 });
    a->on_command(u"Select");
    a->on_track(a, 0.25);
    EXPECT_EQ(journal(), (std::vector<std::string> { "Dialog click ctlA 7,-3 1", "Dialog command Select",
                                                     "Dialog track ctlA 0.250000" }));
}

// An event of a control in an inner container reaches the outer listener unchanged.
TEST_F(ControlTest, EventsPassThroughNestedContainers)
{
    skintest::RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    Box* panel = form.add(u"ctlA");
    Container inner(&form, m_properties.get(), u"Dialog", panel);
    Box* inside = nullptr;
    {
        inside = new Box(&inner, u"ctlB");
    }
    inside->on_click(inside, MouseEvent { 0, 3, 4 });
    EXPECT_EQ(journal(), (std::vector<std::string> { "Dialog click ctlB 3,4 0" }));
    delete inside;
}
