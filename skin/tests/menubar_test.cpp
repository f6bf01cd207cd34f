// The native menus of forms in the three looks (Pocket PC tool bar, Pocket PC
// soft keys, Smartphone): the bar and the popups as the layer records them,
// commands coming back to the form, the template ids of the bars, the native
// buttons per action, and the Back key of the Smartphone.
#include "skin/AutoControls.h"
#include "skin/ControlButton.h"
#include "skin/ControlButtonImplMenu5Pocket.h"
#include "skin/ControlCheckBox.h"
#include "skin/ControlMenuMain.h"
#include "skin/FormImpl.h"
#include "skin/MenuMainButton.h"
#include "skin/MenuMainSubMenu.h"
#include "skin/MenuManagerImplPocket.h"
#include "skin/MenuManagerImplSmartphone.h"
#include "skin/tests/FormTestSupport.h"
#include "skin/tests/MenuTestSupport.h"
#include "skin/tests/SkinTestSupport.h"

#include "platform/core/modules.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/shell/menubar.h"
#include "platform/shell/taskbar.h"
#include "platform/testkit/LogSwitch.h"
#include "platform/testkit/MenuScript.h"
#include "platform/testkit/ui.h"
#include "platform/user/controls/edit.h"
#include "platform/user/input.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

using namespace skinner;
using skintest::FillingSubMenu;
using skintest::journal;
using skintest::show_menu;

namespace {

std::string utf8(const std::u16string& s) { return platform::to_host_utf8(s); }

// The form has one control for each kind of action under test. The positions matter because clicks
// are journalled at a button's centre: btnCancel at 120,0 with size 60 by 20 is heard as "150,10",
// and btnPlain at 60,40 as "90,50". Moving a control here changes the expected lines in several
// tests.
const char* const NATIVE_SKIN = R"(
name "Sarvello_1.00"
devices "PS"
screen 240 320
form Native {
    point Size 240 260
    control btnOk { point Position 0 0 point Size 60 20 string Action "BUTTON_OK" string Text "OK" }
    control btnYes { point Position 60 0 point Size 60 20 string Action "BUTTON_YES" string Text "Yes" }
    control btnCancel { point Position 120 0 point Size 60 20 string Action "BUTTON_CANCEL" string Text "Cancel" }
    control btnClose { point Position 180 0 point Size 60 20 string Action "BUTTON_CLOSE" string Text "Close" }
    control btnCaption { point Position 0 20 point Size 240 20 string Action "CAPTION" string Text "Title" }
    control btnBorder { point Position 0 40 point Size 60 20 string Action "BORDER_LEFT" }
    control btnPlain { point Position 60 40 point Size 60 20 string Text "Plain" }
    control btnNoMenu { point Position 120 40 point Size 60 20 string Action "BUTTON_NO_MENU" string Text "NoMenu" }
    control chkLoud { point Position 180 40 point Size 60 20 string Text "Loud" }
}
)";

// ToolBar and SoftKeys are the same Pocket PC device and differ only in the major system version
// that start() sets, 4 for the tool bar and 5 for the soft keys.
enum class Mode { ToolBar, SoftKeys, Smartphone };

const char* mode_name(Mode m)
{
    switch (m) {
    case Mode::ToolBar: return "tool bar";
    case Mode::SoftKeys: return "soft keys";
    default: return "smartphone";
    }
}

// "label#command" per button, "v" for a drop-down, "!" for greyed, "-" for a separator.
std::string show_bar(const platform::MenuBarState& s)
{
    std::string out;
    for (const auto& b : s.buttons) {
        if (!out.empty())
            out += " ";
        // A separator has no label or command to show, so the rest of the loop is skipped for it.
        if (b.style & TBSTYLE_SEP) {
            out += "-";
            continue;
        }
        out += utf8(b.text) + "#" + std::to_string(b.command);
        if (b.style & TBSTYLE_DROPDOWN)
            out += "v";
        // The state holds a bit for enabled and none for greyed, so the mark stands for the
        // missing bit.
        if (!(b.state & TBSTATE_ENABLED))
            out += "!";
    }
    return out;
}

// A test calls start() for a look, opens forms and makes controls on them, then drives the bar
// with press() and compares what commands_heard() finds in the journal.
class MenuBarTest : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        // The journal is shared by the tests, so lines left by an earlier one must go before this
        // one reads it.
        journal().clear();
    }
    void TearDown() override
    {
        // Controls point to their form and forms point to the properties, so they are released in
        // that order.
        controls.clear();
        forms.clear();
        m_properties.reset();
        // From here on the settings are ones that live outside the fixture object. Without being
        // put back, a look or a resource module chosen by one test would carry over into the next.
        MenuManagerImpl::set_maker(nullptr);
        set_button_impl_factory(nullptr);
        FormImpl::set_gesture_recognizer(nullptr);
        MenuManagerImplPocket::set_resource_module(nullptr);
        host::profile().os_major = 5;
        skintest::use_device(host::DeviceKind::PocketPC, 240, 320);
        testkit::UiTest::TearDown();
    }
    // This may be called several times in one test, and each call replaces m_properties. Forms and
    // controls made on the old properties must be gone by then, which is why the loops over the
    // looks clear both at the end of each round.
    void start(Mode mode)
    {
        skintest::use_device(mode == Mode::Smartphone ? host::DeviceKind::Smartphone : host::DeviceKind::PocketPC, 240,
                             320);
        host::profile().os_major = mode == Mode::ToolBar ? 4 : 5;
        register_standard_auto_controls();
        std::string host_skin = host::device_root() + "/skins/native/native.skin";
        std::filesystem::create_directories(host::device_root() + "/skins/native");
        std::string errors;
        // The description is compiled into a file below the device root, the same file that the
        // next statement opens by its device path.
        ASSERT_TRUE(skintest::compile_description(NATIVE_SKIN, host_skin, "", errors)) << errors;
        m_properties = std::make_unique<Properties>(u"\\skins\\native\\native.skin", Point(240, 320));
    }
    skintest::RecordingForm* open_form(skintest::RecordingForm* parent = nullptr)
    {
        // The vector holds pointers, so a form stays where it is when more are opened, and the
        // returned pointer lasts until its element is erased.
        forms.push_back(std::make_unique<skintest::RecordingForm>(parent, m_properties.get(), u"Native"));
        skintest::RecordingForm* f = forms.back().get();
        f->name = "form";
        f->set_active(true);
        return f;
    }
    template <typename T, typename... A>
    T* make(A&&... args)
    {
        controls.push_back(std::make_unique<T>(std::forward<A>(args)...));
        // The cast back to T is exact because the element has just been made as a T.
        return static_cast<T*>(controls.back().get());
    }
    // The bar after the form's next message (changes made outside one wait for it).
    platform::MenuBarState bar_of(const Form& f)
    {
        SendMessageW(f.hwnd(), WM_NULL, 0, 0);
        testkit::pump();
        // The bar is looked up only after the message and the pump, so its state includes the
        // changes that were waiting.
        HWND bar = platform::menu_bar_of(f.hwnd());
        EXPECT_TRUE(bar) << "the form has a bar";
        // A form without a bar has already failed the check above; an empty state lets the caller
        // go on and compare against no buttons.
        return bar ? platform::menu_bar_state(bar).value_or(platform::MenuBarState {}) : platform::MenuBarState {};
    }
    // A tap on the bar's button of that command (Pocket PC), or the soft key (Smartphone).
    void press(const Form& f, Mode mode, int command)
    {
        if (mode == Mode::Smartphone) {
            // The left key's command maps to the first soft key and any other command to the
            // second, so a wrong number is not noticed here as it is on the Pocket PC.
            testkit::press_key(command == int(MenuManagerImplSmartphone::LeftKey) ? VK_TSOFT1 : VK_TSOFT2);
            testkit::pump();
            return;
        }
        // The loop binds to a member of the temporary that bar_of() returns, which keeps that
        // temporary alive until the loop ends. The buttons are a snapshot taken before the tap, so
        // the function returns after the first match and does not look further.
        for (const auto& b : bar_of(f).buttons)
            if (b.command == command) {
                testkit::tap((b.rect.left + b.rect.right) / 2, (b.rect.top + b.rect.bottom) / 2);
                testkit::pump();
                return;
            }
        ADD_FAILURE() << "no button " << command;
    }
    std::vector<std::string> commands_heard() const
    {
        std::vector<std::string> out;
        // A search that may match only at position 0 serves as a test for the prefix. Two prefixes
        // are needed because menu items are heard as "form command" and skin buttons as "form
        // click"; other lines, such as those for keys, are dropped.
        for (const std::string& line : journal())
            if (line.rfind("form command", 0) == 0 || line.rfind("form click", 0) == 0)
                out.push_back(line);
        return out;
    }

    // Even without the tear-down this order of members is needed: they are destroyed from the last
    // to the first, controls before forms before properties.
    std::unique_ptr<Properties> m_properties;
    std::vector<std::unique_ptr<skintest::RecordingForm>> forms;
    std::vector<std::unique_ptr<Control>> controls;
};

const std::u16string OK = u"#smartphone_ok#", MENU = u"#smartphone_menu#";

struct Spec {
    bool submenu;
    std::u16string id, text;
    int z;
    std::u16string tag;
    std::vector<std::u16string> entries;
    // Only plain buttons are given this; the test does not pass it on for a sub-menu.
    bool separator_after { false };
};

// One press: the command of the button or key, the answer given to its menu
// (none: no menu expected), what the menu showed and what the form heard.
struct Press {
    int command;
    // One text picks an entry of the menu itself; two or more are a path through its sub-menus.
    std::vector<std::u16string> answer;
    std::string shown;
    std::string heard;
};

struct BarCase {
    Mode mode;
    // The number of the look comes first, 0 for the tool bar, 1 for Pocket PC soft keys and 2 for
    // the Smartphone, then the bar as show_bar() writes it.
    std::string look_and_bar;
    std::vector<Press> presses;
};

TEST_F(MenuBarTest, MenuComposedFromItemSpecsInEveryLook)
{
    const std::vector<Spec> specs = {
        { false, u"cmdOpen", u"&Open", 0, u"", {}, true },
        { true, u"cmdView", u"View", 1, u"", { u"big", u"small" } },
        { false, u"cmdSelect", u"Select", 2, OK, {} },
        { true, u"cmdMore", u"More", 3, MENU, { u"exit", u"about" } },
        { false, u"cmdLast", u"Last", 4, u"", {}, true },
    };
    // On the tool bar each item is a button, numbered from 100 to 104, and the separator takes no
    // number. Popup entries start at 105 in both drop-downs, so 105 is big or exit depending on
    // which menu is open. With soft keys only 100 and 101 are taken and entries start at 102; on
    // the Smartphone they start at 1. The separator after Last is missing from the tool bar, where
    // it would come at the end, but shows in the popups, where the merged exit and about follow
    // it.
    const std::vector<BarCase> cases = {
        { Mode::ToolBar,
          "0 Open#100 - View#101v Select#102 More#103v Last#104",
          { { 102, {}, "", "form command cmdSelect" },
            { 101, { u"small" }, "big#105 small#106", "form command small" },
            { 103, { u"about" }, "exit#105 about#106", "form command about" },
            { 100, {}, "", "form command cmdOpen" } } },
        { Mode::SoftKeys,
          "1 Select#100 More#101v",
          { { 100, {}, "", "form command cmdSelect" },
            { 101, { u"View", u"big" }, "&Open#102 - View#0{big#103 small#104} Last#105 - exit#106 about#107",
              "form command big" },
            { 101, { u"exit" }, "&Open#102 - View#0{big#103 small#104} Last#105 - exit#106 about#107",
              "form command exit" } } },
        { Mode::Smartphone,
          "2 Select#18201 More#18200",
          { { 18201, {}, "", "form command cmdSelect" },
            { 18200, { u"Last" }, "&Open#1 - View#0{big#2 small#3} Last#4 - exit#5 about#6", "form command cmdLast" } } },
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(mode_name(c.mode));
        start(c.mode);
        auto* f = open_form();
        make<ControlMenuMain>(f, u"menu", Control::NO_SKIN);
        for (const Spec& s : specs) {
            if (s.submenu) {
                make<FillingSubMenu>(f, s.id, s.text, s.z, s.tag, s.entries);
            } else {
                auto* b = make<MenuMainButton>(f, s.id, s.text, s.z, s.tag);
                b->set_separator_after(s.separator_after);
            }
        }
        platform::MenuBarState state = bar_of(*f);
        EXPECT_EQ(std::to_string(int(state.look)) + " " + show_bar(state), c.look_and_bar);
        for (const Press& p : c.presses) {
            journal().clear();
            // Each press gets a script of its own, so the first menu in shown() is the one this
            // press opened. It is also there when no answer is given, because it is what proves
            // that no menu came up.
            testkit::MenuScript script;
            if (p.answer.size() == 1)
                script.choose(p.answer[0]);
            else if (!p.answer.empty())
                script.choose_path(p.answer);
            press(*f, c.mode, p.command);
            if (p.answer.empty()) {
                EXPECT_TRUE(script.shown().empty()) << p.command << ": a single command opens no menu";
            } else {
                EXPECT_EQ(script.shown().size(), 1u) << p.command;
                // The count above is only an expectation, so the first element is read only if
                // there is one.
                if (!script.shown().empty()) {
                    EXPECT_EQ(show_menu(script.shown()[0].items), p.shown) << p.command;
                }
            }
            EXPECT_EQ(commands_heard(), std::vector<std::string> { p.heard }) << p.command;
        }
        // Both must be empty before the next look starts, since start() replaces the properties
        // they use.
        controls.clear();
        forms.clear();
    }
}

TEST_F(MenuBarTest, KeysFollowTheItemsAndEmptyKeysDoNothing)
{
    for (Mode mode : { Mode::SoftKeys, Mode::Smartphone }) {
        SCOPED_TRACE(mode_name(mode));
        start(mode);
        auto* f = open_form();
        make<ControlMenuMain>(f, u"menu", Control::NO_SKIN);
        auto* only = make<MenuMainButton>(f, u"cmdOnly", u"Only", 0, u"");
        int left = mode == Mode::Smartphone ? 18201 : 100;
        int right = mode == Mode::Smartphone ? 18200 : 101;
        // A single untagged item becomes the right key itself, label and command, while the left
        // key keeps its place with an empty label.
        EXPECT_EQ(show_bar(bar_of(*f)), "#" + std::to_string(left) + " Only#" + std::to_string(right));
        journal().clear();
        press(*f, mode, left);
        press(*f, mode, right);
        EXPECT_EQ(commands_heard(), std::vector<std::string> { "form command cmdOnly" })
            << "the empty left key does nothing; a lone entry is sent at once";
        only->set_enabled(false);
        // The state is not looked at. The call sends the form the message that carries the
        // disabling to the bar; on the Smartphone press() would not do that by itself.
        bar_of(*f);
        journal().clear();
        press(*f, mode, right);
        EXPECT_TRUE(commands_heard().empty()) << "a disabled single entry sends nothing";
        controls.clear();
        forms.clear();
    }
}

TEST_F(MenuBarTest, TemplateIdsAreHeldPerBarAndGivenBack)
{
    start(Mode::ToolBar);
    // The argument picks the pool: false is the one the tool bars draw from, true the one for soft
    // keys.
    const int free_at_start = MenuManagerImplPocket::free_template_ids(false);
    ASSERT_EQ(free_at_start, 5);
    std::vector<UINT> ids;
    for (int i = 0; i < 5; ++i) {
        auto* f = open_form();
        make<ControlMenuMain>(f, u"menu" + std::u16string(1, char16_t(u'0' + i)), Control::NO_SKIN);
        // The bar is built during this call, so the id can be read right after it.
        bar_of(*f);
        ids.push_back(dynamic_cast<MenuManagerImplPocket&>(f->impl()->menu_bar()).template_id());
    }
    // The sorted copy checks the set of ids without relying on the order in which they are handed
    // out. The unsorted list still matches the forms by index, which the reuse check at the end
    // needs.
    std::vector<UINT> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<UINT> { 117, 118, 119, 120, 121 })) << "a template of its own for each bar";
    EXPECT_EQ(MenuManagerImplPocket::free_template_ids(false), 0);
    EXPECT_EQ(MenuManagerImplPocket::free_template_ids(true), 5) << "each mode has its own pool";
    // The pool is empty, so a sixth bar ends the process. That happens in a child process, and the
    // forms and the pool here stay as they were.
    EXPECT_EXIT(
        {
            auto* f = open_form();
            make<ControlMenuMain>(f, u"menu6", Control::NO_SKIN);
            testkit::pump();
        },
        testing::ExitedWithCode(3), "");
    // The second form's control and form go; its id is the next one taken.
    controls.erase(controls.begin() + 1);
    // Each form has exactly one control, so index 1 means the same form in both lists and in ids.
    // The control goes before its form.
    forms.erase(forms.begin() + 1);
    EXPECT_EQ(MenuManagerImplPocket::free_template_ids(false), 1);
    auto* f = open_form();
    make<ControlMenuMain>(f, u"menu7", Control::NO_SKIN);
    bar_of(*f);
    // Only one id is free at this point, so the new bar can get no other than the one the second
    // form gave back.
    EXPECT_EQ(dynamic_cast<MenuManagerImplPocket&>(f->impl()->menu_bar()).template_id(), ids[1]);
    controls.clear();
    forms.clear();
    EXPECT_EQ(MenuManagerImplPocket::free_template_ids(false), free_at_start);
}

TEST_F(MenuBarTest, FailedBarCreationHoldsOneIdThroughRebuilds)
{
    start(Mode::ToolBar);
    // A resource module without menu-bar templates: every creation fails.
    MenuManagerImplPocket::set_resource_module(platform::register_module(u"notemplates.dll"));
    auto* f = open_form();
    make<ControlMenuMain>(f, u"menu", Control::NO_SKIN);
    auto* b = make<MenuMainButton>(f, u"cmdA", u"A", 0, u"");
    for (int i = 0; i < 4; ++i) {
        // The state alternates so that the item keeps changing and the form keeps wanting a new
        // bar.
        b->set_enabled(i % 2 == 0);
        testkit::pump();
        // The update is also called directly, so that an attempt does not depend on a message
        // reaching the form.
        f->impl()->menu_bar().update(*f);
        // Four is the pool of five less the one id that is held. If each failed attempt took a new
        // one, the rounds would read 4, 3, 2, 1.
        EXPECT_EQ(MenuManagerImplPocket::free_template_ids(false), 4) << "rebuild " << i;
    }
    EXPECT_FALSE(platform::menu_bar_of(f->hwnd()));
    controls.clear();
    forms.clear();
    EXPECT_EQ(MenuManagerImplPocket::free_template_ids(false), 5) << "the held id goes back";
}

// What each action's button becomes: "draws focusable", then the menu tag it is listed under, if any.
struct NativeCase {
    const char* id;
    // The part after the space has three forms: nothing when the button is no menu item, "-" when
    // it is an item without a tag, and otherwise the tag. So "-- -" for btnClose on the Smartphone
    // is a button that neither draws nor takes focus and lives only as a plain menu entry.
    std::string tool_bar, soft_keys, smartphone;
};

TEST_F(MenuBarTest, NativeButtonsByActionAndPlatform)
{
    const std::vector<NativeCase> cases = {
        { "btnOk", "-- ", "-- #smartphone_ok#", "-- #smartphone_ok#" },
        { "btnYes", "df ", "df #smartphone_ok#", "-- #smartphone_ok#" },
        { "btnCancel", "df ", "df #smartphone_menu#", "-- #smartphone_menu#" },
        { "btnClose", "df ", "df ", "-- -" },
        { "btnCaption", "-- ", "-- ", "-- " },
        { "btnBorder", "-- ", "-- ", "-- " },
        { "btnPlain", "df ", "df ", "-- -" },
        { "btnNoMenu", "df ", "df ", "df " },
        { "chkLoud", "df ", "df ", "-- -" },
    };
    for (Mode mode : { Mode::ToolBar, Mode::SoftKeys, Mode::Smartphone }) {
        SCOPED_TRACE(mode_name(mode));
        start(mode);
        auto* f = open_form();
        for (const NativeCase& c : cases) {
            std::u16string id = platform::from_host_utf8(c.id);
            ControlButtonBase* b = id == u"chkLoud" ? static_cast<ControlButtonBase*>(make<ControlCheckBox>(f, id))
                                                    : make<ControlButton>(f, id);
            std::string got = std::string(b->impl().draws_skin() ? "d" : "-") + (b->wants_focus() ? "f" : "-") + " ";
            // It is the button's implementation, not the control, that may be a menu item. The
            // cast gives null for the kinds that are not, and then nothing is added.
            if (auto* item = dynamic_cast<const MenuManager::Item*>(&b->impl()))
                got += item->tag().empty() ? "-" : utf8(item->tag());
            const std::string& want = mode == Mode::ToolBar ? c.tool_bar : mode == Mode::SoftKeys ? c.soft_keys : c.smartphone;
            EXPECT_EQ(got, want) << c.id;
        }
        WCHAR title[32] {};
        GetWindowTextW(f->hwnd(), title, 32);
        // "Title" is the Text of btnCaption in the skin description.
        EXPECT_EQ(utf8(title), "Title") << "the caption button names the window";
        if (mode != Mode::Smartphone) {
            EXPECT_EQ(platform::done_button_of(f->hwnd()), DWORD(SHDB_SHOW)) << "the OK button shows in the title bar";
        }
        // The controls go while the form is still open, so that the title bar can be asked again
        // after its button is gone.
        controls.clear();
        EXPECT_EQ(platform::done_button_of(f->hwnd()), 0u) << "and goes with its button";
        forms.clear();
    }
}

TEST_F(MenuBarTest, TitleBarOkAndSoftKeyEntriesClickTheirButtons)
{
    start(Mode::SoftKeys);
    auto* f = open_form();
    make<ControlMenuMain>(f, u"menu", Control::NO_SKIN);
    make<ControlButton>(f, u"btnOk");
    make<ControlButton>(f, u"btnCancel");
    // No menu item is made here by hand. The two buttons reach the keys through their own
    // implementations, tagged for the ok key and the menu key.
    EXPECT_EQ(show_bar(bar_of(*f)), "OK#100 Cancel#101");
    press(*f, Mode::SoftKeys, 100);
    RECT done = platform::done_button_rect();
    testkit::tap((done.left + done.right) / 2, (done.top + done.bottom) / 2);
    press(*f, Mode::SoftKeys, 101);
    // The first soft key and the title bar's OK both click btnOk, so it is heard twice. The point
    // is the button's centre on the form, 30,10 for btnOk, and not the place of the tap.
    EXPECT_EQ(commands_heard(), (std::vector<std::string> { "form click btnOk 30,10 0", "form click btnOk 30,10 0",
                                                           "form click btnCancel 150,10 0" }));
}

TEST_F(MenuBarTest, SmartphoneCheckBoxIsACheckableEntry)
{
    start(Mode::Smartphone);
    auto* f = open_form();
    make<ControlMenuMain>(f, u"menu", Control::NO_SKIN);
    auto* loud = make<ControlCheckBox>(f, u"chkLoud");
    make<ControlButton>(f, u"btnPlain");
    // Neither item is tagged for the left key, so it stays empty, and with two entries the right
    // key opens a menu under the default label Menu.
    EXPECT_EQ(show_bar(bar_of(*f)), "#18201 Menu#18200");
    testkit::MenuScript script;
    // There is one answer for each of the two presses below. Each menu is recorded as it comes up,
    // before its choice takes effect, so the first shows Loud without a mark and the second with
    // one.
    script.choose(u"Loud").choose(u"Loud");
    press(*f, Mode::Smartphone, 18200);
    EXPECT_TRUE(loud->is_checked());
    press(*f, Mode::Smartphone, 18200);
    EXPECT_FALSE(loud->is_checked());
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(show_menu(script.shown()[0].items), "Loud#1 Plain#2") << "equal z-orders in the order made";
    EXPECT_EQ(show_menu(script.shown()[1].items), "Loud#1* Plain#2");
}

// A sub-menu whose filling runs code of the test's (the first time only): the
// code may make or hide menu buttons while the soft keys are being composed.
class SubMenuWithCode : public FillingSubMenu {
public:
    using FillingSubMenu::FillingSubMenu;
    void on_menu_init(MenuItem& item) override
    {
        // The entries are filled in before the test's code runs, so that code meets a menu already
        // in the middle of its composition.
        FillingSubMenu::on_menu_init(item);
        // The member is emptied before the call, so a filling that the code itself sets off does
        // not run it again. The local copy keeps the function alive while it runs.
        if (auto f = std::exchange(code, nullptr))
            f();
    }
    std::function<void()> code;
};

TEST_F(MenuBarTest, ListenerCodeThatChangesTheItemsWhileTheKeysAreComposed)
{
    for (Mode mode : { Mode::SoftKeys, Mode::Smartphone }) {
        SCOPED_TRACE(mode_name(mode));
        start(mode);
        auto* f = open_form();
        make<ControlMenuMain>(f, u"menu", Control::NO_SKIN);
        auto* gone = make<MenuMainButton>(f, u"cmdGone", u"Gone", 0, u"");
        auto* more = make<SubMenuWithCode>(f, u"cmdMore", u"More", 1, u"", std::vector<std::u16string> { u"exit" });
        make<MenuMainButton>(f, u"cmdLast", u"Last", 2, u"");
        // Enough new items to move the list elsewhere in memory, and one removed.
        more->code = [&] {
            // The new items get z-orders from 3 to 42, all behind Last at 2, so the entries the
            // test looks at keep their order.
            for (int i = 0; i < 40; ++i)
                make<MenuMainButton>(f, u"cmdNew" + platform::from_host_utf8(std::to_string(i)), u"New", 3 + i, u"");
            // This item is listed before the sub-menu being filled, so removing it shifts the
            // places of everything the composition has yet to visit.
            gone->set_visible(false);
        };
        bar_of(*f); // the keys' labels are composed here, and the code runs
        // An empty member proves that the code did run while the keys were composed; without this
        // the rest could pass with nothing changed.
        EXPECT_FALSE(more->code);
        journal().clear();
        testkit::MenuScript script;
        // Last comes after the sub-menu in the list, so it is an entry that a composition upset by
        // the change would lose or repeat.
        script.choose(u"Last");
        press(*f, mode, mode == Mode::Smartphone ? 18200 : 101);
        EXPECT_EQ(commands_heard(), std::vector<std::string> { "form command cmdLast" });
        controls.clear();
        forms.clear();
    }
}

TEST_F(MenuBarTest, AnEntryWhoseTargetGoesWhileItsMenuIsUpDoesNothing)
{
    start(Mode::Smartphone);
    auto* f = open_form();
    make<ControlMenuMain>(f, u"menu", Control::NO_SKIN);
    make<ControlCheckBox>(f, u"chkLoud");
    make<ControlButton>(f, u"btnPlain");
    ASSERT_EQ(show_bar(bar_of(*f)), "#18201 Menu#18200");
    journal().clear();
    bool destroyed = false;
    // The observer is called while the popup is up and still waiting for its answer, which is the
    // only moment when a target can go between the showing and the choice.
    platform::MenuObserver previous = platform::set_menu_observer([&](const platform::MenuShown& shown) {
        // The button goes inside the menu's loop (as a timer's code could make it go); then its entry is tapped.
        controls.pop_back();
        destroyed = true;
        // The items and their rectangles run in parallel, so the index of the text found gives the
        // place to tap.
        for (size_t i = 0; i < shown.items.size(); ++i)
            if (shown.items[i].text == u"Plain") {
                const RECT& r = shown.item_rects[i];
                testkit::inject_tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            }
    });
    press(*f, Mode::Smartphone, 18200);
    // The observer holds references to locals of this test, so the previous one must be back
    // before they go out of scope.
    platform::set_menu_observer(previous);
    // Without this check the empty journal below would also pass if the menu had never opened.
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(commands_heard().empty());
}

// The Back key of a Smartphone: its press and release, with what the form
// heard, whether the shell was asked to go back, and the text of an edit box.
struct BackCase {
    const char* name;
    bool child_form;
    bool cancel_button;
    bool edit_box;
    std::vector<bool> keys; // true: pressed, false: released
    std::vector<std::string> heard;
    // This is the growth in requests during the row, since the platform's counter runs on from row
    // to row.
    int navigations;
};

TEST_F(MenuBarTest, SmartphoneBackKey)
{
    // One press of the key reaches the form as two key codes, 8 and then 11, and the release does
    // the same, so each list has two lines.
    const std::vector<std::string> downs = { "form key_down 8", "form key_down 11" };
    const std::vector<std::string> ups = { "form key_up 8", "form key_up 11" };
    // The first list is taken by value, so joining leaves downs and ups unchanged for the other
    // rows.
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // In the row with the cancel button the click falls between the two key_up lines, because the
    // release of 8 is what presses the button, and no request to go back follows.
    const std::vector<BackCase> cases = {
        { "unhandled on a top-level form: back on the release", false, false, false, { true, false }, join(downs, ups), 1 },
        { "the press alone does not go back", false, false, false, { true }, downs, 0 },
        { "a release without an unhandled press", false, false, false, { false }, ups, 0 },
        { "a child form never goes back", true, false, false, { true, false }, join(downs, ups), 0 },
        { "a cancel button takes it", false, true, false, { true, false },
          join(downs, { "form key_up 8", "form click btnCancel 150,10 0", "form key_up 11" }), 0 },
        { "an edit box deletes a character", false, false, true, { true, false }, {}, 0 },
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.name);
        start(Mode::Smartphone);
        auto* top = open_form();
        auto* f = c.child_form ? open_form(top) : top;
        make<ControlMenuMain>(f, u"menu", Control::NO_SKIN);
        if (c.cancel_button)
            make<ControlButton>(f, u"btnCancel");
        HWND edit = nullptr;
        if (c.edit_box) {
            edit = CreateWindowExW(0, u"EDIT", u"abc", WS_CHILD | WS_VISIBLE, 0, 60, 100, 20, f->hwnd(), nullptr,
                                   nullptr, nullptr);
            SetFocus(edit);
            // The caret is put behind the third character, so deleting backwards turns "abc" into
            // "ab". With the focus in the box the form hears none of the keys.
            SendMessageW(edit, EM_SETSEL, 3, 3);
        } else {
            SetFocus(f->hwnd());
        }
        // The bar is settled before the journal is cleared, so whatever that writes does not mix
        // with the lines of the keys.
        bar_of(*f);
        journal().clear();
        int before = platform::navigate_back_requests();
        for (bool down : c.keys) {
            testkit::inject_key(VK_TBACK, down);
            // The queue is emptied after each event, so the press is fully handled before the
            // release arrives.
            testkit::pump();
        }
        std::vector<std::string> heard;
        for (const std::string& line : journal())
            if (line.rfind("form key", 0) == 0 || line.rfind("form click", 0) == 0)
                heard.push_back(line);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(platform::navigate_back_requests() - before, c.navigations);
        if (edit) {
            WCHAR text[16] {};
            GetWindowTextW(edit, text, 16);
            EXPECT_EQ(utf8(text), "ab");
            DestroyWindow(edit);
        }
        controls.clear();
        forms.clear();
    }
}

TEST_F(MenuBarTest, HotKeysOfOtherKeysAreIgnored)
{
    start(Mode::Smartphone);
    auto* f = open_form();
    make<ControlMenuMain>(f, u"menu", Control::NO_SKIN);
    bar_of(*f);
    journal().clear();
    int before = platform::navigate_back_requests();
    // The low word holds the modifiers and the high word the key. The first message is therefore
    // the press of A and the second, with MOD_KEYUP, its release.
    SendMessageW(f->hwnd(), WM_HOTKEY, 'A', MAKELPARAM(0, 'A'));
    SendMessageW(f->hwnd(), WM_HOTKEY, 'A', MAKELPARAM(MOD_KEYUP, 'A'));
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(platform::navigate_back_requests(), before);
}

}

namespace {

// Enter and Escape that no focused control takes press the form's default
// (OK or Yes) and cancel buttons; the click comes with the release.
struct FormKeyCase {
    const char* name;
    std::vector<const char*> buttons;
    // Null means that no control is given the focus, so the key falls to the form.
    const char* focused;
    KeyCode key;
    // This is what on_key_down() returns. A key that is not handled must also stay silent on its
    // release, which is sent in every row.
    bool handled;
    std::vector<std::string> heard;
};

TEST_F(MenuBarTest, EnterAndEscapePressTheDefaultAndCancelButtons)
{
    const std::vector<FormKeyCase> cases = {
        { "Enter clicks OK", { "btnOk", "btnBorder" }, nullptr, KEY_ENTER, true, { "form click btnOk 30,10 0" } },
        { "Enter clicks Yes", { "btnYes" }, nullptr, KEY_ENTER, true, { "form click btnYes 90,10 0" } },
        { "Escape clicks Cancel", { "btnOk", "btnCancel" }, nullptr, KEY_ESCAPE, true,
          { "form click btnCancel 150,10 0" } },
        { "the focused button takes Enter first", { "btnOk", "btnPlain" }, "btnPlain", KEY_ENTER, true,
          { "form click btnPlain 90,50 0" } },
        { "no cancel button: Escape is not handled", { "btnOk" }, nullptr, KEY_ESCAPE, false, {} },
        { "other keys press nothing", { "btnOk", "btnCancel" }, nullptr, KEY_SPACE, false, {} },
    };
    // One start serves all rows because the look does not change; each row still opens a form of
    // its own so that no button or focus is left over.
    start(Mode::ToolBar);
    for (const FormKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* f = open_form();
        for (const char* id : c.buttons) {
            auto* b = make<ControlButton>(f, platform::from_host_utf8(id));
            // The null check comes first because a null pointer must not be compared with a
            // string.
            if (c.focused && std::string(id) == c.focused)
                b->set_focus();
        }
        journal().clear();
        // The form is called directly, without a key message, so the return value can be checked.
        EXPECT_EQ(f->on_key_down(c.key), c.handled);
        EXPECT_TRUE(commands_heard().empty()) << "nothing before the release";
        f->on_key_up(c.key);
        EXPECT_EQ(commands_heard(), c.heard);
        controls.clear();
        forms.clear();
    }
}

TEST_F(MenuBarTest, ADisabledDefaultButtonIsNotPressed)
{
    start(Mode::ToolBar);
    auto* f = open_form();
    auto* ok = make<ControlButton>(f, u"btnOk");
    // The press is accepted while the button is enabled, so the form already means to click it.
    // The release has to look at the button's state again.
    EXPECT_TRUE(f->on_key_down(KEY_ENTER));
    ok->set_enabled(false);
    f->on_key_up(KEY_ENTER);
    EXPECT_TRUE(commands_heard().empty()) << "disabled while Enter was held";
}

TEST_F(MenuBarTest, CloseButtonClosesTheForm)
{
    start(Mode::ToolBar);
    auto* f = open_form();
    auto* close = make<ControlButton>(f, u"btnClose");
    ASSERT_TRUE(IsWindowVisible(f->hwnd()));
    close->click();
    // The queue is emptied so that a close request still waiting in it is carried out before the
    // window is looked at.
    testkit::pump();
    EXPECT_FALSE(IsWindowVisible(f->hwnd())) << "the close request hid the form";
    // The form hears of the click as with any other button, at 210,10, the centre of a button that
    // starts at 180,0.
    EXPECT_EQ(commands_heard(), std::vector<std::string> { "form click btnClose 210,10 0" });
}

}

namespace {

std::string log_of(const std::function<void()>& run)
{
    EXPECT_TRUE(testkit::set_log_switch(1));
    run();
    // The text is taken before the switch is deleted.
    std::string text = platform::to_host_utf8(testkit::log_text());
    testkit::delete_log_switch();
    return text;
}

TEST_F(MenuBarTest, WhatTheBarsAndButtonsLog)
{
    start(Mode::Smartphone);
    std::string smartphone = log_of([&] {
        auto* f = open_form();
        auto* caption = make<ControlButton>(f, u"btnCaption");
        caption->set_text(u"Renamed");
        make<ControlMenuMain>(f, u"menu", Control::NO_SKIN);
        bar_of(*f);
        testkit::inject_key(VK_TBACK, true);
        testkit::pump();
        testkit::inject_key(VK_TBACK, false);
        testkit::pump();
        // The controls and forms are released inside the logged code so that their tear-down is
        // part of the log.
        controls.clear();
        forms.clear();
    });
    EXPECT_NE(smartphone.find(" to {Title\n"), std::string::npos) << smartphone;
    EXPECT_NE(smartphone.find("Setting gext of hwnd="), std::string::npos);
    EXPECT_NE(smartphone.find(" to {Renamed\n"), std::string::npos) << "the brace stays open";
    // The two lines are searched as one string, so nothing may be logged between them.
    EXPECT_NE(smartphone.find("want_to_go_back = true\nSHSendBackToFocusWindow\n"), std::string::npos);

    start(Mode::ToolBar);
    UINT id = 0;
    std::string tool_bar = log_of([&] {
        auto* f = open_form();
        make<ControlMenuMain>(f, u"menu", Control::NO_SKIN);
        make<MenuMainButton>(f, u"cmdA", u"&A", 0, u"");
        bar_of(*f);
        // The id can be read only while the bar exists, but the last expected line is logged when
        // the bar goes, so it is kept outside the lambda.
        id = dynamic_cast<MenuManagerImplPocket&>(f->impl()->menu_bar()).template_id();
        controls.clear();
        forms.clear();
    });
    const std::string n = std::to_string(id);
    // Each line is searched by itself, so their order is not checked. The texts must match to the
    // letter: "returning id" is followed by the number without a space, and the label is logged
    // with its ampersand.
    for (const std::string& line : { "MenuManagerImplPocket::build() creating " + n + "\n",
                                      std::string("MenuManagerImplPocket::build() loading bitmaps\n"),
                                      std::string("wince_bug_resource_id=-1 text=&A id=cmdA\n"),
                                      "~MenuManagerImplPocket() returning id" + n + "\n" })
        EXPECT_NE(tool_bar.find(line), std::string::npos) << line << tool_bar;
}

}
