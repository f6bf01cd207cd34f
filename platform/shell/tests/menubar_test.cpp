// Menu bars and soft keys in the three looks, as the layer records them, and
// what taps and keys on them send; the Back key; the top bar's done button.
#include "platform/core/errors.h"
#include "platform/core/modules.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/shell/menubar.h"
#include "platform/shell/taskbar.h"
#include "platform/testkit/MenuScript.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/MessageBox.h"
#include "platform/user/cursors.h"
#include "platform/user/controls/edit.h"
#include "platform/user/input.h"
#include "platform/user/menus.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

using platform::MenuBarLook;
using testkit::MenuScript;
using testkit::MessageLog;

namespace {

// Checks menu bars, the Back key and the top bar's button by what they send. Each test picks a
// device, makes an active form over the work area and usually a bar on it, then taps or presses
// keys and compares the form's logged messages with an exact list. Taps find their target through
// the bar's recorded state, so they follow the layout. The device profile is shared, so it is set
// before the windows are made and put back to PocketPC, version 5, after each test.
struct Device {
    host::DeviceKind kind { host::DeviceKind::PocketPC };
    int os { 5 };
};

class MenuBar : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        // The expected lists are exact, so the messages of painting, sizing and activation are
        // kept out of them.
        log.ignore({ WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_GETTEXT, WM_GETTEXTLENGTH, WM_CTLCOLOREDIT,
            WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE, WM_NCACTIVATE,
            WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_ACTIVATEAPP, WM_SETTINGCHANGE, WM_CAPTURECHANGED });
    }
    void TearDown() override
    {
        testkit::UiTest::TearDown();
        // The profile outlives the fixture; without this a smartphone test would pass its device
        // on to the next test.
        use({});
    }

    // Call it before the form and the bar are made, because the bar's look depends on both values.
    static void use(Device d)
    {
        host::profile().kind = d.kind;
        host::profile().os_major = d.os;
    }

    // The form is made active because the Back key and the top bar's button both follow the active
    // window.
    HWND make_form(const char* name = "form")
    {
        RECT wa = platform::work_area();
        HWND f = log.create(name, WS_POPUP | WS_VISIBLE, wa.left, wa.top, wa.right - wa.left, wa.bottom - wa.top,
            nullptr, 0, u"Ringtones");
        SetActiveWindow(f);
        testkit::pump();
        return f;
    }

    // A failed creation is recorded but does not stop the test; the caller then gets the null
    // handle from the zeroed record. The module and id together name the template.
    HWND make_bar(HWND parent, HINSTANCE module, UINT id, DWORD flags = 0)
    {
        SHMENUBARINFO mb {};
        mb.cbSize = sizeof(mb);
        mb.hwndParent = parent;
        mb.dwFlags = flags;
        mb.nToolBarId = id;
        mb.hInstRes = module;
        EXPECT_TRUE(SHCreateMenuBar(&mb)) << id;
        testkit::pump();
        return mb.hwndMB;
    }

    // A snapshot, not a live view: read it again after changing the bar. A window without a state
    // is recorded as a failure and gives an empty one.
    static platform::MenuBarState state(HWND bar)
    {
        auto s = platform::menu_bar_state(bar);
        EXPECT_TRUE(s.has_value());
        return s.value_or(platform::MenuBarState {});
    }

    // Reads the layout afresh, so the tap lands right even after buttons were hidden or replaced.
    // The index counts hidden buttons and separators too, and one past the end throws.
    static void tap_button(HWND bar, size_t index)
    {
        RECT r = state(bar).buttons.at(index).rect;
        testkit::tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    // The button is found by its command, not its index. The mask limits the change to the text
    // and the state, and the state bits are replaced as a whole, so leaving out TBSTATE_ENABLED
    // disables the button.
    static void set_label(HWND bar, int command, LPCWSTR text, BYTE state_bits = TBSTATE_ENABLED)
    {
        TBBUTTONINFOW info {};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_TEXT | TBIF_STATE;
        info.pszText = const_cast<LPWSTR>(text);
        info.fsState = state_bits;
        EXPECT_TRUE(SendMessageW(bar, TB_SETBUTTONINFO, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&info)));
    }

    // The remaining buttons move down after each deletion, so index 0 is deleted until none is
    // left.
    static void clear(HWND bar)
    {
        while (SendMessageW(bar, TB_BUTTONCOUNT, 0, 0) > 0)
            SendMessageW(bar, TB_DELETEBUTTON, 0, 0);
    }

    // Appends, by inserting at the index equal to the present count. A drop-down button carries
    // its popup in dwData.
    static void add(HWND bar, int command, LPCWSTR text, BYTE style, HMENU popup = nullptr, BYTE state = TBSTATE_ENABLED)
    {
        TBBUTTON b {};
        b.iBitmap = I_IMAGENONE;
        b.idCommand = command;
        b.fsState = state;
        b.fsStyle = style;
        b.dwData = reinterpret_cast<DWORD_PTR>(popup);
        // The field holds either a text pointer or a number, and -1 stands for no text, as a
        // separator needs.
        b.iString = text ? reinterpret_cast<INT_PTR>(text) : -1;
        int n = static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
        EXPECT_TRUE(SendMessageW(bar, TB_INSERTBUTTON, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&b)));
    }

    MessageLog log;
};

TEST_F(MenuBar, EachDeviceShowsItsTemplateInItsLook)
{
    using K = host::DeviceKind;
    struct Button {
        int command;
        std::u16string text;
        RECT rect;
    };
    struct Case {
        const char* what;
        Device device;
        HINSTANCE module;
        UINT id;
        MenuBarLook look;
        std::vector<Button> buttons;
        bool panel_button;
        RECT bar;
    };
    // A negative left edge means that the rectangle is not compared, for the tool bar's button.
    const RECT any { -1, -1, -1, -1 };
    // With soft keys the 240 pixels split into two keys of 104 and a gap of 32 between them, from
    // 104 to 136. The smartphone has no panel button, so its keys take 120 each, and its bar is 27
    // pixels high instead of 26.
    std::vector<Case> cases = {
        { "tool bar", { K::PocketPC, 4 }, nullptr, 117, MenuBarLook::ToolBar, { { 40011, u"Empty", any } }, true,
            { 0, 294, 240, 320 } },
        { "soft keys", { K::PocketPC, 5 }, nullptr, 1118, MenuBarLook::SoftKeys,
            { { 40001, u"OK", { 0, 294, 104, 320 } }, { 40003, u"Menu", { 136, 294, 240, 320 } } }, true,
            { 0, 294, 240, 320 } },
        { "smartphone", { K::Smartphone, 5 }, platform::shell_resource_module(), 18100, MenuBarLook::Smartphone,
            { { 18201, u"", { 0, 293, 120, 320 } }, { 18200, u"", { 120, 293, 240, 320 } } }, false,
            { 0, 293, 240, 320 } },
    };
    for (auto& c : cases) {
        use(c.device);
        HWND form = make_form();
        HWND bar = make_bar(form, c.module, c.id);
        ASSERT_TRUE(bar) << c.what;
        EXPECT_EQ(platform::menu_bar_of(form), bar);
        auto s = state(bar);
        EXPECT_EQ(s.look, c.look) << c.what;
        EXPECT_EQ(s.input_panel_button, c.panel_button) << c.what;
        // Stops here on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(s.buttons.size(), c.buttons.size()) << c.what;
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            EXPECT_EQ(s.buttons[i].command, c.buttons[i].command) << c.what;
            EXPECT_EQ(s.buttons[i].text, c.buttons[i].text) << c.what;
            if (c.buttons[i].rect.left >= 0) {
                EXPECT_TRUE(EqualRect(&s.buttons[i].rect, &c.buttons[i].rect)) << c.what << " button " << i;
            }
        }
        RECT r;
        GetWindowRect(bar, &r);
        EXPECT_TRUE(EqualRect(&r, &c.bar)) << c.what;
        EXPECT_TRUE(IsWindowVisible(bar));
        EXPECT_EQ(GetActiveWindow(), form) << "the bar never takes the activation";
        // Each round ends without its windows, so the next device starts with a form and bar of
        // its own.
        DestroyWindow(form);
        EXPECT_FALSE(IsWindow(bar)) << "the bar goes with its window";
    }
}

TEST_F(MenuBar, ToolBarRebuiltAsTheFormsDoAndItsDropDownFilledOnOpening)
{
    // Version 4 gives the tool bar look, where version 5 would give soft keys to a bar of one or
    // two buttons.
    use({ host::DeviceKind::PocketPC, 4 });
    HWND form = make_form();
    HWND bar = make_bar(form, GetModuleHandleW(nullptr), 119);
    // The template's own buttons are dropped, so those checked below are just the four added here.
    clear(bar);
    HMENU popup = CreatePopupMenu();
    add(bar, 100, u"Play", TBSTYLE_AUTOSIZE);
    add(bar, 0, nullptr, TBSTYLE_SEP);
    add(bar, 101, u"Tools", TBSTYLE_DROPDOWN | BTNS_WHOLEDROPDOWN | TBSTYLE_AUTOSIZE, popup);
    // State 0 leaves out TBSTATE_ENABLED, so the button is shown but disabled.
    add(bar, 102, u"Off", TBSTYLE_AUTOSIZE, nullptr, 0);
    auto s = state(bar);
    ASSERT_EQ(s.buttons.size(), 4u);
    EXPECT_EQ(s.look, MenuBarLook::ToolBar) << "more than two buttons";
    EXPECT_EQ(s.buttons[1].style, TBSTYLE_SEP);
    EXPECT_EQ(s.buttons[2].popup, popup);
    EXPECT_LT(s.buttons[0].rect.right, s.buttons[2].rect.left + 1);
    // The separator fills the space between its neighbours without a gap: each right edge is the
    // next left edge.
    EXPECT_EQ(s.buttons[0].rect.right, s.buttons[1].rect.left);
    EXPECT_EQ(s.buttons[1].rect.right, s.buttons[2].rect.left);
    // The button is looked up by its command in the last parameter; a plain button answers 0.
    EXPECT_EQ(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 101), reinterpret_cast<LRESULT>(popup));
    EXPECT_EQ(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 100), 0);

    // The form fills the popup when it opens, as the forms of the skin do.
    log.on(WM_INITMENUPOPUP, [&](HWND, UINT, WPARAM w, LPARAM) {
        HMENU m = reinterpret_cast<HMENU>(w);
        // The popup opens twice in this test, so the old entries go first or the second opening
        // would show them double.
        while (GetMenuItemCount(m) > 0)
            DeleteMenu(m, 0, MF_BYPOSITION);
        AppendMenuW(m, MF_STRING, 200, u"&Settings");
        AppendMenuW(m, MF_STRING | MF_GRAYED, 201, u"Languages");
        return LRESULT(0);
    });
    log.clear();
    MenuScript script;
    // Two choices are queued because the menu opens twice, once in the taps below and once after
    // the buttons are changed. The script's text leaves out the ampersand of the entry.
    script.choose(u"Settings").choose(u"Settings");
    tap_button(bar, 0);
    tap_button(bar, 2);
    tap_button(bar, 3);
    // A tapped button passes the bar's handle with its command, while a chosen menu entry passes
    // 0. The low word of the popup message's last parameter is the command of the button that
    // opened it.
    EXPECT_TRUE(log.matches({
        { "form", WM_COMMAND, MAKEWPARAM(100, 0), reinterpret_cast<LPARAM>(bar) },
        { "form", WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(101, 0) },
        { "form", WM_COMMAND, MAKEWPARAM(200, 0), 0 },
    })) << "the disabled button sends nothing";
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].items.at(1).flags & MF_GRAYED, MF_GRAYED);
    // A hidden button gives up its place; its neighbours close up.
    SendMessageW(bar, TB_HIDEBUTTON, 100, MAKELONG(TRUE, 0));
    s = state(bar);
    // A hidden button keeps its index with an empty rectangle. The separator therefore starts at
    // 0, and the drop-down is still button 2 for the tap below.
    EXPECT_TRUE(platform::rect_empty(s.buttons[0].rect));
    EXPECT_EQ(s.buttons[1].rect.left, 0);
    EXPECT_EQ(SendMessageW(bar, TB_ISBUTTONHIDDEN, 100, 0), TRUE);
    SendMessageW(bar, TB_ENABLEBUTTON, 102, MAKELONG(TRUE, 0));
    EXPECT_EQ(SendMessageW(bar, TB_ISBUTTONENABLED, 102, 0), TRUE);
    SendMessageW(bar, TB_CHECKBUTTON, 102, MAKELONG(TRUE, 0));
    // The button began with state 0, so exactly the two bits set by the messages above are
    // expected.
    EXPECT_EQ(SendMessageW(bar, TB_GETSTATE, 102, 0), TBSTATE_ENABLED | TBSTATE_CHECKED);
    log.clear();
    // Uses the second queued choice, and shows that the drop-down still opens from its new place.
    tap_button(bar, 2);
    testkit::pump();
    EXPECT_TRUE(log.matches({ { "form", WM_INITMENUPOPUP }, { "form", WM_COMMAND, MAKEWPARAM(200, 0), 0 } }));
    // The soft keys are not the tool bar's: F1 goes on to the window as a key.
    log.clear();
    testkit::press_key(VK_TSOFT1);
    EXPECT_TRUE(log.matches({ { "form", WM_KEYDOWN, VK_TSOFT1 }, { "form", WM_KEYUP, VK_TSOFT1 } }));
    DestroyMenu(popup);
}

// Runs two devices by two ways of input; all four rounds must give the same three messages, apart
// from the command numbers and handles.
TEST_F(MenuBar, SoftKeysAnswerTapsAndTheKeysUnderThem)
{
    using K = host::DeviceKind;
    struct Case {
        const char* what;
        Device device;
        bool by_key;
    };
    for (Case c : { Case { "pocket pc, taps", { K::PocketPC, 5 }, false }, Case { "pocket pc, keys", { K::PocketPC, 6 }, true },
             Case { "smartphone, taps", { K::Smartphone, 5 }, false }, Case { "smartphone, keys", { K::Smartphone, 5 }, true } }) {
        use(c.device);
        HWND form = make_form();
        const bool phone = c.device.kind == K::Smartphone;
        HWND bar = phone ? make_bar(form, platform::shell_resource_module(), 18100) : make_bar(form, nullptr, 1117);
        // On the smartphone these are the commands of the template's own keys, left 18201 and
        // right 18200. On the other device they are free, as the buttons are made anew.
        const int left = phone ? 18201 : 100, right = phone ? 18200 : 101;
        HMENU popup = CreatePopupMenu();
        AppendMenuW(popup, MF_STRING, 300, u"Exit");
        AppendMenuW(popup, MF_STRING, 301, u"About");
        // The smartphone keeps its two keys, which are renamed and given the popup by
        // SHCMBM_SETSUBMENU. The other device's buttons are deleted and added again, the popup
        // travelling in the button record.
        if (phone) {
            set_label(bar, left, u"Select");
            set_label(bar, right, u"Menu");
            SendMessageW(bar, SHCMBM_SETSUBMENU, static_cast<WPARAM>(right), reinterpret_cast<LPARAM>(popup));
        } else {
            clear(bar);
            add(bar, left, u"Select", TBSTYLE_AUTOSIZE);
            add(bar, right, u"Menu", TBSTYLE_DROPDOWN | BTNS_WHOLEDROPDOWN | TBSTYLE_AUTOSIZE, popup);
        }
        auto s = state(bar);
        EXPECT_EQ(s.buttons[0].text, u"Select");
        EXPECT_EQ(s.buttons[1].text, u"Menu");
        EXPECT_NE(s.look, MenuBarLook::ToolBar) << c.what;
        RECT menu_rect {};
        // Called while the menu is up, the only time its window can be measured. The tap on entry
        // 1, About with command 301, is just injected, for the menu itself to pick up once the
        // observer returns.
        auto previous = platform::set_menu_observer([&](const platform::MenuShown& shown) {
            GetWindowRect(shown.window, &menu_rect);
            const RECT& r = shown.item_rects[1];
            testkit::inject_tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        });
        log.clear();
        // VK_TSOFT1 is the key under the left soft key and VK_TSOFT2 the one under the right.
        if (c.by_key) {
            testkit::press_key(VK_TSOFT1);
            testkit::press_key(VK_TSOFT2);
        } else {
            tap_button(bar, 0);
            tap_button(bar, 1);
        }
        testkit::pump();
        // The observer writes to a variable of this round, so the earlier one is put back before
        // the round ends.
        platform::set_menu_observer(previous);
        EXPECT_TRUE(log.matches({
            { "form", WM_COMMAND, MAKEWPARAM(static_cast<WORD>(left), 0), reinterpret_cast<LPARAM>(bar) },
            { "form", WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(static_cast<WORD>(right), 0) },
            { "form", WM_COMMAND, MAKEWPARAM(301, 0), 0 },
        })) << c.what;
        // The right key's menu rises from the right end of the bar.
        RECT bar_rect;
        GetWindowRect(bar, &bar_rect);
        // The screen is 240 wide, and the menu stands directly on the bar, whose top differs
        // between the two devices.
        EXPECT_EQ(menu_rect.right, 240) << c.what;
        EXPECT_EQ(menu_rect.bottom, bar_rect.top) << c.what;
        DestroyWindow(form);
        DestroyMenu(popup);
    }
}

TEST_F(MenuBar, TheBackKeyFollowsTheOverrideOfTheActiveWindowsBar)
{
    use({ host::DeviceKind::Smartphone, 5 });
    struct Case {
        const char* what;
        bool override;
        // The mask says which bits the override changes and the value what they become: bit 1 is
        // no default, bit 2 is notify. With mask 0 and value 3 nothing changes, so the key behaves
        // as if there were no override.
        WORD mask, value;
        bool hot_keys, keys;
    };
    std::vector<Case> cases = {
        { "no override: the key goes to the focus", false, 0, 0, false, true },
        { "no default and notify: hot keys only", true, 3, 3, true, false },
        { "notify alone: hot keys and the key", true, 3, 2, true, true },
        { "no default alone: nothing at all", true, 3, 1, false, false },
        { "a mask that changes nothing", true, 0, 3, false, true },
    };
    // The Back key also produces a character, which would otherwise appear in the lists.
    log.ignore({ WM_CHAR });
    for (auto& c : cases) {
        HWND form = make_form();
        HWND focus = log.create("focus", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, form);
        HWND bar = make_bar(form, platform::shell_resource_module(), 18100);
        if (c.override) {
            // The low word carries the mask and the high word the value; swapped, the last case
            // would mean something else.
            EXPECT_TRUE(SendMessageW(bar, SHCMBM_OVERRIDEKEY, VK_TBACK, MAKELPARAM(c.mask, c.value)));
        }
        SetFocus(focus);
        testkit::pump();
        log.clear();
        testkit::press_key(VK_TBACK);
        // Hot keys go to the form that owns the bar, plain keys to the focus window, and in each
        // half of the stroke the hot key comes first. Notify alone thus gives four messages, and
        // no default alone gives an empty list.
        std::vector<testkit::Expected> expected;
        if (c.hot_keys)
            expected.push_back({ "form", WM_HOTKEY, VK_TBACK, MAKELPARAM(0, VK_TBACK) });
        if (c.keys)
            expected.push_back({ "focus", WM_KEYDOWN, VK_TBACK });
        if (c.hot_keys)
            expected.push_back({ "form", WM_HOTKEY, VK_TBACK, MAKELPARAM(MOD_KEYUP, VK_TBACK) });
        if (c.keys)
            expected.push_back({ "focus", WM_KEYUP, VK_TBACK });
        EXPECT_TRUE(log.matches(expected)) << c.what;
        DestroyWindow(form);
    }
}

TEST_F(MenuBar, BackInAnEditBoxDeletesAndOtherwiseLeavesOnTheRelease)
{
    use({ host::DeviceKind::Smartphone, 5 });
    HWND form = make_form();
    HWND edit = CreateWindowExW(0, u"EDIT", u"abc", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 24, form, nullptr,
        nullptr, nullptr);
    HWND bar = make_bar(form, platform::shell_resource_module(), 18100);
    // With no default the key does not reach the focus by itself, so whatever the edit box gets
    // must come from the form's handler.
    SendMessageW(bar, SHCMBM_OVERRIDEKEY, VK_TBACK, MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
        SHMBOF_NODEFAULT | SHMBOF_NOTIFY));
    // What a form does with the Back key: an edit box with the focus gets it;
    // otherwise the release leaves for the previous program.
    log.on(WM_HOTKEY, [&](HWND, UINT, WPARAM w, LPARAM l) {
        // The window with the focus is recognised by the first four letters of its class name.
        WCHAR name[16] = {};
        GetClassNameW(GetFocus(), name, 16);
        // The edit box is handed both press and release, whereas leaving waits for the release so
        // that one stroke counts once.
        if (std::u16string_view(name).substr(0, 4) == u"EDIT")
            SHSendBackToFocusWindow(WM_HOTKEY, w, l);
        else if (LOWORD(l) & MOD_KEYUP)
            SHNavigateBack();
        return LRESULT(0);
    });
    // The counter runs on across tests, so only its growth is compared.
    const int before = platform::navigate_back_requests();
    SetFocus(edit);
    // Puts the caret after the last letter, so two strokes of Back turn abc into a.
    SendMessageW(edit, EM_SETSEL, 3, 3);
    testkit::press_key(VK_TBACK);
    testkit::press_key(VK_TBACK);
    WCHAR text[8];
    GetWindowTextW(edit, text, 8);
    EXPECT_EQ(std::u16string(text), u"a");
    EXPECT_EQ(platform::navigate_back_requests(), before);
    SetFocus(form);
    testkit::press_key(VK_TBACK);
    // Press and release both arrive as hot keys, yet the count grows by one.
    EXPECT_EQ(platform::navigate_back_requests(), before + 1);

    // Only the bar of the active window takes the key.
    HWND other = make_form("other");
    log.clear();
    testkit::press_key(VK_TBACK);
    // The new form is active and has no bar, so it gets the plain key with its character, and the
    // first form gets no hot key.
    EXPECT_TRUE(log.matches({ { "other", WM_KEYDOWN, VK_TBACK }, { "other", WM_CHAR }, { "other", WM_KEYUP, VK_TBACK } }));
    DestroyWindow(other);
}

TEST_F(MenuBar, CreationChecksItsRecordAndHonoursItsFlags)
{
    HWND form = make_form();
    SHMENUBARINFO mb {};
    mb.cbSize = sizeof(mb);
    mb.hwndParent = form;
    // No template has this id, so the call fails and the last error says that the resource was not
    // found.
    mb.nToolBarId = 4321;
    EXPECT_FALSE(SHCreateMenuBar(&mb));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    mb.nToolBarId = 18100;
    EXPECT_FALSE(SHCreateMenuBar(&mb)) << "the soft-key template is the shell library's";
    // A wrong record size is refused with an error of its own, different from that of a missing
    // template.
    mb.cbSize = 12;
    EXPECT_FALSE(SHCreateMenuBar(&mb));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    mb.cbSize = 36;
    mb.hwndParent = reinterpret_cast<HWND>(0x5);
    EXPECT_FALSE(SHCreateMenuBar(&mb));
    EXPECT_FALSE(SHCreateMenuBar(nullptr));

    // Each of the three flags is checked by one line below: no buttons, not visible, no input
    // panel button.
    HWND empty = make_bar(form, nullptr, 0, SHCMBF_EMPTYBAR | SHCMBF_HIDDEN | SHCMBF_HIDESIPBUTTON);
    EXPECT_EQ(SendMessageW(empty, TB_BUTTONCOUNT, 0, 0), 0);
    EXPECT_FALSE(IsWindowVisible(empty));
    EXPECT_FALSE(state(empty).input_panel_button);

    // From a menu resource: each entry a button, each popup a drop-down.
    platform::register_menu_resource(nullptr, 128,
        { { u"Stations", 0, MF_POPUP, { { u"Select...", 32772, 0, {} }, { u"Update...", 32773, 0, {} } } },
            { u"Preferences", 0, MF_POPUP, { { u"About", 32777, 0, {} } } } });
    // SHCMBF_HMENU makes the id name a menu resource instead of a bar template. Its two top
    // entries become two buttons, few enough for the soft key look.
    HWND from_menu = make_bar(form, nullptr, 128, SHCMBF_HMENU);
    auto s = state(from_menu);
    ASSERT_EQ(s.buttons.size(), 2u);
    EXPECT_EQ(s.buttons[0].text, u"Stations");
    EXPECT_EQ(s.look, MenuBarLook::SoftKeys);
    ASSERT_TRUE(s.buttons[1].popup);
    EXPECT_EQ(GetMenuItemID(s.buttons[1].popup, 0), 32777u);

    // A program's own template, with a popup from its menu of the same id.
    platform::register_menu_resource(nullptr, 102, { { u"Tasks", 0, MF_POPUP, { { u"Exit", 50006, 0, {} } } } });
    // The template's button is a drop-down without a popup of its own; the popup comes from the
    // menu registered under the same id, 102.
    platform::register_menu_bar_resource(nullptr, 102,
        { { I_IMAGENONE, 40001, TBSTATE_ENABLED, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, u"Tasks", 0 } });
    HWND own = make_bar(form, GetModuleHandleW(nullptr), 102);
    HMENU tasks = reinterpret_cast<HMENU>(SendMessageW(own, SHCMBM_GETSUBMENU, 0, 40001));
    ASSERT_TRUE(tasks);
    // The call returns the entry's earlier state, enabled, so the new grey state is read
    // separately on the next line.
    EXPECT_EQ(EnableMenuItem(tasks, 50006, MF_BYCOMMAND | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
    EXPECT_EQ(GetMenuState(tasks, 50006, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    DestroyWindow(form);
    EXPECT_FALSE(IsMenu(tasks)) << "the bar's menu goes with the bar";
}

TEST_F(MenuBar, TheDoneButtonOfTheTopBarPostsOk)
{
    HWND form = make_form();
    // An ordinary form has no button until it asks for one.
    EXPECT_TRUE(platform::rect_empty(platform::done_button_rect()));
    EXPECT_TRUE(SHDoneButton(form, SHDB_SHOW));
    HWND tray = FindWindowW(u"tray", u"tray");
    ASSERT_TRUE(tray);
    EXPECT_EQ(tray, platform::task_bar());
    // Kept for the later taps: the Cancel button is expected in the same place, and after hiding,
    // a tap there must send nothing.
    RECT r = platform::done_button_rect();
    ASSERT_FALSE(platform::rect_empty(r));
    EXPECT_LE(r.bottom, platform::top_bar_height());
    log.clear();
    testkit::tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(log.matches({ { "form", WM_COMMAND, MAKEWPARAM(IDOK, 0), 0 } }));
    // Tapping the top bar must not take the activation from the form.
    EXPECT_EQ(GetActiveWindow(), form);
    SHDoneButton(form, SHDB_SHOWCANCEL);
    log.clear();
    testkit::tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(log.matches({ { "form", WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0 } }));
    SHDoneButton(form, SHDB_HIDE);
    EXPECT_EQ(platform::done_button_of(form), 0u);
    log.clear();
    testkit::tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(log.matches({}));
    EXPECT_FALSE(SHDoneButton(nullptr, SHDB_SHOW));
    // 99 is none of the three requests, and is refused like the null window.
    EXPECT_FALSE(SHDoneButton(form, 99));
    // A window of the caption-OK style shows the button without asking.
    HWND dialog = log.create("dialog", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, WS_EX_CAPTIONOKBTN);
    SetActiveWindow(dialog);
    EXPECT_EQ(platform::done_button_of(dialog), static_cast<DWORD>(SHDB_SHOW));
    // The request belongs to the dialog, so the bar is hidden only while the dialog is active.
    SHFullScreen(dialog, SHFS_HIDETASKBAR);
    EXPECT_FALSE(IsWindowVisible(tray));
    SetActiveWindow(form);
    EXPECT_TRUE(IsWindowVisible(tray)) << "the top bar shows again for a window that keeps it";
}

}
