// The message box: its size and its buttons' places, answers by the pointer,
// the suppression tick, and what happens when it is asked for while open.
#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/DropDownBox.h"
#include "controls/MyMessageBox.h"
#include "controls/tests/ControlsTestSupport.h"

#include "platform/testkit/MessageLog.h"
#include "platform/testkit/ui.h"
#include "platform/user/controls/listbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// What to do inside the box's loop; posted so that it runs while the box waits.
std::function<void()> g_inside;
// Runs the stored action once. It is moved out and g_inside is emptied before the call, because
// the action may enter another message loop; a further WM_USER + 1 handled there finds nothing to
// run, and the function being executed stays alive in the local.
LRESULT AnswerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_USER + 1 && g_inside) {
        auto act = std::move(g_inside);
        g_inside = nullptr;
        act();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// EnumChildWindows also visits nested children and gives them in no order the tests could use.
// After the sort, index 0 is the leftmost button: OK or Yes, with No at 1.
std::vector<HWND> children_of_class(HWND parent, const WCHAR* name)
{
    struct Search {
        const WCHAR* name;
        std::vector<HWND> found;
    } s { name, {} };
    // A callback for the system cannot capture, so the search travels through the LPARAM.
    // Returning TRUE keeps the enumeration going.
    EnumChildWindows(parent, [](HWND h, LPARAM l) -> BOOL {
        auto* s = reinterpret_cast<Search*>(l);
        WCHAR cls[64];
        GetClassNameW(h, cls, 64);
        if (std::u16string(cls) == s->name)
            s->found.push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&s));
    // Left to right, as the user sees them.
    std::sort(s.found.begin(), s.found.end(), [](HWND a, HWND b) {
        RECT ra {}, rb {};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return s.found;
}

// Hands press and release straight to the window, so it works whatever lies in front. Tests about
// input reaching the box use testkit::tap or press_key instead.
void click(HWND h)
{
    testkit::send_down(h, 4, 4);
    testkit::send_up(h, 4, 4);
}

class MessageBoxTest : public ctest::ControlsTest {
protected:
    void SetUp() override
    {
        ctest::ControlsTest::SetUp();
        RegisterControlClass(GetAppInstance(), u"AnswerWindow", AnswerProc);
        // Hidden and without an owner, it exists to receive the posted action. Should the box
        // disable it, posted messages still arrive, since disabling stops just mouse and keyboard
        // input.
        m_answer = CreateWindowExW(0, u"AnswerWindow", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetAppInstance(),
            nullptr);
    }
    // Shows the box; inside its loop, `act` runs with the box's window.
    int show(const WCHAR* text, int type, int slot, std::function<void(HWND)> act)
    {
        // The box's window is looked up when the action runs; at this point there is none yet.
        g_inside = [act] { act(MyMessageBoxWindow()); };
        // Must come before MyMessageBoxShow, which does not return until the box is answered; the
        // box's own loop then delivers the message. The action has to end the box, by a click or a
        // quit request, or the call goes on waiting.
        PostMessageW(m_answer, WM_USER + 1, 0, 0);
#if CONTROLS_DESKTOP
        (void)slot;
        return MyMessageBoxShow(window(), text, type);
#else
        return MyMessageBoxShow(window(), text, type, slot);
#endif
    }
    HWND m_answer { nullptr };
};

TEST_F(MessageBoxTest, SizeAndButtonPlacesFollowTheText)
{
    RECT box {};
    std::vector<RECT> buttons;
    // Starts as true, so the check below also fails if the action did not run.
    bool owner_enabled = true;
    int result = show(u"The word file is saved.", 1, -1, [&](HWND w) {
        // Everything about the box is measured in here, since its window is gone once show
        // returns.
        GetWindowRect(w, &box);
        for (HWND b : children_of_class(w, u"ButtonClassWndClass")) {
            RECT r {};
            GetWindowRect(b, &r);
            buttons.push_back(r);
        }
        owner_enabled = IsWindowEnabled(window());
        testkit::pump();
        ctest::expect_picture("messagebox-ok", box);
        click(children_of_class(w, u"ButtonClassWndClass")[0]);
    });
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(owner_enabled) << "the owner takes no input while the box is open";
    EXPECT_TRUE(IsWindowEnabled(window()));
    ASSERT_EQ(buttons.size(), 1u);
    int w = box.right - box.left, h = box.bottom - box.top;
#if CONTROLS_DESKTOP
    HDC dc = GetDC(window());
    HFONT font = CreateLibraryFont(12, u"Tahoma", 1);
    SelectObject(dc, font);
    int widest = TextWidth(dc, u"The word file is saved.");
    // A font still selected into a device context must not be deleted, so the stock font goes back
    // in first.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    ReleaseDC(window(), dc);
    // The text's width plus 110, but at least 260: a text of 200 pixels gives 310, one of 100
    // gives 260.
    EXPECT_EQ(w, std::max(widest + 110, 260));
    EXPECT_EQ(h % 2, 1);
    // The button is placed from the even height h - 1. A box 101 high has it 68 below its top.
    EXPECT_EQ(buttons[0].top - box.top, h - 1 - 32);
#else
    // One line of text: the measured height and the Part's formula.
    HDC dc = GetDC(window());
    HFONT font = CreateLibraryFont(11, u"Tahoma", 1);
    SelectObject(dc, font);
    RECT measure { 0, 0, 120, 0 };
    // DT_CALCRECT draws nothing. It wraps the text at the 120 pixels given and moves the bottom;
    // as top is 0, bottom is the text's height.
    DrawTextW(dc, u"The word file is saved.", -1, &measure, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    ReleaseDC(window(), dc);
    int text_height = measure.bottom;
    EXPECT_EQ(w, 210);
    EXPECT_EQ(h, text_height + 62);
    EXPECT_EQ(buttons[0].left - box.left, 80);
    // The height is rounded up to even before 31 is taken off, so boxes 87 and 88 high both have
    // the button at 57.
    EXPECT_EQ(buttons[0].top - box.top, (h + (h & 1)) - 31);
    // 26 + 62 = 88. The fixed number is checked just where the host's font gives that text height;
    // elsewhere the formula above has to do.
    if (text_height == 26) {
        EXPECT_EQ(h, 88);
    }
#endif
    RECT owner {};
    GetWindowRect(window(), &owner);
    // Half the spare width goes on each side: an owner 240 wide and a box of 210 leave 15 on the
    // left.
    EXPECT_EQ(box.left, owner.left + (owner.right - owner.left - w) / 2) << "centred on the owner";
    EXPECT_EQ(box.top, owner.top + (owner.bottom - owner.top - h) / 2);
    EXPECT_EQ(MyMessageBoxWindow(), nullptr);
}

TEST_F(MessageBoxTest, YesNoAndTheCloseButton)
{
    struct Case {
        const char* name;
        int button; // 0 Yes, 1 No, -1 the caption's close button
        int result;
    } cases[] = { { "Yes", 0, 2 }, { "No", 1, 1 }, { "close", -1, 0 } };
    // Yes answers 2, the same as the single OK button, No answers 1 and closing the box answers 0,
    // so 0 means that no button was chosen.
    for (const auto& c : cases) {
        int result = show(u"Drop this word from the list?", 2, -1, [&](HWND w) {
            auto buttons = children_of_class(w, u"ButtonClassWndClass");
            ASSERT_EQ(buttons.size(), 2u);
            // Has to come before the click, which closes the box.
            if (c.button == 0)
                ctest::expect_picture("messagebox-yesno", [&] { RECT r; GetWindowRect(w, &r); return r; }());
            if (c.button >= 0) {
                click(buttons[c.button]);
            } else {
                // The close button is not a child window to look up by class. The box itself gets
                // the press, 20 pixels in from its right edge and 10 down.
                RECT r {};
                GetClientRect(w, &r);
                SendMessageW(w, WM_LBUTTONDOWN, 0, point_lparam(r.right - 20, 10));
                SendMessageW(w, WM_LBUTTONUP, 0, point_lparam(r.right - 20, 10));
            }
        });
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST_F(MessageBoxTest, ASecondBoxAskedForWhileOneIsOpenIsRefused)
{
    // 99 is no answer of the box, so the -1 below must come from the nested call.
    int inner = 99;
    int result = show(u"First", 1, -1, [&](HWND w) {
#if CONTROLS_DESKTOP
        inner = MyMessageBoxShow(window(), u"Second", 1);
#else
        inner = MyMessageBoxShow(window(), u"Second", 1, -1);
#endif
        // The refused call returns at once, without a loop of its own and without touching the
        // first box, which is then answered as usual.
        EXPECT_EQ(MyMessageBoxWindow(), w) << "the open box keeps its state";
        click(children_of_class(w, u"ButtonClassWndClass")[0]);
    });
    EXPECT_EQ(inner, -1);
    EXPECT_EQ(result, 2);
}

#if CONTROLS_DESKTOP
TEST_F(MessageBoxTest, DesktopNarrowTextsGetTheSmallestWidth)
{
    RECT box {};
    // With 110 added this short text stays under 260, so the lower limit decides the width.
    show(u"Done.", 1, -1, [&](HWND w) {
        GetWindowRect(w, &box);
        click(children_of_class(w, u"ButtonClassWndClass")[0]);
    });
    EXPECT_EQ(box.right - box.left, 260);
}
#endif

// Answers the open box from a timer of another window.
int g_ticks;
void answer_by_timer(HWND window, UINT, UINT_PTR id, DWORD)
{
    ++g_ticks;
    // The timer repeats every 30 milliseconds. Stopping it before the click keeps g_ticks at 1
    // even if messages are handled while the box closes.
    KillTimer(window, id);
    if (HWND box = MyMessageBoxWindow())
        click(children_of_class(box, u"ButtonClassWndClass")[0]);
}

TEST_F(MessageBoxTest, OtherWindowsTimersRunWhileTheBoxWaits)
{
    g_ticks = 0;
    // Set before the blocking call and without a posted action, so the timer alone can answer the
    // box. A loop serving just the box's own messages would not run it, and the call would not
    // return.
    SetTimer(m_answer, 3, 30, answer_by_timer);
#if CONTROLS_DESKTOP
    int result = MyMessageBoxShow(window(), u"Waiting", 1);
#else
    int result = MyMessageBoxShow(window(), u"Waiting", 1, -1);
#endif
    EXPECT_EQ(g_ticks, 1);
    EXPECT_EQ(result, 2);
}

TEST_F(MessageBoxTest, AQuitRequestWhileTheBoxWaitsEndsItAndStaysForTheProgramsLoop)
{
    int result = show(u"Waiting", 2, -1, [&](HWND) { PostQuitMessage(3); });
    // The quit request ends the box with 0, the same result as its close button, and the owner is
    // enabled again on this way out too.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(MyMessageBoxWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(window()));
    MSG msg {};
    // The box's loop has to take WM_QUIT to notice it, yet must leave one for the loop outside,
    // with its exit code 3. Removing it here keeps it from ending a later test's loop.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

// What the program's other windows were given while a box was open.
int g_taps, g_keys;
// A tap counts 2, for press and release. A key that makes a character also counts 2, for
// WM_KEYDOWN and WM_CHAR; its release is not counted.
LRESULT CountingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
        ++g_taps;
    if (message == WM_KEYDOWN || message == WM_CHAR)
        ++g_keys;
    return DefWindowProcW(window, message, wparam, lparam);
}

// The window at a point may be a button inside the box, so its root is compared. No window at the
// point counts as outside.
bool in_box(HWND box, POINT p)
{
    HWND hit = WindowFromPoint(p);
    return hit && GetAncestor(hit, GA_ROOT) == box;
}

#if CONTROLS_DESKTOP
// A tap on the box's first button through the input path.
void tap_first_button(HWND box)
{
    HWND b = children_of_class(box, u"ButtonClassWndClass")[0];
    RECT r {};
    GetClientRect(b, &r);
    testkit::tap_window(b, r.right / 2, r.bottom / 2);
}
#endif

// Answers the box through the input path: Enter on its focused first button
// (a tap on it in the desktop build, whose buttons take no keys). Input that
// does not reach the button fails the test, and the box is answered directly
// so that the test ends.
void answer_by_input(HWND box)
{
    HWND first = children_of_class(box, u"ButtonClassWndClass")[0];
    // Watching starts before the input is sent. The log is a local of this function, so it can
    // still be read after the answer has closed the box.
    testkit::MessageLog log;
    log.watch("first", first);
#if CONTROLS_DESKTOP
    const UINT expected = WM_LBUTTONUP;
    tap_first_button(box);
#else
    const UINT expected = WM_KEYDOWN;
    EXPECT_EQ(GetFocus(), first) << "the box's first button has the focus";
    testkit::press_key(VK_RETURN);
#endif
    // Finding the expected message is the way out on success; the failure and the direct click
    // below are reached just when it is missing.
    for (const auto& m : log.messages())
        if (m.message == expected)
            return;
    ADD_FAILURE() << "the box's button did not get the input";
    click(first);
}

TEST_F(MessageBoxTest, TheBoxIsInFrontOfAndBlocksTapsAndKeysToEveryWindowOfTheProgram)
{
    g_taps = g_keys = 0;
    // A window of the program that the box's owner does not own, as the
    // programs' other windows and lists are.
    RegisterControlClass(GetAppInstance(), u"OtherWindow", CountingProc);
    // It covers the screen from 0, 0 to 60, 24, so the taps at 10, 10 land in it.
    HWND other = CreateWindowExW(0, u"OtherWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 60, 24, nullptr, nullptr,
        GetAppInstance(), nullptr);
    SetActiveWindow(other);
    SetFocus(other);
    // The same tap and key as inside the box, sent first to show that they do reach this window.
    // Without this the zeros further down would prove nothing.
    testkit::tap(10, 10);
    testkit::press_key('A');
    ASSERT_EQ(g_taps, 2);
    ASSERT_EQ(g_keys, 2);
    g_taps = g_keys = 0;
    bool enabled_meanwhile = true;
    int result = show(u"Drop this word from the list?", 2, -1, [&](HWND box) {
        RECT r {};
        GetWindowRect(box, &r);
        EXPECT_TRUE(in_box(box, { (r.left + r.right) / 2, (r.top + r.bottom) / 2 })) << "the box is in front";
        // If the box covered this point, the tap would hit the box and say nothing about the
        // window behind it.
        ASSERT_FALSE(in_box(box, { 10, 10 }));
        enabled_meanwhile = IsWindowEnabled(other) != FALSE;
        // A tap on the other window tries to bring it forward, then its keys.
        testkit::tap(10, 10);
        testkit::press_key('A');
        testkit::press_key(VK_SPACE);
        EXPECT_TRUE(in_box(box, { (r.left + r.right) / 2, (r.top + r.bottom) / 2 })) << "the box stays in front";
        // The letter and the space must not answer the box either: it is still open and waits for
        // its button.
        EXPECT_EQ(MyMessageBoxWindow(), box);
        // The box's own button answers it.
        answer_by_input(box);
    });
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(enabled_meanwhile);
    EXPECT_EQ(g_taps, 0);
    EXPECT_EQ(g_keys, 0);
    EXPECT_TRUE(IsWindowEnabled(other)) << "every window the box disabled is given back";
    EXPECT_TRUE(IsWindowEnabled(window()));
    // The window must not just be enabled but take input again: one tap brings the counter from 0
    // to 2.
    SetActiveWindow(other);
    testkit::tap(10, 10);
    EXPECT_EQ(g_taps, 2);
    DestroyWindow(other);
}

#if !CONTROLS_DESKTOP
// A box that comes up while a drop-down list is open (from a timer, a
// callback) keeps the list from taking a tap or a key until it is answered.
TEST_F(MessageBoxTest, AnOpenDropDownListTakesNothingWhileABoxIsUp)
{
    // Static, because the callback captures nothing and still has to reach it. It outlives a run
    // of the test, hence the clear.
    static std::vector<int> chosen;
    chosen.clear();
    DropDownBox d;
    DropDownBoxCreate(&d, window(), 10, 10, 120, 18, [](int index, int) { chosen.push_back(index); }, 0, 0);
    for (const WCHAR* t : { u"First", u"Second", u"Third", u"Fourth" })
        DropDownBoxAddItem(&d, t);
#if CONTROLS_VOCAB
    // A tap opens the list; it stays open.
    testkit::tap_window(d.window, 3, 3);
    ASSERT_NE(d.popup, nullptr);
    ASSERT_NE(d.listWindow, nullptr);
    RECT row {};
    SendMessageW(d.listWindow, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
    // Worked out before the box opens, as a screen point in the middle of row 2, "Third". The same
    // point is tapped under the box and again afterwards.
    const POINT on_row = testkit::client_to_screen(d.listWindow, 10, (row.top + row.bottom) / 2);
    show(u"The sound file is missing.", 1, -1, [&](HWND box) {
        ASSERT_FALSE(in_box(box, on_row));
        testkit::tap(on_row.x, on_row.y);
        testkit::press_key(VK_DOWN);
        EXPECT_TRUE(chosen.empty()) << "the list took a tap under the box";
        // LB_ERR means that no row is current, so the Down key did not reach the list.
        EXPECT_EQ(SendMessageW(d.listWindow, LB_GETCURSEL, 0, 0), LB_ERR);
        answer_by_input(box);
    });
    EXPECT_TRUE(chosen.empty());
    // Answered, the list is the user's again.
    ASSERT_NE(d.popup, nullptr);
    // The tap that was ignored before now chooses row 2, so the point was right and it was the box
    // that held the tap back.
    testkit::tap(on_row.x, on_row.y);
    EXPECT_EQ(chosen, std::vector<int> { 2 });
#else
    // The list does not exist yet, so its row is computed from the box above it. Rows are 15
    // pixels apart: 15 * 2 skips rows 0 and 1, and 7 more is the middle of row 2.
    RECT box_rect {};
    GetWindowRect(d.window, &box_rect);
    // Row 2 of the list under the box, on the screen.
    const POINT row2 { box_rect.left + 20, box_rect.bottom - 1 + 2 + 15 * 2 + 7 };
    // The stylus pressed on the box holds the list open.
    POINT press = testkit::client_to_screen(d.window, 3, 3);
    // Pressed without a release: the popup holds the capture, and a release over a row would
    // choose that row.
    testkit::stylus(host::InputEvent::Kind::PointerDown, press.x, press.y);
    ASSERT_NE(d.popup, nullptr);
    ASSERT_EQ(GetCapture(), d.popup);
    show(u"The sound file is missing.", 1, -1, [&](HWND box) {
        EXPECT_EQ(d.popup, nullptr) << "the list closes when the box takes the stylus";
        ASSERT_FALSE(in_box(box, row2));
        // The rest of the stroke that began before the box came up. With the capture given up,
        // neither the move nor the release may choose a row.
        testkit::stylus(host::InputEvent::Kind::PointerMove, row2.x, row2.y);
        testkit::stylus(host::InputEvent::Kind::PointerUp, row2.x, row2.y);
        testkit::press_key(VK_DOWN);
        EXPECT_TRUE(chosen.empty()) << "the list took the stylus under the box";
        answer_by_input(box);
    });
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(DropDownBoxGetSelectedIndex(&d), 0);
    // Answered, the box and its list are the user's again.
    testkit::stylus(host::InputEvent::Kind::PointerDown, press.x, press.y);
    ASSERT_NE(d.popup, nullptr);
    // A whole stroke, with press, move and release, works again after the answer and chooses row
    // 2.
    testkit::stylus(host::InputEvent::Kind::PointerMove, row2.x, row2.y);
    testkit::stylus(host::InputEvent::Kind::PointerUp, row2.x, row2.y);
    EXPECT_EQ(chosen, std::vector<int> { 2 });
#endif
    DropDownBoxDestroy(&d);
}
#endif

TEST_F(MessageBoxTest, ANullOwnerShowsNothing)
{
#if CONTROLS_DESKTOP
    // The same -1 as for a second box. No action is posted, so the call has to return without
    // entering a loop.
    EXPECT_EQ(MyMessageBoxShow(nullptr, u"x", 1), -1);
#else
    EXPECT_EQ(MyMessageBoxShow(nullptr, u"x", 1, -1), -1);
#endif
    EXPECT_EQ(MyMessageBoxWindow(), nullptr);
}

#if !CONTROLS_DESKTOP
TEST_F(MessageBoxTest, TheSuppressionTickIsRememberedInItsSlot)
{
    struct Case {
        const char* name;
        int slot;
        bool tick;
        // A tick adds 10 to the button's answer: 2 becomes 12. With slot -1 the result still tells
        // of the tick, but nothing is stored.
        int result;
        std::vector<std::pair<int, int>> set_calls;
    } cases[] = {
        { "ticked", 4, true, 12, { { 4, 1 } } },
        { "not ticked", 4, false, 2, {} },
        { "ticked without a slot", -1, true, 12, {} },
    };
    for (const auto& c : cases) {
        ctest::host().set_calls.clear();
        // Cases share slot 4. An option left set there could suppress the next box, whose action
        // would then not run inside it.
        ctest::host().options.clear();
        RECT box {};
        int height_without = 0;
        int result = show(u"The sound file is missing.", 11, c.slot, [&](HWND w) {
            GetWindowRect(w, &box);
            auto checks = children_of_class(w, u"CBCW");
            ASSERT_EQ(checks.size(), 1u);
            if (c.tick)
                click(checks[0]);
            if (std::string(c.name) == "ticked")
                ctest::expect_picture("messagebox-check", box);
            click(children_of_class(w, u"ButtonClassWndClass")[0]);
        });
        // The same text as type 1, without the tick, gives the height to compare with. The check
        // box adds 48 whatever height the host's font gives the text.
        show(u"The sound file is missing.", 1, -1, [&](HWND w) {
            RECT r {};
            GetWindowRect(w, &r);
            height_without = r.bottom - r.top;
            click(children_of_class(w, u"ButtonClassWndClass")[0]);
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(ctest::host().set_calls, c.set_calls) << c.name;
        EXPECT_EQ(box.bottom - box.top, height_without + 48) << c.name;
    }
}
#endif

#if CONTROLS_HANZI
TEST_F(MessageBoxTest, ASuppressedWarningAnswersYesAtOnce)
{
    // A slot set to 1 makes the call return 2 without showing a box. It is therefore called
    // directly, with no action posted to answer it.
    ctest::host().options[7] = 1;
    EXPECT_EQ(MyMessageBoxShow(window(), u"Suppressed", 11, 7), 2);
    EXPECT_EQ(MyMessageBoxWindow(), nullptr);
}
#endif

}
