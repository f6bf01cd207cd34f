// The menu model on the test skin: the manager's order and listing, the soft
// keys composed from item specs, popups as the layer records them, and
// chosen entries reaching the form as named commands.
#include "skin/ControlMenuMain.h"
#include "skin/MenuManagerImpl.h"
#include "skin/MenuMainButton.h"
#include "skin/MenuMainSubMenu.h"
#include "skin/PopupMenu.h"
#include "skin/SoftKeys.h"
#include "skin/tests/FormTestSupport.h"
#include "skin/tests/MenuTestSupport.h"
#include "skin/tests/SkinTestSupport.h"

#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/MenuScript.h"
#include "platform/user/menus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace skinner;
using skintest::FillingSubMenu;
using skintest::journal;
using skintest::show_menu;

namespace {

std::string utf8(const std::u16string& s) { return platform::to_host_utf8(s); }

// "text<command>" with "!" for greyed, "*" for checked, "|" for a separator after,
// and the entries in braces.
std::string show(const MenuItem& m)
{
    std::string out = utf8(m.text) + "<" + utf8(m.command) + ">";
    if (!m.enabled)
        out += "!";
    if (m.checked)
        out += "*";
    if (m.separator_after)
        out += "|";
    // Braces appear only when there is at least one entry, so an item with an empty sub-menu
    // prints like a plain one. Entries are shown by the same function, which is how nested menus
    // nest their braces.
    if (m.sub_items.count() > 0) {
        out += "{";
        for (int i = 0; i < m.sub_items.count(); ++i)
            out += (i ? " " : "") + show(m.sub_items[i]);
        out += "}";
    }
    return out;
}

class MenuTest : public skintest::FormFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the form is built on m_properties, which comes from
        // the fixture base.
        FormFixture::SetUp();
        form = std::make_unique<skintest::RecordingForm>(nullptr, m_properties.get(), u"Dialog");
        // The name is the first word of each journal line the form writes, as in "form command
        // cmdSave".
        form->name = "form";
    }
    void TearDown() override
    {
        // Controls were given pointers to the panel or the form as their parent, so they go first,
        // then the panel, then the form. The base, with the properties the form points to, is torn
        // down last.
        controls.clear();
        panel.reset();
        form.reset();
        FormFixture::TearDown();
    }
    // The fixture owns what is made here. The raw pointer is good until controls is cleared or
    // that element is erased, and controls keeps the order of making, which is not the order of
    // the menu.
    template <typename T, typename... A>
    T* make(A&&... args)
    {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        controls.push_back(std::move(c));
        return raw;
    }
    std::vector<std::string> listed()
    {
        std::vector<std::string> out;
        // The order is the manager's own; nothing is sorted here, so the tests see ties between
        // equal z-orders as the manager left them.
        for (const MenuManager::Item* i : form->menu_manager().items())
            out.push_back(utf8(i->describe().command));
        return out;
    }

    std::unique_ptr<skintest::RecordingForm> form;
    std::unique_ptr<Container> panel;
    std::vector<std::unique_ptr<Control>> controls;
};

TEST_F(MenuTest, ListIsStableByZOrder)
{
    make<MenuMainButton>(form.get(), u"A", u"a", 0, u"");
    make<MenuMainButton>(form.get(), u"B", u"b", 0, u"");
    // C is made last but its -1 sorts before the two zeros, and A and B, equal at 0, keep the
    // order in which they were made.
    make<MenuMainButton>(form.get(), u"C", u"c", -1, u"");
    EXPECT_EQ(listed(), (std::vector<std::string> { "C", "A", "B" }));
    // The first element is A, the first one made, though A is second in the menu.
    controls.erase(controls.begin());
    EXPECT_EQ(listed(), (std::vector<std::string> { "C", "B" })) << "a destroyed button leaves the list";
}

TEST_F(MenuTest, ButtonIsListedOnceAndOnlyWhileShown)
{
    panel = std::make_unique<Container>(form.get(), m_properties.get(), u"Dialog", form.get());
    // The panel is hidden before the button is made in it, so the first check covers a button that
    // is born out of sight and not one that was listed and then removed.
    panel->set_shown(false);
    auto* inner = make<MenuMainButton>(panel.get(), u"inner", u"Inner", 0, u"");
    make<MenuMainButton>(form.get(), u"outer", u"Outer", 1, u"");
    EXPECT_EQ(listed(), (std::vector<std::string> { "outer" })) << "a button in a hidden panel is not in the menu";
    panel->set_shown(true);
    EXPECT_EQ(listed(), (std::vector<std::string> { "inner", "outer" }));
    // The button leaves and rejoins the list while its panel stays shown. A second registration
    // would show up as "inner" twice.
    inner->set_visible(false);
    inner->set_visible(true);
    EXPECT_EQ(listed(), (std::vector<std::string> { "inner", "outer" })) << "listed once";
    panel->set_shown(false);
    EXPECT_EQ(listed(), (std::vector<std::string> { "outer" }));
    // The button's own flag changes while the panel already hides it. Being listed needs both to
    // be shown, so showing the panel afterwards must not bring the button back.
    inner->set_visible(false);
    panel->set_shown(true);
    EXPECT_EQ(listed(), (std::vector<std::string> { "outer" })) << "a hidden button stays out when its panel shows";
}

// One manager item of a composition table.
struct Spec {
    // True makes a FillingSubMenu with the given entries; false makes a MenuMainButton, and
    // entries is then not used.
    bool submenu;
    std::u16string id, text;
    int z;
    // The tag decides where an item goes: OK puts it on the ok key, MENU merges a sub-menu's
    // entries into the menu key, TAB sets them between separators. An empty tag, or another one
    // such as "quit", leaves the item a plain entry of the menu key.
    std::u16string tag;
    std::vector<std::u16string> entries;
};

struct KeyCase {
    const char* name;
    std::vector<Spec> specs;
    // Both expected keys are in the notation of show(); "<>" is a key with neither label nor
    // command.
    std::string ok_key;
    std::string menu_key;
};

TEST_F(MenuTest, SoftKeysComposedFromItemSpecs)
{
    const std::u16string OK = u"#smartphone_ok#", MENU = u"#smartphone_menu#", TAB = u"#smartphone_tab#";
    // In the row about passes, the tab, merged and plain items have z-orders 0, 1 and 2, yet the
    // key lists First, then m1, then t1 and t2: the pass outranks the z-order. The mark after m1
    // opens the tab group and the one after t2 closes it. The key is labelled More, after the
    // merged sub-menu, where a key without one is labelled Menu.
    const std::vector<KeyCase> cases = {
        { "nothing", {}, "<>", "<>" },
        { "one ok is the key itself", { { false, u"select", u"Select", 0, OK, {} } }, "Select<select>", "<>" },
        { "two ok open an Action menu",
          { { false, u"a", u"A", 0, OK, {} }, { false, u"b", u"B", 1, OK, {} } },
          "Action<>{A<a> B<b>}", "<>" },
        { "a merged sub-menu names the key",
          { { true, u"edit", u"Edit", 0, MENU, { u"cut", u"copy", u"paste" } } },
          "<>", "Edit<>{cut<cut> copy<copy> paste<paste>}" },
        { "an untagged sub-menu is one entry; plain ids are entries",
          { { true, u"view", u"View", 0, u"", { u"big", u"small" } }, { false, u"quit", u"Quit", 1, u"quit", {} } },
          "<>", "Menu<>{View<view>{big<big> small<small>} Quit<quit>}" },
        { "passes in order: plain, merged, tab between separators",
          { { true, u"tabs", u"Tabs", 0, TAB, { u"t1", u"t2" } },
            { true, u"more", u"More", 1, MENU, { u"m1" } },
            { false, u"first", u"First", 2, u"", {} } },
          "<>", "More<>{First<first> m1<m1>| t1<t1> t2<t2>|}" },
        { "a lone merged entry becomes the key", { { true, u"one", u"One", 0, MENU, { u"only" } } }, "<>", "only<only>" },
    };
    for (const KeyCase& c : cases) {
        // All rows share one form, so the last row's items must leave its manager before this
        // row's are made; otherwise they would be composed into these keys too.
        controls.clear();
        std::vector<FillingSubMenu*> subs;
        for (const Spec& s : c.specs) {
            if (s.submenu)
                subs.push_back(make<FillingSubMenu>(form.get(), s.id, s.text, s.z, s.tag, s.entries));
            else
                make<MenuMainButton>(form.get(), s.id, s.text, s.z, s.tag);
        }
        MenuItem ok(u"", u""), menu(u"", u"");
        build_ok_key(form->menu_manager(), ok, *m_properties);
        build_menu_key(form->menu_manager(), menu, *m_properties);
        EXPECT_EQ(show(ok), c.ok_key) << c.name;
        EXPECT_EQ(show(menu), c.menu_key) << c.name;
        // Both keys have been built by now, so a count of 1 means that only one of the two builds
        // filled the sub-menu.
        for (FillingSubMenu* s : subs)
            EXPECT_EQ(s->inits, 1) << c.name << ": filled once per composition";
    }
}

TEST_F(MenuTest, EntriesWithoutTargetGetTheSubMenusTarget)
{
    auto* sub = make<FillingSubMenu>(form.get(), u"edit", u"Edit", 0, u"", std::vector<std::u16string> { u"cut" });
    MenuItem menu(u"", u"");
    build_menu_key(form->menu_manager(), menu, *m_properties);
    // The only entry becomes the key: the sub-menu itself.
    EXPECT_EQ(show(menu), "Edit<edit>{cut<cut>}");
    EXPECT_EQ(menu.target, sub);
    EXPECT_EQ(menu.sub_items[0].target, sub) << "the filler's entry gets its target";

    // This item carries just a command and a label, no target, and init_menu must still reach the
    // sub-menu and fill the item.
    MenuItem again(u"edit", u"Edit");
    form->menu_manager().init_menu(again);
    EXPECT_EQ(show(again), "Edit<edit>{cut<cut>}");
    EXPECT_EQ(again.sub_items[0].target, sub);
    // One filling came from build_menu_key and one from init_menu.
    EXPECT_EQ(sub->inits, 2) << "filled anew each time";
}

TEST_F(MenuTest, LabelsFollowTheLanguage)
{
    // The bytes spell two lines, "sel Pick" and "none X": the id of an item, then its label.
    std::string language = host::device_root() + "/English.lng";
    skintest::write_bytes(language, std::vector<uint8_t>({ 's', 'e', 'l', ' ', 'P', 'i', 'c', 'k', '\n', 'n', 'o', 'n',
                                                           'e', ' ', 'X', '\n' }));
    // The language is loaded before the buttons are made, so the label "Select" given to the
    // constructor is already replaced when text() is first read.
    ASSERT_TRUE(m_properties->load_language(u"\\English.lng"));
    auto* sel = make<MenuMainButton>(form.get(), u"sel", u"Select", 0, u"#smartphone_ok#");
    auto* none = make<MenuMainButton>(form.get(), u"none", u"", 1, u"");
    EXPECT_EQ(sel->text(), u"Pick");
    MenuItem ok(u"", u"");
    build_ok_key(form->menu_manager(), ok, *m_properties);
    EXPECT_EQ(show(ok), "Pick<sel>");
    // The language does have a label X for this id. A button made with an empty label must not
    // pick it up, even when its properties are loaded again.
    none->load_properties();
    EXPECT_EQ(none->text(), u"") << "an empty label stays empty";
}

TEST_F(MenuTest, DisabledAndCheckedStateIsDescribed)
{
    auto* b = make<MenuMainButton>(form.get(), u"b", u"B", 0, u"");
    b->set_checked(true);
    b->set_enabled(false);
    EXPECT_EQ(show(b->describe()), "B<b>!*");
    EXPECT_EQ(b->describe().target, b);
    EXPECT_FALSE(b->wants_focus());
}

TEST_F(MenuTest, SeparatorOnEmptyMenuChangesNothing)
{
    MenuItem m(u"m", u"M");
    // A separator is not an entry of its own but a mark on the last entry. With no entries there
    // is nothing to mark; after x is added, the same call turns "X<x>" into "X<x>|".
    m.add_separator();
    EXPECT_EQ(show(m), "M<m>");
    m.add(MenuItem(u"x", u"X"));
    m.add_separator();
    EXPECT_EQ(show(m), "M<m>{X<x>|}");
    MenuItem copy = m;
    copy.sub_items[0].text = u"Y";
    EXPECT_EQ(show(m), "M<m>{X<x>|}") << "a copy copies its entries";
}

TEST_F(MenuTest, PopupFilledAsTheLayerRecordsIt)
{
    MenuItem root(u"", u"");
    MenuItem save(u"save", u"&Save");
    save.shortcut = u"Ctrl+S";
    save.separator_after = true;
    root.add(save);
    MenuItem off(u"off", u"Off");
    off.enabled = false;
    off.checked = true;
    root.add(off);
    MenuItem sub(u"more", u"More");
    sub.add(MenuItem(u"deep", u"Deep"));
    sub.add_separator();
    root.add(sub);
    root.add_separator();

    // The table starts with one unused place, so the first command gets index 1, and an entry's id
    // is its index: save 1, off 2, deep 3. The sub-menu "more" takes no place and shows id 0.
    std::vector<std::u16string> commands(1);
    std::vector<Listener*> targets(1, nullptr);
    HMENU menu = CreatePopupMenu();
    // The separator after save stands between two entries and is drawn. Those after deep and after
    // more would come last in their menus, so they are left out.
    fill_popup_menu(root, menu, commands, &targets);
    EXPECT_EQ(show_menu(platform::describe_menu(menu)), "&Save\tCtrl+S#1 - Off#2!* More#0{Deep#3}")
        << "ids follow the command table; no separator closes a menu";
    EXPECT_EQ(commands, (std::vector<std::u16string> { u"", u"save", u"off", u"deep" }));
    EXPECT_EQ(targets.size(), commands.size());
    DestroyMenu(menu);
}

TEST_F(MenuTest, ChosenEntriesReachTheFormByName)
{
    make<ControlMenuMain>(form.get(), u"menu", Control::NO_SKIN);
    auto* save = make<MenuMainButton>(form.get(), u"cmdSave", u"Save", 0, u"");
    make<FillingSubMenu>(form.get(), u"cmdView", u"View", 1, u"", std::vector<std::u16string> { u"zoom" });
    MenuItem key(u"", u"");
    build_menu_key(form->menu_manager(), key, *m_properties);

    testkit::MenuScript script;
    // The answers are used up in order, one for each popup of the loop below: a plain entry, an
    // entry inside a sub-menu, then a dismissal.
    script.choose(u"Save").choose_path({ u"View", u"zoom" }).cancel();
    for (int i = 0; i < 3; ++i) {
        // The choice is only returned, not sent. The test passes it to the target itself, and the
        // target, the button or the sub-menu, hands the command on to the form under the entry's
        // name.
        PopupChoice choice = track_popup_menu(*save, key, Point(10, 10), 0, 2);
        if (choice.target)
            choice.target->on_command(choice.command);
        if (i == 2) {
            EXPECT_TRUE(choice.command.empty() && !choice.target) << "dismissed";
        }
    }
    EXPECT_EQ(journal(), (std::vector<std::string> { "form command cmdSave", "form command zoom" }));
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(show_menu(script.shown()[0].items), "Save#1 View#0{zoom#2}");
}

TEST_F(MenuTest, SecondMenuMainIsFatal)
{
    make<ControlMenuMain>(form.get(), u"menu", Control::NO_SKIN);
    // The statement runs in a child process, so its exit with code 3 does not end the test run.
    EXPECT_EXIT(ControlMenuMain(form.get(), u"menu2", Control::NO_SKIN), testing::ExitedWithCode(3),
                "");
}

}

namespace {

int g_rebuilds = 0;

class CountingBar : public MenuManagerImpl {
public:
    // Only the requests are counted; no native menu is marked for building.
    void mark_dirty(Form&) override { ++g_rebuilds; }
};

std::unique_ptr<MenuManagerImpl> make_counting_bar(HWND, bool, bool) { return std::make_unique<CountingBar>(); }

class MenuRefreshTest : public MenuTest {
protected:
    void SetUp() override
    {
        // The maker is in place before the base makes the form, so a bar that the form asks for at
        // any time is a counting one. The tear-down runs the other way round: the form goes first,
        // then the maker.
        MenuManagerImpl::set_maker(&make_counting_bar);
        g_rebuilds = 0;
        MenuTest::SetUp();
    }
    void TearDown() override
    {
        MenuTest::TearDown();
        MenuManagerImpl::set_maker(nullptr);
    }
};

TEST_F(MenuRefreshTest, ChangesRebuildOnlyAFormWithAMainMenu)
{
    auto* b = make<MenuMainButton>(form.get(), u"b", u"B", 0, u"");
    b->set_enabled(false);
    EXPECT_EQ(g_rebuilds, 0) << "no main-menu control, no native menu";
    make<ControlMenuMain>(form.get(), u"menu", Control::NO_SKIN);
    // The button was there before the main menu, and its earlier changes counted for nothing; the
    // new control asks for one build that covers them.
    EXPECT_EQ(g_rebuilds, 1);
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    // The steps build on each other, and the button enters them disabled and shown, so "enabled",
    // "hidden" and "shown" each change something. Reordering them could leave a step without
    // effect and so without a rebuild.
    const std::vector<Step> steps = {
        { "enabled", [&] { b->set_enabled(true); } },
        { "hidden", [&] { b->set_visible(false); } },
        { "shown", [&] { b->set_visible(true); } },
        { "checked", [&] { b->set_checked(true); } },
        { "reloaded", [&] { b->load_properties(); } },
        { "added", [&] { make<MenuMainButton>(form.get(), u"c", u"C", 0, u""); } },
    };
    for (const Step& step : steps) {
        int before = g_rebuilds;
        step.run();
        // One step may ask for more than one rebuild, so only growth is required, not an exact
        // number.
        EXPECT_GT(g_rebuilds, before) << step.what;
    }
}

}

namespace {

TEST(VBCollectionTest, IndexOutsideIsFatal)
{
    VBCollection<int> c;
    c.add(7);
    EXPECT_EQ(c[0], 7);
    // With one element only index 0 is valid; -1 and 1 are its neighbours on either side.
    for (int bad : { -1, 1 })
        EXPECT_EXIT(c[bad], testing::ExitedWithCode(3), "") << bad;
}

}
