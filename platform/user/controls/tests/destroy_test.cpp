// Every standard control destroyed by its parent from inside each of its
// notifications, reached by the stylus and by keys: the control goes, and
// nothing touches what it left (the sanitizers watch every case).
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/controls/look.h"
#include "platform/user/controls/edit.h"
#include "platform/user/input.h"
#include "platform/user/scroll.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kId = 7;

POINT centre(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

// Taps without moving the test clock, so a tap straight after another can count as the second half
// of a double tap.
void tap_at(POINT p)
{
    testkit::tap(p.x, p.y);
}

// A fresh tap that is no second half of a double tap.
void tap_alone(POINT p)
{
    testkit::advance(1000);
    tap_at(p);
}

// Gives the control the focus and presses the keys in turn. Any of them may make the parent
// destroy the control, so each press first checks that the window still exists, and the remaining
// keys are then dropped.
void keys_to(HWND hwnd, std::initializer_list<UINT> keys)
{
    SetFocus(hwnd);
    testkit::pump();
    for (UINT vk : keys)
        if (IsWindow(hwnd))
            testkit::press_key(vk);
}

// Height of a list row as the tests reckon it: text height plus one scaled pixel. If the list
// boxes change their row height, this has to follow, or the taps land on other rows.
int row_height() { return platform::look::text_size(u"").cy + platform::screen_scale(); }

// A screen point 20 pixels in and halfway down a row, counted from zero. With rows 15 pixels high,
// row 3 gives y = 3 * 15 + 7 = 52. Scrolling is not taken into account, so row 0 must be at the
// top.
POINT list_row(HWND list, int row) { return testkit::client_to_screen(list, 20, row * row_height() + row_height() / 2); }

// Finds the list of an open combo box by class alone, which is enough because a combo case makes
// no list box of its own. Call it after the drop, when the list is there.
HWND dropped_list() { return testkit::find_window(u"LISTBOX", nullptr); }

// Relies on the window rectangle covering the face alone, and not the height given for the dropped
// list.
POINT combo_face(HWND combo)
{
    RECT r;
    GetWindowRect(combo, &r);
    return { r.left + 20, (r.top + r.bottom) / 2 };
}

// Opens the box and then lets a second of test time pass, so that callers can follow with a plain
// tap_at without the two taps joining into a double tap.
void drop_by_tap(HWND combo)
{
    tap_alone(combo_face(combo));
    testkit::advance(1000);
}

// The arrows and page areas of a vertical scroll bar control 20 x 120.
POINT bar_point(HWND bar, int y) { return testkit::client_to_screen(bar, 10, y); }

struct Case {
    const char* name;
    const char16_t* class_name;
    DWORD style;
    UINT message;  // WM_COMMAND or the scroll report
    UINT code;     // the notification code (for scroll reports: the scroll code)
    // Runs once the rows or the scroll range are in place and the parent's handler is armed; the
    // control may vanish in the middle of it.
    std::function<void(HWND control, HWND other)> act;
    int rows { 0 }; // rows of a list or combo box
};

// Fixture with a parent whose messages go through the log, where a case can hook them, and a
// neighbour button to tap or focus when the control has to lose the focus.
class Destroyed : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        parent = log.create("parent", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268);
        // It covers 160 to 220 by 200 to 220 in the parent. The controls start at 10, 10 and are
        // at most 120 pixels wide and high, so a tap on one can't hit the other.
        other = CreateWindowExW(0, u"BUTTON", u"Other", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 160, 200, 60, 20, parent,
            reinterpret_cast<HMENU>(99), nullptr, nullptr);
    }

    testkit::TestClock clock;
    testkit::MessageLog log;
    HWND parent { nullptr };
    HWND other { nullptr };
};

// For each row of the table the test makes and fills the control, hooks the parent's message,
// performs the action, and expects the notification to have come and the window to be gone. Then
// it taps and presses a key once more and clears up for the next row.
TEST_F(Destroyed, EveryControlFromEachOfItsNotificationsByStylusAndKeys)
{
    // LBS_NOTIFY is what makes a list box send its LBN_ codes to the parent.
    const DWORD notify_list = LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
    const DWORD drop_list = CBS_DROPDOWNLIST | WS_VSCROLL;
    const std::vector<Case> cases = {
        // Buttons.
        { "push button clicked by the stylus", u"BUTTON", BS_PUSHBUTTON, WM_COMMAND, BN_CLICKED,
            [](HWND c, HWND) { tap_alone(centre(c)); } },
        { "push button clicked by Space", u"BUTTON", BS_PUSHBUTTON, WM_COMMAND, BN_CLICKED,
            [](HWND c, HWND) { keys_to(c, { VK_SPACE }); } },
        { "check box clicked by the stylus", u"BUTTON", BS_AUTOCHECKBOX, WM_COMMAND, BN_CLICKED,
            [](HWND c, HWND) { tap_alone(centre(c)); } },
        { "radio button clicked by Space", u"BUTTON", BS_AUTORADIOBUTTON, WM_COMMAND, BN_CLICKED,
            [](HWND c, HWND) { keys_to(c, { VK_SPACE }); } },
        { "button told of the focus it takes by a tap", u"BUTTON", BS_PUSHBUTTON | BS_NOTIFY, WM_COMMAND, BN_SETFOCUS,
            [](HWND c, HWND) { tap_alone(centre(c)); } },
        { "button told of the focus it loses to a tap", u"BUTTON", BS_PUSHBUTTON | BS_NOTIFY, WM_COMMAND, BN_KILLFOCUS,
            [](HWND c, HWND o) {
                // The focus has to be there first, or the tap on the neighbour would take nothing
                // away. The report of gaining it has another code and passes by.
                SetFocus(c);
                tap_alone(centre(o));
            } },
        // Statics.
        { "static tapped", u"STATIC", SS_NOTIFY, WM_COMMAND, STN_CLICKED, [](HWND c, HWND) { tap_alone(centre(c)); } },
        { "static tapped twice", u"STATIC", SS_NOTIFY, WM_COMMAND, STN_DBLCLK,
            [](HWND c, HWND) {
                tap_alone(centre(c));
                // No clock step in between, so this completes a double tap. The STN_CLICKED of the
                // first tap has another code and leaves the static alive.
                tap_at(centre(c));
            } },
        // Edit boxes.
        { "edit told of the focus it takes by a tap", u"EDIT", WS_BORDER, WM_COMMAND, EN_SETFOCUS,
            [](HWND c, HWND) { tap_alone(centre(c)); } },
        { "edit told of the focus it loses to a tap", u"EDIT", WS_BORDER, WM_COMMAND, EN_KILLFOCUS,
            [](HWND c, HWND o) {
                SetFocus(c);
                tap_alone(centre(o));
            } },
        { "edit told of a typed letter before it shows", u"EDIT", WS_BORDER, WM_COMMAND, EN_UPDATE,
            [](HWND c, HWND) {
                SetFocus(c);
                testkit::type_text(u"ab");
            } },
        { "edit told of a typed letter", u"EDIT", WS_BORDER, WM_COMMAND, EN_CHANGE,
            [](HWND c, HWND) {
                SetFocus(c);
                testkit::type_text(u"ab");
            } },
        { "edit full", u"EDIT", WS_BORDER, WM_COMMAND, EN_MAXTEXT,
            [](HWND c, HWND) {
                // With a limit of one character, a fits, b is refused and brings EN_MAXTEXT, and c
                // comes after the control has gone.
                SendMessageW(c, EM_LIMITTEXT, 1, 0);
                SetFocus(c);
                testkit::type_text(u"abc");
            } },
        { "edit told of a deleted letter by Delete", u"EDIT", WS_BORDER, WM_COMMAND, EN_CHANGE,
            [](HWND c, HWND) {
                SetWindowTextW(c, u"abc");
                keys_to(c, { VK_DELETE, VK_DELETE });
            } },
        // List boxes.
        { "list box row tapped", u"LISTBOX", notify_list, WM_COMMAND, LBN_SELCHANGE,
            [](HWND c, HWND) { tap_alone(list_row(c, 2)); }, 6 },
        { "list box row tapped twice, gone at the first report", u"LISTBOX", notify_list, WM_COMMAND, LBN_SELCHANGE,
            [](HWND c, HWND) {
                tap_alone(list_row(c, 1));
                // The first tap has normally destroyed the list already, and list_row needs a live
                // window.
                if (IsWindow(c))
                    tap_at(list_row(c, 1));
            },
            6 },
        { "list box row tapped twice", u"LISTBOX", notify_list, WM_COMMAND, LBN_DBLCLK,
            [](HWND c, HWND) {
                tap_alone(list_row(c, 1));
                // The first tap reports LBN_SELCHANGE, which this case lets pass, so the list is
                // still there for the second.
                tap_at(list_row(c, 1));
            },
            6 },
        { "list box stylus dragged down the rows", u"LISTBOX", notify_list, WM_COMMAND, LBN_SELCHANGE,
            [](HWND c, HWND) {
                testkit::advance(1000);
                testkit::drag(list_row(c, 0), list_row(c, 3), 3);
            },
            6 },
        { "list box moved by Down", u"LISTBOX", notify_list, WM_COMMAND, LBN_SELCHANGE,
            [](HWND c, HWND) { keys_to(c, { VK_DOWN, VK_DOWN }); }, 6 },
        { "list box moved by a letter", u"LISTBOX", notify_list, WM_COMMAND, LBN_SELCHANGE,
            [](HWND c, HWND) {
                SetFocus(c);
                // Each row text begins with R, so the letter finds a row to select.
                testkit::type_text(u"R");
            },
            6 },
        { "list box toggled by Space", u"LISTBOX", notify_list | LBS_MULTIPLESEL, WM_COMMAND, LBN_SELCHANGE,
            [](HWND c, HWND) { keys_to(c, { VK_DOWN, VK_SPACE }); }, 6 },
        { "list box told of the focus it takes by a tap", u"LISTBOX", notify_list, WM_COMMAND, LBN_SETFOCUS,
            [](HWND c, HWND) { tap_alone(list_row(c, 1)); }, 6 },
        { "list box told of the focus it loses to a tap", u"LISTBOX", notify_list, WM_COMMAND, LBN_KILLFOCUS,
            [](HWND c, HWND o) {
                SetFocus(c);
                tap_alone(centre(o));
            },
            6 },
        // Combo boxes.
        { "combo box dropped by a tap", u"COMBOBOX", drop_list, WM_COMMAND, CBN_DROPDOWN,
            [](HWND c, HWND) { drop_by_tap(c); }, 8 },
        { "combo box dropped by F4", u"COMBOBOX", drop_list, WM_COMMAND, CBN_DROPDOWN,
            [](HWND c, HWND) { keys_to(c, { VK_F4 }); }, 8 },
        { "combo box row tapped: the choice", u"COMBOBOX", drop_list, WM_COMMAND, CBN_SELENDOK,
            [](HWND c, HWND) {
                drop_by_tap(c);
                tap_at(list_row(dropped_list(), 3));
            },
            8 },
        { "combo box row tapped: the change", u"COMBOBOX", drop_list, WM_COMMAND, CBN_SELCHANGE,
            [](HWND c, HWND) {
                drop_by_tap(c);
                // No row is selected at first, so choosing row 3 is a real change.
                tap_at(list_row(dropped_list(), 3));
            },
            8 },
        { "combo box row tapped: closed", u"COMBOBOX", drop_list, WM_COMMAND, CBN_CLOSEUP,
            [](HWND c, HWND) {
                drop_by_tap(c);
                tap_at(list_row(dropped_list(), 3));
            },
            8 },
        { "combo box row chosen by Enter", u"COMBOBOX", drop_list, WM_COMMAND, CBN_SELENDOK,
            [](HWND c, HWND) { keys_to(c, { VK_F4, VK_DOWN, VK_RETURN }); }, 8 },
        { "combo box row changed by Enter", u"COMBOBOX", drop_list, WM_COMMAND, CBN_SELCHANGE,
            [](HWND c, HWND) { keys_to(c, { VK_F4, VK_DOWN, VK_RETURN }); }, 8 },
        { "combo box closed by Enter", u"COMBOBOX", drop_list, WM_COMMAND, CBN_CLOSEUP,
            [](HWND c, HWND) { keys_to(c, { VK_F4, VK_DOWN, VK_RETURN }); }, 8 },
        { "combo box stepped by Down while closed: the choice", u"COMBOBOX", drop_list, WM_COMMAND, CBN_SELENDOK,
            [](HWND c, HWND) { keys_to(c, { VK_DOWN, VK_DOWN }); }, 8 },
        { "combo box stepped by Down while closed: the change", u"COMBOBOX", drop_list, WM_COMMAND, CBN_SELCHANGE,
            [](HWND c, HWND) { keys_to(c, { VK_DOWN, VK_DOWN }); }, 8 },
        { "combo box cancelled by Escape", u"COMBOBOX", drop_list, WM_COMMAND, CBN_SELENDCANCEL,
            [](HWND c, HWND) { keys_to(c, { VK_F4, VK_DOWN, VK_ESCAPE }); }, 8 },
        { "combo box closed by Escape", u"COMBOBOX", drop_list, WM_COMMAND, CBN_CLOSEUP,
            [](HWND c, HWND) { keys_to(c, { VK_F4, VK_DOWN, VK_ESCAPE }); }, 8 },
        { "combo box cancelled by a tap outside", u"COMBOBOX", drop_list, WM_COMMAND, CBN_SELENDCANCEL,
            [](HWND c, HWND o) {
                drop_by_tap(c);
                tap_at(centre(o));
            },
            8 },
        { "combo box closed by a tap on its face", u"COMBOBOX", drop_list, WM_COMMAND, CBN_CLOSEUP,
            [](HWND c, HWND) {
                drop_by_tap(c);
                tap_at(combo_face(c));
            },
            8 },
        { "combo box cancelled by the focus lost while dropped", u"COMBOBOX", drop_list, WM_COMMAND, CBN_SELENDCANCEL,
            [](HWND c, HWND o) {
                drop_by_tap(c);
                // The focus moves by a call and not by a tap, and the open list must end as
                // cancelled all the same.
                SetFocus(o);
            },
            8 },
        { "combo box told of the focus it takes by a tap", u"COMBOBOX", drop_list, WM_COMMAND, CBN_SETFOCUS,
            [](HWND c, HWND) { drop_by_tap(c); }, 8 },
        { "combo box told of the focus it loses to a tap", u"COMBOBOX", drop_list, WM_COMMAND, CBN_KILLFOCUS,
            [](HWND c, HWND o) {
                SetFocus(c);
                tap_alone(centre(o));
            },
            8 },
        { "editable combo box typed in", u"COMBOBOX", CBS_DROPDOWN, WM_COMMAND, CBN_EDITCHANGE,
            [](HWND c, HWND) {
                SetFocus(c);
                // The focus given to the box goes on to its inner edit, which takes the letters.
                // The first is enough for the report; the second is typed after the box has gone.
                testkit::type_text(u"Ro");
            },
            8 },
        { "editable combo box typed in, before it shows", u"COMBOBOX", CBS_DROPDOWN, WM_COMMAND, CBN_EDITUPDATE,
            [](HWND c, HWND) {
                SetFocus(c);
                testkit::type_text(u"Ro");
            },
            8 },
        { "editable combo box stepped by Down in its edit", u"COMBOBOX", CBS_DROPDOWN, WM_COMMAND, CBN_SELCHANGE,
            [](HWND c, HWND) {
                SetFocus(c);
                testkit::press_key(VK_DOWN);
                if (IsWindow(c))
                    testkit::press_key(VK_DOWN);
            },
            8 },
        { "editable combo box dropped by F4 in its edit", u"COMBOBOX", CBS_DROPDOWN, WM_COMMAND, CBN_DROPDOWN,
            [](HWND c, HWND) {
                SetFocus(c);
                testkit::press_key(VK_F4);
            },
            8 },
        { "editable combo box told of the focus it loses", u"COMBOBOX", CBS_DROPDOWN, WM_COMMAND, CBN_KILLFOCUS,
            [](HWND c, HWND o) {
                SetFocus(c);
                tap_alone(centre(o));
            },
            8 },
        // Scroll bars: the arrow (repeating while held), the page area, the thumb and the keys.
        { "scroll bar arrow pressed", u"SCROLLBAR", SBS_VERT, WM_VSCROLL, SB_LINEDOWN,
            [](HWND c, HWND) {
                // In a bar 120 high, 115 is inside the arrow at the lower end. The stylus stays
                // down while the clock runs on.
                testkit::stylus(host::InputEvent::Kind::PointerDown, bar_point(c, 115).x, bar_point(c, 115).y);
                testkit::advance(1000);
                testkit::stylus(host::InputEvent::Kind::PointerUp, bar_point(c, 115).x, bar_point(c, 115).y);
            } },
        { "scroll bar arrow held until it repeats", u"SCROLLBAR", SBS_VERT, WM_VSCROLL, SB_LINEDOWN,
            [](HWND c, HWND) {
                testkit::stylus(host::InputEvent::Kind::PointerDown, bar_point(c, 115).x, bar_point(c, 115).y);
                // Gone at the first repeat, not the first press.
                SetWindowLongW(c, GWL_USERDATA, 1);
                testkit::advance(1000);
                testkit::stylus(host::InputEvent::Kind::PointerUp, bar_point(c, 115).x, bar_point(c, 115).y);
            } },
        { "scroll bar page area pressed", u"SCROLLBAR", SBS_VERT, WM_VSCROLL, SB_PAGEDOWN,
            [](HWND c, HWND) { tap_alone(bar_point(c, 90)); } },
        { "scroll bar thumb dragged", u"SCROLLBAR", SBS_VERT, WM_VSCROLL, SB_THUMBTRACK,
            [](HWND c, HWND) { testkit::drag(bar_point(c, 25), bar_point(c, 70), 3); } },
        { "scroll bar thumb let go", u"SCROLLBAR", SBS_VERT, WM_VSCROLL, SB_THUMBPOSITION,
            [](HWND c, HWND) { testkit::drag(bar_point(c, 25), bar_point(c, 70), 3); } },
        { "scroll bar press ended", u"SCROLLBAR", SBS_VERT, WM_VSCROLL, SB_ENDSCROLL,
            [](HWND c, HWND) { tap_alone(bar_point(c, 115)); } },
        { "scroll bar moved by Down", u"SCROLLBAR", SBS_VERT, WM_VSCROLL, SB_LINEDOWN,
            [](HWND c, HWND) { keys_to(c, { VK_DOWN, VK_DOWN }); } },
        { "scroll bar moved by Down, gone at the end of the move", u"SCROLLBAR", SBS_VERT, WM_VSCROLL, SB_ENDSCROLL,
            [](HWND c, HWND) { keys_to(c, { VK_DOWN, VK_DOWN }); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool bar = std::u16string_view(c.class_name) == u"SCROLLBAR";
        const bool list = std::u16string_view(c.class_name) == u"LISTBOX";
        // Bars are 20 by 120 to fit the y values given to bar_point. The 120 of a combo box has to
        // cover its dropped list as well; buttons, statics and edits are 24 high.
        const int w = bar ? 20 : 120, h = bar ? 120 : (list ? 100 : (std::u16string_view(c.class_name) == u"COMBOBOX" ? 120 : 24));
        HWND control = CreateWindowExW(0, c.class_name, u"Control", WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style, 10, 10,
            w, h, parent, reinterpret_cast<HMENU>(kId), nullptr, nullptr);
        ASSERT_TRUE(control);
        const bool combo = std::u16string_view(c.class_name) == u"COMBOBOX";
        for (int i = 0; i < c.rows; ++i) {
            // One digit per row, Row 0, Row 1 and so on, so the names work for at most ten rows.
            const std::u16string text = u"Row " + std::u16string(1, static_cast<char16_t>(u'0' + i));
            SendMessageW(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        if (bar) {
            // Range 0 to 100, page 10, position 0. The thumb therefore stands at the top of its
            // track, where the drags from y 25 catch it, and y 90 lies in the page area below.
            SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 0, 0 };
            SendMessageW(control, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
        }
        testkit::pump();
        int told = 0;
        // Hooked after the set-up, so filling the control counts for nothing, and before the
        // action. The lambda holds told and control by reference, which ties it to this round of
        // the loop.
        log.on(c.message, [&](HWND, UINT, WPARAM wparam, LPARAM lparam) -> LRESULT {
            // Control notifications and scroll bar reports both carry the sender's handle in
            // lparam. Comparing it keeps out the neighbour, whose own BN_CLICKED may arrive in the
            // same case.
            const bool from = reinterpret_cast<HWND>(lparam) == control;
            // WM_COMMAND has its code in the high word, WM_VSCROLL in the low word.
            const UINT code = c.message == WM_COMMAND ? HIWORD(wparam) : LOWORD(wparam);
            // Reports that arrive after the window has gone are neither counted nor answered with
            // a second DestroyWindow.
            if (from && code == c.code && IsWindow(control)) {
                // User data of a new window is 0, so normally the first match destroys it. If it
                // is 1, the first match lowers it to 0 and the second destroys the control, which
                // makes told 2.
                ++told;
                // A case may wait for a later report of the same kind.
                if (GetWindowLongW(control, GWL_USERDATA) > 0)
                    SetWindowLongW(control, GWL_USERDATA, GetWindowLongW(control, GWL_USERDATA) - 1);
                else
                    DestroyWindow(control);
            }
            return 0;
        });
        c.act(control, other);
        testkit::pump();
        // At least one, not exactly one, because a case that waits also counts the report it lets
        // pass.
        EXPECT_GE(told, 1) << "the notification came";
        EXPECT_FALSE(IsWindow(control));
        // What the stylus and the keys do next finds nothing of the control.
        testkit::advance(1000);
        // With the parent at 0, 26 and the control at 10, 10, this falls where a list box stood,
        // at 10 to 130 by 36 to 136.
        tap_at({ 40, 60 });
        testkit::press_key(VK_DOWN);
        testkit::pump();
        EXPECT_EQ(testkit::find_window(u"LISTBOX", nullptr), nullptr) << "a dropped list goes with its box";
        // Must go before the round ends, since the handler refers to locals of this round.
        log.on(c.message, nullptr);
        if (IsWindow(control))
            DestroyWindow(control);
        // The next case starts with nothing focused, so one that waits for the focus to arrive by
        // a tap sees it arrive.
        SetFocus(nullptr);
        testkit::pump();
    }
}

}
