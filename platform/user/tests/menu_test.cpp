// Menus: composition, resources, and popups tracked and answered by script,
// by keys and by the stylus.
#include "platform/core/errors.h"
#include "platform/core/modules.h"
#include "platform/testkit/MenuScript.h"
#include "platform/user/cursors.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"
#include "platform/user/menus.h"
#include "platform/user/messages.h"
#include "platform/user/windows.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using platform::MenuTemplateItem;
using testkit::MenuScript;
using testkit::MessageLog;

namespace {

using Items = std::vector<MenuTemplateItem>;

// Checks menus from their composition to the choice a user makes. Menus are described as
// templates, built through the program-facing calls, described back by the layer and compared as
// indented text, so that one comparison covers order, ids, states and nesting. The later tests
// track menus over an owner window whose messages are logged. Tracking does not return until the
// menu is answered, so the answers are prepared beforehand in a script or injected by an observer
// that runs while the menu is shown.
MenuTemplateItem entry(UINT id, std::u16string text, UINT flags = 0) { return { std::move(text), id, flags, {} }; }
MenuTemplateItem separator() { return { {}, 0, MF_SEPARATOR, {} }; }
// The entry carries no id of its own; its children travel with it in the template.
MenuTemplateItem popup(std::u16string text, Items items, UINT flags = 0)
{
    return { std::move(text), 0, MF_POPUP | flags, std::move(items) };
}

// Writes a template as text, one line per entry and two spaces per level, so that a failed
// comparison shows both menus readably. The label stays raw, with its ampersand and tab: kFile's
// first entry becomes "&Open", a tab, then "Ctrl+O #10". Characters beyond ASCII turn into a
// question mark, and grey and disabled entries read the same, so the comparison cannot tell those
// apart.
std::string show(const Items& items, int depth = 0)
{
    std::string out;
    for (auto& it : items) {
        out += std::string(static_cast<size_t>(depth) * 2, ' ');
        // A separator ends here, before the id and the states, so differences in those do not
        // show.
        if (it.flags & MF_SEPARATOR) {
            out += "---\n";
            continue;
        }
        for (char16_t c : it.text)
            out += c < 128 ? static_cast<char>(c) : '?';
        out += " #" + std::to_string(it.id);
        if (it.flags & MF_CHECKED)
            out += " checked";
        if (it.flags & (MF_GRAYED | MF_DISABLED))
            out += " grey";
        out += "\n";
        if (it.flags & MF_POPUP)
            out += show(it.items, depth + 1);
    }
    return out;
}

// The menu made from a template through the calls a program makes.
HMENU build(const Items& items, bool top = false)
{
    HMENU m = top ? CreateMenu() : CreatePopupMenu();
    // A popup's own menu is built first by recursion, and its handle goes in where a plain entry
    // has its id. The parent owns it from then on, so destroying the outermost menu frees the
    // whole tree.
    for (auto& it : items) {
        if (it.flags & MF_SEPARATOR)
            EXPECT_TRUE(AppendMenuW(m, MF_SEPARATOR, 0, nullptr));
        else if (it.flags & MF_POPUP)
            EXPECT_TRUE(AppendMenuW(m, MF_POPUP | (it.flags & ~MF_POPUP), reinterpret_cast<UINT_PTR>(build(it.items)),
                it.text.c_str()));
        else
            EXPECT_TRUE(AppendMenuW(m, MF_STRING | it.flags, it.id, it.text.c_str()));
    }
    return m;
}

// Many tests count on this order. By position, 1 is the grey entry, 2 and 4 are separators, 3 is
// the popup and 5 the last entry. Moving an entry changes the key sequences, the taps and the
// positions they expect.
const Items kFile = {
    entry(10, u"&Open\tCtrl+O"),
    entry(11, u"&Save", MF_GRAYED),
    separator(),
    popup(u"&Recent", { entry(20, u"one.mp3", MF_CHECKED), entry(21, u"two.mp3") }),
    separator(),
    entry(12, u"E&xit"),
};

TEST(MenuObjects, CompositionIsRecordedAsBuilt)
{
    HMENU m = build(kFile);
    EXPECT_EQ(show(platform::describe_menu(m)), show(kFile));
    // The count takes in both separators but not the two entries inside the popup.
    EXPECT_EQ(GetMenuItemCount(m), 6);
    EXPECT_EQ(GetMenuItemID(m, 0), 10u);
    EXPECT_EQ(GetMenuItemID(m, 3), 0xFFFFFFFFu) << "a popup entry has no id";
    EXPECT_EQ(GetMenuItemID(m, 9), 0xFFFFFFFFu);
    HMENU recent = GetSubMenu(m, 3);
    ASSERT_TRUE(IsMenu(recent));
    EXPECT_EQ(GetSubMenu(m, 0), nullptr);
    WCHAR buffer[32];
    // The length includes the ampersand and leaves out the terminator: "E&xit" is 5.
    EXPECT_EQ(GetMenuStringW(m, 12, buffer, 32, MF_BYCOMMAND), 5);
    EXPECT_EQ(std::u16string(buffer), u"E&xit");
    // For a popup entry the second byte of the state is the number of entries in its menu, here 2.
    EXPECT_EQ(GetMenuState(m, 3, MF_BYPOSITION) & (MF_POPUP | 0xFF00u), MF_POPUP | (2u << 8));
    EXPECT_TRUE(DestroyMenu(m));
    EXPECT_FALSE(IsMenu(m));
    EXPECT_FALSE(IsMenu(recent)) << "a menu takes its popups with it";
    EXPECT_FALSE(DestroyMenu(m));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
}

TEST(MenuObjects, ChangesByCommandReachIntoPopupsAndByPositionStayInTheMenu)
{
    struct Step {
        const char* what;
        std::function<void(HMENU)> change;
        Items expected;
    };
    const Items base = { entry(1, u"A"), popup(u"P", { entry(2, u"B"), entry(3, u"C") }) };
    std::vector<Step> steps = {
        { "check by command in the popup", [](HMENU m) { EXPECT_EQ(CheckMenuItem(m, 3, MF_BYCOMMAND | MF_CHECKED), 0u); },
            { entry(1, u"A"), popup(u"P", { entry(2, u"B"), entry(3, u"C", MF_CHECKED) }) } },
        { "grey by position",
            [](HMENU m) { EXPECT_EQ(EnableMenuItem(m, 0, MF_BYPOSITION | MF_GRAYED), static_cast<BOOL>(MF_ENABLED)); },
            { entry(1, u"A", MF_GRAYED), popup(u"P", { entry(2, u"B"), entry(3, u"C") }) } },
        { "insert before a command",
            [](HMENU m) { EXPECT_TRUE(InsertMenuW(m, 3, MF_BYCOMMAND | MF_STRING, 4, u"D")); },
            { entry(1, u"A"), popup(u"P", { entry(2, u"B"), entry(4, u"D"), entry(3, u"C") }) } },
        { "insert past the end appends",
            [](HMENU m) { EXPECT_TRUE(InsertMenuW(m, 99, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr)); },
            { entry(1, u"A"), popup(u"P", { entry(2, u"B"), entry(3, u"C") }), separator() } },
        { "modify text and state",
            [](HMENU m) { EXPECT_TRUE(ModifyMenuW(m, 2, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 5, u"E")); },
            { entry(1, u"A"), popup(u"P", { entry(5, u"E", MF_CHECKED), entry(3, u"C") }) } },
        { "delete by command", [](HMENU m) { EXPECT_TRUE(DeleteMenu(m, 2, MF_BYCOMMAND)); },
            { entry(1, u"A"), popup(u"P", { entry(3, u"C") }) } },
    };
    // Each step starts from a fresh copy of the base menu and the whole result is compared, so a
    // change that also touched another entry would show, and steps do not build on each other.
    for (auto& s : steps) {
        HMENU m = build(base);
        s.change(m);
        EXPECT_EQ(show(platform::describe_menu(m)), show(s.expected)) << s.what;
        DestroyMenu(m);
    }
    HMENU m = build(base);
    // An id found nowhere is reported by a return value with all bits set, which is distinct from
    // the previous state 0 of an unchecked, enabled entry.
    EXPECT_EQ(CheckMenuItem(m, 77, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_EQ(EnableMenuItem(m, 77, MF_BYCOMMAND), -1);
    EXPECT_FALSE(DeleteMenu(m, 5, MF_BYPOSITION));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MENU_ITEM_NOT_FOUND));
    // The return value is the state before the call, so both of the first two give 0 and only the
    // last sees the check mark set just above it. MF_BYCOMMAND is zero; leaving it out still means
    // by command.
    EXPECT_EQ(CheckMenuItem(m, 1, MF_BYCOMMAND | MF_UNCHECKED), 0u);
    EXPECT_EQ(CheckMenuItem(m, 1, MF_BYCOMMAND), 0u);
    CheckMenuItem(m, 1, MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(m, 1, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    DestroyMenu(m);
}

TEST(MenuObjects, RemoveLeavesThePopupToTheCallerAndDeleteDestroysIt)
{
    HMENU m = build({ popup(u"P", { entry(2, u"B") }), popup(u"Q", { entry(3, u"C") }) });
    HMENU p = GetSubMenu(m, 0);
    HMENU q = GetSubMenu(m, 1);
    // Removing the first entry moves the second to position 0, which is why the deletion below
    // names position 0 again.
    EXPECT_TRUE(RemoveMenu(m, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(p));
    EXPECT_TRUE(DeleteMenu(m, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(q));
    EXPECT_EQ(GetMenuItemCount(m), 0);
    // The removed popup belongs to no menu any more, so destroying the parent would not free it.
    DestroyMenu(p);
    DestroyMenu(m);
    // The handle of a destroyed menu is refused: nothing can be appended, and the count is -1
    // rather than 0, which would mean an empty menu.
    EXPECT_FALSE(AppendMenuW(m, MF_STRING, 1, u"x"));
    EXPECT_EQ(GetMenuItemCount(m), -1);
}

TEST(MenuObjects, ItemInfoReadsAndWritesTypeStateAndId)
{
    HMENU m = build({ entry(40009, u"Switch to Traditional"), separator() });
    MENUITEMINFOW info {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_TYPE;
    info.fType = MFT_STRING;
    WCHAR text[] = u"Switch to Simplified";
    info.dwTypeData = text;
    // FALSE means the number is an id; the reads below pass TRUE and give a position.
    EXPECT_TRUE(SetMenuItemInfoW(m, 40009, FALSE, &info));
    WCHAR buffer[64] = {};
    MENUITEMINFOW read {};
    read.cbSize = sizeof(read);
    read.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID;
    read.dwTypeData = buffer;
    // On the way in this is the room in the buffer, and on the way out the length of the text
    // without its terminator: 64 becomes 20 for "Switch to Simplified".
    read.cch = 64;
    ASSERT_TRUE(GetMenuItemInfoW(m, 0, TRUE, &read));
    EXPECT_EQ(std::u16string(buffer), u"Switch to Simplified");
    EXPECT_EQ(read.cch, 20u);
    EXPECT_EQ(read.wID, 40009u);
    EXPECT_EQ(read.fType, static_cast<UINT>(MFT_STRING));
    read.fMask = MIIM_TYPE;
    ASSERT_TRUE(GetMenuItemInfoW(m, 1, TRUE, &read));
    EXPECT_EQ(read.fType, static_cast<UINT>(MFT_SEPARATOR));
    // The call checks the structure's size first, and one of 8 bytes is refused although the entry
    // exists.
    read.cbSize = 8;
    EXPECT_FALSE(GetMenuItemInfoW(m, 0, TRUE, &read));
    DestroyMenu(m);
}

TEST(MenuObjects, LoadMenuBuildsFromTheLayersTables)
{
    const Items tasks = { popup(u"Tasks", { entry(40007, u"Review Learning List"), separator(), entry(50006, u"Exit") }),
        popup(u"About", { entry(41001, u"About..") }) };
    // The null module registers the table for the running program, so both a null module and the
    // program's own handle must find it below.
    platform::register_menu_resource(nullptr, 4102, tasks);
    HMENU m = LoadMenuW(nullptr, MAKEINTRESOURCEW(4102));
    ASSERT_TRUE(m);
    EXPECT_EQ(show(platform::describe_menu(m)), show(tasks));
    DestroyMenu(m);
    // The program's own module finds the program's tables too.
    HMENU again = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(4102));
    EXPECT_TRUE(again);
    DestroyMenu(again);
    EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(4999)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // The table is keyed by number, so a resource asked for by a text name is not found.
    EXPECT_EQ(LoadMenuW(nullptr, u"named"), nullptr);
}

// Gives each tracking test an owner window and a log that starts empty. The owner fills the work
// area of a 240 x 320 handheld at scale 1: the bars take 26 pixels above and below, leaving 268
// from y = 26 to 294. Painting and text queries are ignored so that the log compares only what
// tracking sends. The pump before the clearing lets leftover messages of creation arrive first.
class Tracked : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        log.ignore({ WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_GETTEXT, WM_GETTEXTLENGTH, WM_CTLCOLOREDIT });
        owner = log.create("owner", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268);
        testkit::pump();
        log.clear();
    }

    // Blocks until the menu is answered. With TPM_RETURNCMD the result is the chosen id, or 0 when
    // the menu was dismissed; without it the result only tells success.
    UINT track(HMENU m, UINT flags = TPM_RETURNCMD, int x = 20, int y = 60)
    {
        return static_cast<UINT>(TrackPopupMenuEx(m, flags, x, y, owner, nullptr));
    }

    MessageLog log;
    HWND owner { nullptr };
};

TEST_F(Tracked, ScriptedChoicesComeBackAsTheIdOrAsACommand)
{
    HMENU m = build(kFile);
    MenuScript script;
    // Each tracked menu takes the next answer in turn. A label is matched without its ampersand
    // and shortcut part, so "Open" finds the first entry, and an id may lie inside a popup.
    script.choose(u"Open").choose(21).cancel().choose(u"Exit");
    EXPECT_EQ(track(m), 10u);
    EXPECT_EQ(track(m), 21u);
    EXPECT_EQ(track(m), 0u);
    // The three menus give four messages because choosing 21 has to open the popup on the way. Its
    // message carries the popup's position 3, where the outer menu's carries 0.
    EXPECT_TRUE(log.matches({
        { "owner", WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m), 0 },
        { "owner", WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m), 0 },
        { "owner", WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(m, 3)), 3 },
        { "owner", WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m), 0 },
    }));
    log.clear();
    // Without TPM_RETURNCMD the choice is posted to the owner.
    EXPECT_EQ(track(m, TPM_LEFTALIGN), static_cast<UINT>(TRUE));
    // The command is posted, not sent, so it is absent here and appears only after the pump.
    EXPECT_TRUE(log.matches({ { "owner", WM_INITMENUPOPUP } }));
    testkit::pump();
    EXPECT_TRUE(log.matches({ { "owner", WM_INITMENUPOPUP }, { "owner", WM_COMMAND, MAKEWPARAM(12, 0), 0 } }));
    ASSERT_EQ(script.shown().size(), 4u);
    EXPECT_EQ(show(script.shown()[0].items), show(kFile));
    // A popup is recorded only if it was opened: the first choice needed none, the second needed
    // one.
    EXPECT_TRUE(script.shown()[0].popups.empty());
    ASSERT_EQ(script.shown()[1].popups.size(), 1u);
    EXPECT_EQ(show(script.shown()[1].popups[0]), show(kFile[3].items));
    EXPECT_FALSE(GetCapture()) << "the menu gives the stylus back";
    DestroyMenu(m);
}

TEST_F(Tracked, PopupsFilledWhenTheyOpenAreAnsweredByPath)
{
    HMENU m = build({ entry(1, u"First"), popup(u"&More", {}) });
    log.on(WM_INITMENUPOPUP, [&](HWND, UINT, WPARAM w, LPARAM) {
        HMENU opening = reinterpret_cast<HMENU>(w);
        // The outer menu sends the same message when it opens and must not be filled. The count
        // check keeps a popup that opens again from getting its entries twice.
        if (opening != m && GetMenuItemCount(opening) == 0) {
            AppendMenuW(opening, MF_STRING, 7, u"Seven");
            AppendMenuW(opening, MF_STRING | MF_CHECKED, 8, u"Eight");
        }
        return LRESULT(0);
    });
    MenuScript script;
    // The second label does not exist until the popup opens, so the answer has to be followed step
    // by step, not looked up in advance.
    script.choose_path({ u"More", u"Eight" });
    EXPECT_EQ(track(m), 8u);
    ASSERT_EQ(script.shown().size(), 1u);
    ASSERT_EQ(script.shown()[0].popups.size(), 1u);
    EXPECT_EQ(show(script.shown()[0].popups[0]), show({ entry(7, u"Seven"), entry(8, u"Eight", MF_CHECKED) }));
    DestroyMenu(m);
}

TEST_F(Tracked, KeysMoveOpenChooseAndClose)
{
    // Nothing is selected at first. In the first case Down goes to Open, then to the grey Save,
    // where Enter does nothing; the next Down skips the separator to Recent, and one more reaches
    // Exit, so Enter gives 12. Leaving a popup puts the selection back on its parent entry: in the
    // fourth case two Ups from there pass Save and reach Open, 10.
    struct Case {
        const char* what;
        std::vector<UINT> keys;
        UINT chosen;
    };
    // Entries: Open, Save (grey), ---, Recent > {one, two}, ---, Exit.
    std::vector<Case> cases = {
        { "down twice passes the grey entry without choosing it", { VK_DOWN, VK_DOWN, VK_RETURN, VK_DOWN, VK_DOWN, VK_RETURN }, 12 },
        { "enter on the grey entry does nothing", { VK_DOWN, VK_DOWN, VK_RETURN, VK_UP, VK_RETURN }, 10 },
        { "right opens the popup at its first entry", { VK_UP, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN }, 21 },
        { "escape closes the popup only, left too", { VK_UP, VK_UP, VK_RIGHT, VK_ESCAPE, VK_RIGHT, VK_LEFT, VK_UP, VK_UP, VK_RETURN }, 10 },
        { "up from nothing wraps to the last entry", { VK_UP, VK_RETURN }, 12 },
        { "escape on the menu dismisses it", { VK_DOWN, VK_ESCAPE }, 0 },
        { "a soft key dismisses it", { VK_TSOFT2 }, 0 },
    };
    HMENU m = build(kFile);
    for (auto& c : cases) {
        auto previous = platform::set_menu_observer([&](const platform::MenuShown& shown) {
            // The observer also runs for popups, at a deeper level. Without this check the keys
            // would be queued a second time when Right opens one.
            if (shown.level == 0)
                for (UINT k : c.keys) {
                    testkit::inject_key_press(k);
                }
        });
        EXPECT_EQ(track(m), c.chosen) << c.what;
        // The observer is shared state and this one refers to locals of the loop, so it must be
        // replaced before they go.
        platform::set_menu_observer(previous);
    }
    DestroyMenu(m);
}

TEST_F(Tracked, TheMnemonicLetterChoosesAndTheStylusOutsideDismisses)
{
    HMENU m = build(kFile);
    auto previous = platform::set_menu_observer([&](const platform::MenuShown& shown) {
        if (shown.level == 0) {
            // X is the letter after the ampersand in "E&xit", so the key alone chooses that entry
            // without Enter.
            testkit::inject_key_press('X');
        }
    });
    EXPECT_EQ(track(m), 12u);
    // The returned observer is dropped here and in the next replacement; the one to restore at the
    // end is the one saved first.
    platform::set_menu_observer([&](const platform::MenuShown& shown) {
        const RECT& last = shown.item_rects.back();
        // Thirty pixels under the last entry is past the menu's lower edge, so the tap counts as
        // outside.
        testkit::inject_tap(last.left + 2, last.bottom + 30);
    });
    EXPECT_EQ(track(m), 0u);
    // A tap on a grey entry chooses nothing; the menu stays for the next tap.
    platform::set_menu_observer([&](const platform::MenuShown& shown) {
        // The grey entry is tapped first and Open second. A result of 10 therefore proves that the
        // first tap neither chose anything nor closed the menu.
        for (size_t i : { size_t(1), size_t(0) }) {
            const RECT& r = shown.item_rects[i];
            testkit::inject_tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        }
    });
    EXPECT_EQ(track(m), 10u);
    platform::set_menu_observer(previous);
    DestroyMenu(m);
}

TEST_F(Tracked, AlignmentPlacesTheMenuAtThePointAndKeepsItOnTheScreen)
{
    HMENU m = build({ entry(1, u"One"), entry(2, u"Two") });
    struct Case {
        UINT flags;
        POINT at;
        const char* corner; // which corner lies at the point
    };
    // At these points the menu fits on the screen, so the named corner must lie exactly there,
    // with no shift. The last one sits on the lower edge of the work area, 294.
    std::vector<Case> cases = {
        { TPM_LEFTALIGN | TPM_TOPALIGN, { 30, 60 }, "top left" },
        { TPM_RIGHTALIGN | TPM_BOTTOMALIGN, { 200, 290 }, "bottom right" },
        { TPM_LEFTALIGN | TPM_BOTTOMALIGN, { 0, 294 }, "bottom left" },
    };
    for (auto& c : cases) {
        RECT seen {};
        // The window exists only while the menu is tracked, so its place is read here, and the
        // Escape then lets the tracking call return.
        auto previous = platform::set_menu_observer([&](const platform::MenuShown& shown) {
            GetWindowRect(shown.window, &seen);
            testkit::inject_key_press(VK_ESCAPE);
        });
        track(m, TPM_RETURNCMD | c.flags, c.at.x, c.at.y);
        platform::set_menu_observer(previous);
        POINT corner { (c.flags & TPM_RIGHTALIGN) ? seen.right : seen.left,
            (c.flags & TPM_BOTTOMALIGN) ? seen.bottom : seen.top };
        EXPECT_EQ(corner.x, c.at.x) << c.corner;
        EXPECT_EQ(corner.y, c.at.y) << c.corner;
    }
    RECT seen {};
    auto previous = platform::set_menu_observer([&](const platform::MenuShown& shown) {
        GetWindowRect(shown.window, &seen);
        testkit::inject_key_press(VK_ESCAPE);
    });
    // Only 5 pixels remain to the right and below (235, 315) on a 240 x 320 screen, so the menu
    // has to be moved to stay on it.
    track(m, TPM_RETURNCMD, 235, 315);
    platform::set_menu_observer(previous);
    EXPECT_LE(seen.right, 240);
    EXPECT_LE(seen.bottom, 320);
    EXPECT_GE(seen.left, 0);
    DestroyMenu(m);
}

TEST_F(Tracked, OnlyOneMenuAtATimeAndABadMenuOrOwnerFails)
{
    HMENU m = build({ entry(1, u"One") });
    HMENU other = build({ entry(2, u"Two") });
    // The value -1 marks that the nested call has not been made; a real result is 0 or more. It
    // keeps the handler from tracking again on a later message.
    BOOL inner = -1;
    DWORD inner_error = 0;
    log.on(WM_INITMENUPOPUP, [&](HWND, UINT, WPARAM, LPARAM) {
        if (inner == -1) {
            inner = TrackPopupMenuEx(other, TPM_RETURNCMD, 0, 0, owner, nullptr);
            // The error is read at once, before further calls of the outer menu can change it.
            inner_error = GetLastError();
        }
        return LRESULT(0);
    });
    MenuScript script;
    // One answer is enough, because the nested menu is refused before it is shown. The outer menu
    // still has to complete its own choice afterwards.
    script.choose(1);
    EXPECT_EQ(track(m), 1u);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(inner_error, static_cast<DWORD>(ERROR_POPUP_ALREADY_ACTIVE));
    EXPECT_FALSE(TrackPopupMenuEx(reinterpret_cast<HMENU>(0x1234), 0, 0, 0, owner, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    EXPECT_FALSE(TrackPopupMenuEx(m, 0, 0, 0, nullptr, nullptr));
    // Neither the finished menu nor the failed attempts may leave the tracking state set, as it
    // would block every later menu.
    EXPECT_FALSE(platform::menu_tracking());
    DestroyMenu(m);
    DestroyMenu(other);
}

TEST_F(Tracked, AMenuNobodyAnswersFailsTheTestAndIsDismissed)
{
    HMENU m = build({ entry(1, u"One") });
    // Starting from 99 shows that the 0 checked below came from the tracking call.
    UINT chosen = 99;
    // The macro expects exactly one non-fatal failure with this text inside its statement and
    // turns it into a pass. No script or observer is set here, so the menu counts as unexpected,
    // and it must be dismissed for the call to return at all.
    EXPECT_NONFATAL_FAILURE(chosen = track(m), "unexpected menu: One");
    EXPECT_EQ(chosen, 0u);
    DestroyMenu(m);
}

}
