// List boxes and combo boxes as scripted sessions: taps, drags, Shift and
// Control taps, keys and scroll-bar taps, against the WM_COMMAND
// notifications the parent records and the selection afterwards.
#include "platform/host/Input.h"
#include "platform/host/Screen.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/controls/look.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Puts list and combo boxes through taps, keys and messages and compares what the parent was told
// with what was expected. The fixture's parent window records its messages in a log; make() adds a
// filled control with id 7 and clears the log, so told() reports only what the test itself causes.
// Row helpers turn a row number into a screen point from the list's current top row, then inject
// input there. The names come from two tables because list and combo boxes use the same numbers
// for different codes; a code in neither gives an empty string, which told() leaves out.
std::string code_name(UINT code, bool combo)
{
    static const std::map<UINT, std::string> list = { { LBN_SELCHANGE, "LBN_SELCHANGE" }, { LBN_DBLCLK, "LBN_DBLCLK" } };
    static const std::map<UINT, std::string> box = { { CBN_SELCHANGE, "CBN_SELCHANGE" }, { CBN_DROPDOWN, "CBN_DROPDOWN" },
        { CBN_CLOSEUP, "CBN_CLOSEUP" }, { CBN_SELENDOK, "CBN_SELENDOK" }, { CBN_SELENDCANCEL, "CBN_SELENDCANCEL" },
        { CBN_EDITCHANGE, "CBN_EDITCHANGE" } };
    const auto& names = combo ? box : list;
    auto it = names.find(code);
    return it == names.end() ? std::string() : it->second;
}

class Lists : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        // Children are placed relative to this window, which starts 26 rows down: a control made
        // at y 10 stands at y 36 on the screen.
        parent = log.create("parent", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268);
    }

    // Creates a control with id 7 and rows named Row 0, Row 1 and so on. The number is a single
    // character counted up from 0, so it stays a digit for at most ten rows. The log is cleared
    // after the pump, which drops the messages of creating and filling.
    HWND make(LPCWSTR cls, DWORD style, int rows, int x = 10, int y = 10, int w = 120, int h = 80)
    {
        HWND c = CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
            reinterpret_cast<HMENU>(7), nullptr, nullptr);
        const bool combo = std::u16string_view(cls) == u"COMBOBOX";
        for (int i = 0; i < rows; ++i) {
            const std::u16string text = u"Row " + std::u16string(1, static_cast<char16_t>(u'0' + i));
            SendMessageW(c, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        testkit::pump();
        log.clear();
        return c;
    }

    // The notifications of id 7, by name (focus reports left out).
    std::vector<std::string> told(bool combo = false) const
    {
        std::vector<std::string> out;
        for (const auto& m : log.messages())
            if (m.message == WM_COMMAND && LOWORD(m.wparam) == 7) {
                // A control packs its notification code in the high word of wparam and its id in
                // the low word.
                std::string name = code_name(HIWORD(m.wparam), combo);
                if (!name.empty())
                    out.push_back(name);
            }
        return out;
    }

    // Worked out from the line height and one scaled pixel, not asked of the control, so a list
    // whose rows differ from this makes the taps and size checks fail.
    static int row_height() { return platform::look::text_size(u"").cy + platform::screen_scale(); }

    // The middle of a row in screen coordinates.
    static POINT row(HWND list, int index)
    {
        // Rows above the top one are scrolled away and must be taken off: with top row 2, row 6 is
        // the fifth in view, and its middle lies four and a half row heights down. A row out of
        // view gives a point outside the list.
        const int top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
        return testkit::client_to_screen(list, 20, (index - top) * row_height() + row_height() / 2);
    }

    // Moving the clock on by 1000 keeps two taps in a row from being taken as a double tap.
    // Sessions that want a double tap call testkit::tap twice without it.
    static void tap_row(HWND list, int index)
    {
        const POINT p = row(list, index);
        testkit::tap(p.x, p.y);
        testkit::advance(1000);
    }

    // The key is held down for the whole tap, so the list sees it pressed when the stylus lands.
    // The last pump handles the release before the next step.
    static void tap_with(UINT vk, HWND list, int index)
    {
        testkit::inject_key(vk, true);
        tap_row(list, index);
        testkit::inject_key(vk, false);
        testkit::pump();
    }

    // LB_GETSEL gives a positive number for a selected row, 0 for another and a negative one for
    // an error, hence > 0 and not a plain truth test. It works for single and multiple selection
    // alike.
    static std::vector<int> selected(HWND list)
    {
        std::vector<int> out;
        const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            if (SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
                out.push_back(i);
        return out;
    }

    testkit::TestClock clock;
    testkit::MessageLog log;
    HWND parent { nullptr };
};

// One row of the table below: a style, the actions to carry out, and then the notifications, the
// selected rows and the top row expected afterwards.
struct Session {
    const char* name;
    DWORD style;
    std::function<void(HWND)> act;
    std::vector<std::string> told;
    std::vector<int> selected;
    int top;
};

TEST_F(Lists, ListBoxSessions)
{
    const DWORD notify = LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
    const std::vector<Session> sessions = {
        { "tap a row", notify, [](HWND l) { tap_row(l, 2); }, { "LBN_SELCHANGE" }, { 2 }, 0 },
        { "tap the selected row again", notify,
            [](HWND l) {
                // Two taps but one LBN_SELCHANGE: the second changes nothing, and the time between
                // them keeps it from counting as a double tap.
                tap_row(l, 2);
                tap_row(l, 2);
            },
            { "LBN_SELCHANGE" }, { 2 }, 0 },
        { "double tap", notify,
            [](HWND l) {
                // No time passes between the taps, so the second arrives as a double tap. The
                // first reports the new selection, the second LBN_DBLCLK alone.
                const POINT p = row(l, 1);
                testkit::tap(p.x, p.y);
                testkit::tap(p.x, p.y);
            },
            { "LBN_SELCHANGE", "LBN_DBLCLK" }, { 1 }, 0 },
        { "a quiet box tells nothing", WS_VSCROLL,
            [](HWND l) {
                // The same double tap on a box without LBS_NOTIFY: the selection still moves, but
                // the parent hears nothing.
                const POINT p = row(l, 1);
                testkit::tap(p.x, p.y);
                testkit::tap(p.x, p.y);
            },
            {}, { 1 }, 0 },
        { "stylus dragged down the rows", notify,
            [](HWND l) {
                // The press selects row 0 and the three steps of the drag select rows 1, 2 and 3,
                // which makes four reports.
                testkit::drag(row(l, 0), row(l, 3), 3);
            },
            { "LBN_SELCHANGE", "LBN_SELCHANGE", "LBN_SELCHANGE", "LBN_SELCHANGE" }, { 3 }, 0 },
        { "keys move the selection and scroll", notify,
            [](HWND l) {
                // End goes to row 9 and scrolls until it is the last of the five rows in view,
                // which makes row 5 the top. Up then selects row 8, which is already in view, so
                // the top stays at 5.
                SetFocus(l);
                testkit::press_key(VK_DOWN);
                testkit::press_key(VK_DOWN);
                testkit::press_key(VK_END);
                testkit::press_key(VK_UP);
            },
            { "LBN_SELCHANGE", "LBN_SELCHANGE", "LBN_SELCHANGE", "LBN_SELCHANGE" }, { 8 }, 5 },
        { "a letter finds the next row that starts with it", notify,
            [](HWND l) {
                // The other rows all begin with Row, so the capital A can match only the inserted
                // apple at 3, and only if case is ignored.
                SendMessageW(l, LB_INSERTSTRING, 3, reinterpret_cast<LPARAM>(u"apple"));
                SetFocus(l);
                testkit::type_text(u"A");
            },
            { "LBN_SELCHANGE" }, { 3 }, 0 },
        { "LB_SETCURSEL tells nothing", notify, [](HWND l) { SendMessageW(l, LB_SETCURSEL, 6, 0); }, {}, { 6 }, 2 },
        { "window bar: arrow tapped", notify,
            [](HWND l) {
                RECT r;
                GetWindowRect(l, &r);
                // Four pixels in from the bottom right corner lies the down arrow of the bar. It
                // scrolls by one row and selects nothing.
                testkit::tap(r.right - 4, r.bottom - 4);
            },
            {}, {}, 1 },
        { "window bar: page and end codes", notify,
            [](HWND l) {
                SendMessageW(l, WM_VSCROLL, SB_PAGEDOWN, 0);
                // Five whole rows fit the view, so a page moves the top from 0 to 5.
                EXPECT_EQ(GetScrollPos(l, SB_VERT), 5);
                SendMessageW(l, WM_VSCROLL, SB_TOP, 0);
                // The thumb's position travels in the high word and is a row number, not a
                // distance. SB_TOP has gone back to 0 before, and the top ends at 3.
                SendMessageW(l, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3), 0);
            },
            {}, {}, 3 },
        { "extended: Shift extends from the anchor, Control toggles", LBS_EXTENDEDSEL | notify,
            [](HWND l) {
                // The tap on row 1 sets the anchor, and Shift with row 4 selects 1 to 4, four
                // rows. Control then takes out row 2 alone, which leaves 1, 3 and 4.
                tap_row(l, 1);
                tap_with(VK_SHIFT, l, 4);
                EXPECT_EQ(SendMessageW(l, LB_GETSELCOUNT, 0, 0), 4);
                tap_with(VK_CONTROL, l, 2);
            },
            { "LBN_SELCHANGE", "LBN_SELCHANGE", "LBN_SELCHANGE" }, { 1, 3, 4 }, 0 },
        { "extended: Shift and Down", LBS_EXTENDEDSEL | notify,
            [](HWND l) {
                tap_row(l, 2);
                // Shift stays down over both keys, so the range grows from the anchor at 2 to row
                // 3 and then row 4, with a report for each step.
                testkit::inject_key(VK_SHIFT, true);
                testkit::press_key(VK_DOWN);
                testkit::press_key(VK_DOWN);
                testkit::inject_key(VK_SHIFT, false);
                testkit::pump();
            },
            { "LBN_SELCHANGE", "LBN_SELCHANGE", "LBN_SELCHANGE" }, { 2, 3, 4 }, 0 },
        { "extended: a plain tap keeps one", LBS_EXTENDEDSEL | notify,
            [](HWND l) {
                // Selecting by message is not reported, so the one LBN_SELCHANGE expected belongs
                // to the tap, which drops the other rows.
                SendMessageW(l, LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 5));
                tap_row(l, 3);
            },
            { "LBN_SELCHANGE" }, { 3 }, 0 },
        { "multiple: taps and Space toggle", LBS_MULTIPLESEL | notify,
            [](HWND l) {
                // Row 0 goes on, row 2 on and row 0 off again. Down moves from row 0 to row 1
                // without a report, and Space switches row 1 on, so rows 1 and 2 remain and four
                // reports were made. The taps have given the list the focus, so the keys reach it.
                tap_row(l, 0);
                tap_row(l, 2);
                tap_row(l, 0);
                testkit::press_key(VK_DOWN);
                testkit::press_key(VK_SPACE);
            },
            { "LBN_SELCHANGE", "LBN_SELCHANGE", "LBN_SELCHANGE", "LBN_SELCHANGE" }, { 1, 2 }, 0 },
    };
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.name);
        HWND l = make(u"LISTBOX", s.style, 10);
        s.act(l);
        EXPECT_EQ(told(), s.told);
        EXPECT_EQ(selected(l), s.selected);
        EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), s.top);
        // The next session's box is made in the same place with the same id, so this one and its
        // pending messages have to be gone first.
        DestroyWindow(l);
        testkit::pump();
    }
}

TEST_F(Lists, WholeRowsUnlessAskedOtherwiseAndTheBarFollows)
{
    // A height of 80 less a border of one pixel above and below leaves 78. This box shrinks to
    // whole rows: with a row height of 15, for instance, to five rows and a client height of 75.
    // The second one keeps all 78.
    HWND whole = make(u"LISTBOX", WS_VSCROLL | WS_BORDER, 10, 10, 10, 120, 80);
    HWND any = make(u"LISTBOX", WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT, 10, 10, 100, 120, 80);
    RECT c;
    GetClientRect(whole, &c);
    EXPECT_EQ(c.bottom % row_height(), 0);
    EXPECT_EQ(c.bottom, (78 / row_height()) * row_height());
    GetClientRect(any, &c);
    EXPECT_EQ(c.bottom, 78);
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0 };
    ASSERT_TRUE(GetScrollInfo(whole, SB_VERT, &info));
    // The bar counts in rows. nMax is the number of the last row, so ten rows give 9, and nPage is
    // the number of whole rows in view.
    EXPECT_EQ(info.nMax, 9);
    EXPECT_EQ(info.nPage, static_cast<UINT>(78 / row_height()));
    SendMessageW(whole, LB_SETCURSEL, 9, 0);
    // Choosing the last row scrolls just far enough to show it at the foot of the view: ten rows
    // less a page.
    EXPECT_EQ(GetScrollPos(whole, SB_VERT), 10 - 78 / row_height());
}

TEST_F(Lists, ListBoxMessages)
{
    HWND l = make(u"LISTBOX", LBS_NOTIFY, 0);
    for (const char16_t* t : { u"KSFO / San Francisco", u"USNY0996 / New York", u"ksea / Seattle", u"Paris" })
        SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    EXPECT_EQ(SendMessageW(l, LB_GETCOUNT, 0, 0), 4);
    // A prefix search starts after the row given, goes round, and ignores case.
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>(u"ks")), 2);
    // The search starts after row 2, finds nothing in Paris and goes round to KSFO at row 0.
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRING, 2, reinterpret_cast<LPARAM>(u"ks")), 0);
    // A start of -1 means before the first row, so row 0 is the first one looked at.
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"ks")), 0);
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>(u"London")), LB_ERR);
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"paris")), 3);
    // The exact search compares the whole text apart from case, so a prefix that LB_FINDSTRING
    // would accept is not enough.
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"par")), LB_ERR);
    EXPECT_EQ(SendMessageW(l, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"usny")), 1);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 1);
    WCHAR text[64];
    // The length leaves out the null, so the buffer for LB_GETTEXT needs room for 20.
    EXPECT_EQ(SendMessageW(l, LB_GETTEXTLEN, 1, 0), 19);
    EXPECT_EQ(SendMessageW(l, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 19);
    EXPECT_EQ(std::u16string(text), u"USNY0996 / New York");
    EXPECT_EQ(SendMessageW(l, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(text)), LB_ERR);
    EXPECT_EQ(SendMessageW(l, LB_SETITEMDATA, 2, 1234), TRUE);
    EXPECT_EQ(SendMessageW(l, LB_GETITEMDATA, 2, 0), 1234);
    // Rows before the selection move it; deleting it leaves none.
    EXPECT_EQ(SendMessageW(l, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"First")), 0);
    // The inserted row pushes the selected one from 1 to 2. The item data moves along with its row
    // in the same way, from 2 to 3.
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(l, LB_GETITEMDATA, 3, 0), 1234);
    // The return value is the number of rows left, four out of five. Row 2 was the selected one,
    // so the selection goes with it and does not pass to a neighbour.
    EXPECT_EQ(SendMessageW(l, LB_DELETESTRING, 2, 0), 4);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(l, LB_DELETESTRING, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(l, LB_GETSELCOUNT, 0, 0), LB_ERR) << "a single-selection box";
    // The message the station dialogs send after filling their lists means nothing here.
    EXPECT_EQ(SendMessageW(l, 0x1C1, 0, 1), 0);
    SendMessageW(l, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(l, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), LB_ERR);
    // The box has LBS_NOTIFY, but everything above was done by message, and such changes are not
    // reported to the parent.
    EXPECT_TRUE(told().empty());

    HWND m = make(u"LISTBOX", LBS_EXTENDEDSEL, 6, 10, 100);
    SendMessageW(m, LB_SETSEL, TRUE, 1);
    SendMessageW(m, LB_SETSEL, TRUE, 4);
    int rows[4] = { -1, -1, -1, -1 };
    // wparam is the room in the array and the result is the number of rows written, in rising
    // order.
    EXPECT_EQ(SendMessageW(m, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(rows)), 2);
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[1], 4);
    // A row number of -1 stands for all rows, so this clears the whole selection.
    SendMessageW(m, LB_SETSEL, FALSE, -1);
    EXPECT_EQ(SendMessageW(m, LB_GETSELCOUNT, 0, 0), 0);
    // LB_SETCURSEL belongs to single-selection boxes; one with extended selection refuses it.
    EXPECT_EQ(SendMessageW(m, LB_SETCURSEL, 1, 0), LB_ERR);
}

TEST_F(Lists, InsertedRowsKeepTheirPlaceAndRowNumbersAreNotCut)
{
    HWND sorted = make(u"LISTBOX", LBS_SORT, 0);
    for (const char16_t* t : { u"pear", u"Apple", u"fig", u"apple", u"Zucchini", u"banana" })
        SendMessageW(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    // Reads the rows back in order through a buffer of 32, which is enough for the short words
    // used here.
    auto rows = [](HWND l) {
        std::vector<std::u16string> out;
        WCHAR text[32];
        for (int i = 0; i < SendMessageW(l, LB_GETCOUNT, 0, 0); ++i) {
            SendMessageW(l, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.emplace_back(text);
        }
        return out;
    };
    // Added rows take their sorted place, after the equal ones (case aside).
    EXPECT_EQ(rows(sorted), (std::vector<std::u16string> { u"Apple", u"apple", u"banana", u"fig", u"pear", u"Zucchini" }));
    // An inserted row stays where it is put, sorted box or not; past the end is refused.
    EXPECT_EQ(SendMessageW(sorted, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"zz")), 1);
    // With -1 the row goes to the end whatever the sort order. The box held seven rows after zz
    // went in, so the new one gets number 7.
    EXPECT_EQ(SendMessageW(sorted, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"aa")), 7);
    // Eight rows are numbered 0 to 7. A place of 8 means just after the last one and is accepted
    // next; 9 would leave a gap and is refused.
    EXPECT_EQ(SendMessageW(sorted, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"late")), LB_ERR);
    EXPECT_EQ(SendMessageW(sorted, LB_INSERTSTRING, 8, reinterpret_cast<LPARAM>(u"last")), 8);
    EXPECT_EQ(rows(sorted), (std::vector<std::u16string> { u"Apple", u"zz", u"apple", u"banana", u"fig", u"pear",
                                u"Zucchini", u"aa", u"last" }));
    // A row number beyond int is out of range, not cut down to one in range.
    const WPARAM beyond = static_cast<WPARAM>(std::uint64_t(1) << 32);
    // A real selection is made first so that the refused call after it can be seen to clear it:
    // the current row is LB_ERR afterwards, not 2.
    SendMessageW(sorted, LB_SETCURSEL, 2, 0);
    EXPECT_EQ(SendMessageW(sorted, LB_SETCURSEL, beyond, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(sorted, LB_GETCURSEL, 0, 0), LB_ERR);
    // Cut down to 32 bits, beyond is 0 and beyond + 1 is 1. Both are valid rows here, so a control
    // that narrowed the number before checking it would answer as if nothing were wrong.
    EXPECT_EQ(SendMessageW(sorted, LB_GETTEXTLEN, beyond + 1, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(sorted, LB_GETITEMDATA, beyond, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(sorted, LB_DELETESTRING, beyond, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(sorted, LB_INSERTSTRING, beyond, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
    // Still nine rows: neither the delete nor the insert with the large number took effect.
    EXPECT_EQ(SendMessageW(sorted, LB_GETCOUNT, 0, 0), 9);
    // The same for a combo box, whose rows are its list's.
    HWND c = make(u"COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT, 0, 10, 120, 120, 100);
    for (const char16_t* t : { u"b", u"a", u"c" })
        SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    EXPECT_EQ(SendMessageW(c, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"z")), 0);
    // The four rows would make 1 a valid choice if the number were cut down, so CB_ERR shows that
    // the combo box checks the full value too.
    EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, beyond + 1, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
}

// Rows added, removed and replaced one message at a time, while the box is
// shown, end as the same picture (its bar's thumb included) as the same rows
// given to a box before it showed.
TEST_F(Lists, ABoxChangedRowByRowDrawsAsOneFilledBeforeItShows)
{
    // Reads the whole window, border and scroll bar included, row by row from its own corner. Two
    // boxes of the same size can then be compared although they stand in different places.
    const auto pixels_of = [](HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        std::vector<std::uint32_t> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                out.push_back(host::Screen::instance().pixel(x, y));
        return out;
    };
    // Adds rows from up to but not including to, lettered from A, so the same numbers give the
    // same texts in both boxes.
    const auto add = [](HWND list, int from, int to) {
        for (int i = from; i < to; ++i) {
            const std::u16string text = u"Row " + std::u16string(1, static_cast<char16_t>(u'A' + i));
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
    };
    // rows and top describe how the comparison box is prepared. top is what that box is asked for,
    // not the top row expected; the test only demands that both boxes end up with the same one.
    struct Step {
        const char* name;
        std::function<void(HWND)> change; // on the shown box, from 3 rows
        int rows;                         // what the box filled before it shows holds
        int top;
    };
    const std::vector<Step> steps = {
        { "rows added past the view", [&](HWND l) { add(l, 3, 20); }, 20, 0 },
        { "rows added and the last shown", [&](HWND l) {
             add(l, 3, 20);
             SendMessageW(l, LB_SETTOPINDEX, 19, 0);
         }, 20, 19 },
        { "rows added and removed again", [&](HWND l) {
             add(l, 3, 20);
             // Deleting from the end keeps the remaining row numbers valid. Rows 19 down to 12 go,
             // which leaves twelve.
             for (int i = 19; i >= 12; --i)
                 SendMessageW(l, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
         }, 12, 0 },
        { "rows emptied and added anew", [&](HWND l) {
             add(l, 3, 20);
             SendMessageW(l, LB_RESETCONTENT, 0, 0);
             add(l, 0, 9);
         }, 9, 0 },
    };
    // WS_VISIBLE is left out here and added for the first box alone, since the second has to be
    // filled while hidden.
    const DWORD style = WS_CHILD | WS_VSCROLL | WS_BORDER | LBS_NOTIFY;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        HWND shown = CreateWindowExW(0, u"LISTBOX", u"", style | WS_VISIBLE, 10, 10, 100, 80, parent, nullptr, nullptr, nullptr);
        add(shown, 0, 3);
        // The three starting rows are painted before the change, so any stale piece of that
        // picture would be caught in the comparison.
        testkit::pump();
        step.change(shown);
        HWND filled = CreateWindowExW(0, u"LISTBOX", u"", style, 120, 10, 100, 80, parent, nullptr, nullptr, nullptr);
        add(filled, 0, step.rows);
        SendMessageW(filled, LB_SETTOPINDEX, static_cast<WPARAM>(step.top), 0);
        ShowWindow(filled, SW_SHOW);
        testkit::pump();
        EXPECT_EQ(SendMessageW(shown, LB_GETTOPINDEX, 0, 0), SendMessageW(filled, LB_GETTOPINDEX, 0, 0));
        // Compared inside EXPECT_TRUE, so a mismatch does not print two lists of thousands of
        // pixels.
        EXPECT_TRUE(pixels_of(shown) == pixels_of(filled));
        DestroyWindow(shown);
        DestroyWindow(filled);
        testkit::pump();
    }
}

TEST_F(Lists, AFocusedSingleSelectionBoxDrawsItsFocusRectangle)
{
    HWND l = make(u"LISTBOX", LBS_NOTIFY | WS_BORDER | LBS_NOINTEGRALHEIGHT, 4);
    SendMessageW(l, LB_SETCURSEL, 1, 0);
    // row() gives a point 20 pixels into the client area, so taking 20 off reaches its left
    // column, and half a row up and down covers the height of the row.
    auto edge = [l] {
        // The left edge of the selected row, a pixel inside it.
        std::vector<std::uint32_t> out;
        const POINT top = row(l, 1);
        for (int y = top.y - row_height() / 2; y < top.y + row_height() / 2; ++y)
            out.push_back(host::Screen::instance().pixel(top.x - 20, y));
        return out;
    };
    // The first reading is taken with the focus on the parent, to have the selected row without
    // its focus rectangle.
    SetFocus(parent);
    InvalidateRect(l, nullptr, FALSE);
    testkit::pump();
    const auto unfocused = edge();
    SetFocus(l);
    testkit::pump();
    const auto focused = edge();
    EXPECT_NE(focused, unfocused);
    SetFocus(parent);
    testkit::pump();
    // Losing the focus must take the rectangle away completely and give the same pixels as before.
    EXPECT_EQ(edge(), unfocused);
}

TEST_F(Lists, OwnerDrawnRowsAndParentColours)
{
    std::vector<std::pair<UINT, UINT>> drawn; // row, state
    // Set before the box is created, because a box with fixed owner-drawn rows asks its parent for
    // their height while it is being made.
    log.on(WM_MEASUREITEM, [](HWND, UINT, WPARAM, LPARAM l) -> LRESULT {
        reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = 20;
        return TRUE;
    });
    log.on(WM_DRAWITEM, [&](HWND, UINT, WPARAM, LPARAM l) -> LRESULT {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
        EXPECT_EQ(d->CtlType, static_cast<UINT>(ODT_LISTBOX));
        // An owner-drawn box without LBS_HASSTRINGS keeps the value passed to LB_ADDSTRING as item
        // data and not as text, so row 2 must come back with 20.
        EXPECT_EQ(d->itemData, d->itemID * 10);
        EXPECT_EQ(d->rcItem.bottom - d->rcItem.top, 20);
        drawn.emplace_back(d->itemID, d->itemState);
        return TRUE;
    });
    // Made directly and not by make(), which would add pointers to texts as its rows. With no
    // border and rows of 20, a height of 60 shows exactly three of the five.
    HWND l = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT, 10, 10,
        120, 60, parent, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    for (int i = 0; i < 5; ++i)
        SendMessageW(l, LB_ADDSTRING, 0, static_cast<LPARAM>(i * 10));
    SendMessageW(l, LB_SETCURSEL, 1, 0);
    // Filling and selecting may have drawn rows already. Only the full repaint that follows is to
    // be counted.
    drawn.clear();
    InvalidateRect(l, nullptr, FALSE);
    testkit::pump();
    EXPECT_EQ(SendMessageW(l, LB_GETITEMHEIGHT, 0, 0), 20);
    EXPECT_EQ(drawn, (std::vector<std::pair<UINT, UINT>> { { 0, 0 }, { 1, ODS_SELECTED }, { 2, 0 } }));

    // Static, so that the handler can name the brush without capturing it and the brush still
    // exists whenever the parent is asked for its colour.
    static HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    log.on(WM_CTLCOLORLISTBOX, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return reinterpret_cast<LRESULT>(green); });
    HWND plain = make(u"LISTBOX", LBS_NOINTEGRALHEIGHT, 1, 10, 100, 120, 60);
    InvalidateRect(plain, nullptr, FALSE);
    testkit::pump();
    RECT r;
    GetWindowRect(plain, &r);
    // The box has one row in a height of 60, so this point near the lower right corner is bare
    // background, filled with the parent's brush.
    EXPECT_EQ(host::Screen::instance().pixel(r.right - 3, r.bottom - 3), 0x008000u);
}

// A point on the closed part of the box, 20 pixels from its left edge and so away from the arrow
// at the right end.
POINT face(HWND combo)
{
    RECT r;
    GetWindowRect(combo, &r);
    return { r.left + 20, (r.top + r.bottom) / 2 };
}

HWND dropped_list(HWND combo)
{
    // The dropped list is the one visible list box owned by the combo box's window.
    (void)combo;
    // The search goes by class alone, so the caller must have just one list dropped when it asks.
    return testkit::find_window(u"LISTBOX", nullptr);
}

TEST_F(Lists, ComboBoxSessions)
{
    // Like Session, but for a combo box: the row chosen, -1 for none, and whether the list is
    // still open at the end.
    struct ComboSession {
        const char* name;
        DWORD style;
        std::function<void(HWND)> act;
        std::vector<std::string> told;
        int sel;
        bool dropped;
    };
    const std::vector<ComboSession> sessions = {
        { "dropped by the stylus and a row chosen", CBS_DROPDOWNLIST | WS_VSCROLL,
            [](HWND c) {
                testkit::tap(face(c).x, face(c).y);
                testkit::advance(1000);
                HWND list = dropped_list(c);
                // A fatal check here leaves only this lambda. The checks after act(c) in the loop
                // still run.
                ASSERT_TRUE(IsWindowVisible(list));
                RECT lr, cr;
                GetWindowRect(list, &lr);
                GetWindowRect(c, &cr);
                EXPECT_EQ(lr.top, cr.bottom) << "just below the box";
                tap_row(list, 3);
            },
            { "CBN_DROPDOWN", "CBN_SELENDOK", "CBN_SELCHANGE", "CBN_CLOSEUP" }, 3, false },
        { "dropped, scrolled by its bar and chosen", CBS_DROPDOWNLIST | WS_VSCROLL,
            [](HWND c) {
                testkit::tap(face(c).x, face(c).y);
                testkit::advance(1000);
                HWND list = dropped_list(c);
                RECT lr;
                GetWindowRect(list, &lr);
                // The down arrow of the list's bar, twice.
                testkit::tap(lr.right - 4, lr.bottom - 4);
                // Time passes between the taps on the arrow so that they count as two single taps,
                // each scrolling by one row.
                testkit::advance(1000);
                testkit::tap(lr.right - 4, lr.bottom - 4);
                testkit::advance(1000);
                EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 2);
                EXPECT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0)) << "still open";
                // Rows 2 to 6 are in view now.
                tap_row(list, 6);
            },
            { "CBN_DROPDOWN", "CBN_SELENDOK", "CBN_SELCHANGE", "CBN_CLOSEUP" }, 6, false },
        { "closed: keys step through the rows, each step a choice", CBS_DROPDOWNLIST,
            [](HWND c) {
                // From no row, the keys go to 0, 1 and back to 0. With the list closed there is
                // nothing to confirm, so each step reports both CBN_SELENDOK and CBN_SELCHANGE.
                SetFocus(c);
                testkit::press_key(VK_DOWN);
                testkit::press_key(VK_DOWN);
                testkit::press_key(VK_UP);
            },
            { "CBN_SELENDOK", "CBN_SELCHANGE", "CBN_SELENDOK", "CBN_SELCHANGE", "CBN_SELENDOK", "CBN_SELCHANGE" }, 0,
            false },
        { "dropped by F4, moved and chosen by Enter", CBS_DROPDOWNLIST,
            [](HWND c) {
                SetFocus(c);
                testkit::press_key(VK_F4);
                EXPECT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
                // Moving inside the open list is not reported. The two steps lead to row 1, and
                // Enter alone brings CBN_SELENDOK and CBN_SELCHANGE, followed by the closing.
                testkit::press_key(VK_DOWN);
                testkit::press_key(VK_DOWN);
                testkit::press_key(VK_RETURN);
            },
            { "CBN_DROPDOWN", "CBN_SELENDOK", "CBN_SELCHANGE", "CBN_CLOSEUP" }, 1, false },
        { "Escape goes back to the row before", CBS_DROPDOWNLIST,
            [](HWND c) {
                // Row 4 is set by message and so not reported. Down moves on in the open list, and
                // Escape drops that move, so the box is back at 4 with CBN_SELENDCANCEL and no
                // CBN_SELCHANGE.
                SendMessageW(c, CB_SETCURSEL, 4, 0);
                SetFocus(c);
                testkit::press_key(VK_F4);
                testkit::press_key(VK_DOWN);
                testkit::press_key(VK_ESCAPE);
            },
            { "CBN_DROPDOWN", "CBN_SELENDCANCEL", "CBN_CLOSEUP" }, 4, false },
        { "the face tapped again closes it", CBS_DROPDOWNLIST,
            [](HWND c) {
                testkit::tap(face(c).x, face(c).y);
                testkit::advance(1000);
                // Closing from the face counts as agreeing, hence CBN_SELENDOK. No row was moved
                // to, so CBN_SELCHANGE is not sent and the choice stays at -1.
                testkit::tap(face(c).x, face(c).y);
            },
            { "CBN_DROPDOWN", "CBN_SELENDOK", "CBN_CLOSEUP" }, -1, false },
        { "losing the focus closes it without a choice", CBS_DROPDOWNLIST,
            [](HWND c) {
                testkit::tap(face(c).x, face(c).y);
                // A row is moved to first, so that there is something to drop: the box must end
                // with no choice, not with that row.
                testkit::press_key(VK_DOWN);
                SetFocus(nullptr);
                testkit::pump();
            },
            { "CBN_DROPDOWN", "CBN_SELENDCANCEL", "CBN_CLOSEUP" }, -1, false },
        { "a tap outside the dropped list closes it and goes no further", CBS_DROPDOWNLIST,
            [](HWND c) {
                // The button stands to the right of the combo box, which ends at 130, and has an
                // id of its own, so told() would not list its messages.
                HWND beside = CreateWindowExW(0, u"BUTTON", u"Beside", WS_CHILD | WS_VISIBLE, 140, 10, 60, 20,
                    GetParent(c), reinterpret_cast<HMENU>(8), nullptr, nullptr);
                testkit::tap(face(c).x, face(c).y);
                testkit::advance(1000);
                RECT r;
                GetWindowRect(beside, &r);
                testkit::tap(r.left + 5, r.top + 5);
                EXPECT_EQ(GetFocus(), c) << "the tap did not reach the button";
                DestroyWindow(beside);
            },
            { "CBN_DROPDOWN", "CBN_SELENDCANCEL", "CBN_CLOSEUP" }, -1, false },
        { "CB_SHOWDROPDOWN", CBS_DROPDOWNLIST,
            [](HWND c) { SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0); }, { "CBN_DROPDOWN" }, -1, true },
    };
    for (const ComboSession& s : sessions) {
        SCOPED_TRACE(s.name);
        HWND c = make(u"COMBOBOX", s.style, 8, 10, 10, 120, 100);
        s.act(c);
        // Some sessions end on a tap without pumping, so the queue is emptied before the
        // notifications are compared.
        testkit::pump();
        EXPECT_EQ(told(true), s.told);
        EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), s.sel);
        EXPECT_EQ(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0) != 0, s.dropped);
        DestroyWindow(c);
        testkit::pump();
        EXPECT_EQ(testkit::find_window(u"LISTBOX", nullptr), nullptr) << "the dropped list goes with the box";
    }
}

TEST_F(Lists, ComboBoxMessagesAndItsEditableForm)
{
    HWND c = make(u"COMBOBOX", CBS_DROPDOWNLIST, 0, 10, 10, 120, 100);
    RECT r;
    GetWindowRect(c, &r);
    // The height given at creation is 100, yet the window takes only a line of text and six scaled
    // pixels. The rest is kept for the dropped list, as the next rectangle shows.
    EXPECT_EQ(r.bottom - r.top, platform::look::text_size(u"").cy + 6 * platform::screen_scale()) << "the face only";
    RECT dropped;
    SendMessageW(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 100);
    // Moved and sized later, the box keeps its face and takes the height for its list.
    MoveWindow(c, 10, 10, 120, 150, TRUE);
    GetWindowRect(c, &r);
    EXPECT_EQ(r.bottom - r.top, platform::look::text_size(u"").cy + 6 * platform::screen_scale());
    SendMessageW(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 150);
    EXPECT_EQ(SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Berlin")), 0);
    EXPECT_EQ(SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Oslo")), 1);
    EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 1, 0), 1);
    WCHAR text[32];
    // A box without an edit reports the text of the chosen row as its window text, with its length
    // of 4.
    EXPECT_EQ(GetWindowTextW(c, text, 32), 4);
    EXPECT_EQ(std::u16string(text), u"Oslo");
    EXPECT_EQ(SendMessageW(c, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text)), 6);
    EXPECT_EQ(std::u16string(text), u"Berlin");
    EXPECT_EQ(SendMessageW(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"oslo")), 1);
    EXPECT_EQ(SendMessageW(c, CB_SETITEMDATA, 0, 55), TRUE);
    EXPECT_EQ(SendMessageW(c, CB_GETITEMDATA, 0, 0), 55);
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(GetWindowTextLengthW(c), 0);
    EXPECT_TRUE(told(true).empty());

    HWND e = make(u"COMBOBOX", CBS_DROPDOWN, 3, 10, 150, 120, 100);
    SetFocus(e);
    // The two letters give two CBN_EDITCHANGE reports, and the text stays as typed although the
    // rows begin with it.
    testkit::type_text(u"Ro");
    GetWindowTextW(e, text, 32);
    EXPECT_EQ(std::u16string(text), u"Ro");
    GetWindowRect(e, &r);
    // The tap goes to the arrow at the right end, because the rest of the face is taken up by the
    // edit.
    testkit::tap(r.right - 6, (r.top + r.bottom) / 2);
    testkit::advance(1000);
    tap_row(dropped_list(e), 2);
    GetWindowTextW(e, text, 32);
    EXPECT_EQ(std::u16string(text), u"Row 2");
    // Choosing a row also writes its text into the edit, but that is not reported as a third
    // CBN_EDITCHANGE.
    EXPECT_EQ(told(true), (std::vector<std::string> { "CBN_EDITCHANGE", "CBN_EDITCHANGE", "CBN_DROPDOWN",
                              "CBN_SELENDOK", "CBN_SELCHANGE", "CBN_CLOSEUP" }));
}

TEST_F(Lists, EditableComboClearsItsEditAndTakesTheListKeysInIt)
{
    HWND e = make(u"COMBOBOX", CBS_DROPDOWN, 3, 10, 10, 120, 100);
    SendMessageW(e, CB_SETCURSEL, 1, 0);
    WCHAR text[32] {};
    GetWindowTextW(e, text, 32);
    EXPECT_EQ(std::u16string(text), u"Row 1");
    // A choice of -1 takes the selection away, and the edit has to follow or it would go on
    // showing Row 1.
    SendMessageW(e, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(GetWindowTextLengthW(e), 0) << "no row: an empty edit";
    SendMessageW(e, CB_SETCURSEL, 2, 0);
    // Row 2 is chosen again first, so the edit holds a text that emptying the list has to remove.
    SendMessageW(e, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(GetWindowTextLengthW(e), 0) << "no rows: an empty edit";
    for (const char16_t* t : { u"Alpha", u"Beta", u"Gamma" })
        SendMessageW(e, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    log.clear();

    // The keys go to the edit, which has the focus; Down and Up step the rows.
    SetFocus(e);
    ASSERT_NE(GetFocus(), e) << "the box's edit takes the focus";
    // From no row the keys lead to 0, 1 and back to 0, Alpha. They arrive at the edit and must be
    // passed on to the box that holds the rows.
    testkit::press_key(VK_DOWN);
    testkit::press_key(VK_DOWN);
    testkit::press_key(VK_UP);
    GetWindowTextW(e, text, 32);
    EXPECT_EQ(std::u16string(text), u"Alpha");
    EXPECT_EQ(SendMessageW(e, CB_GETCURSEL, 0, 0), 0);
    // F4 drops the list, Down moves in it, Enter chooses.
    testkit::press_key(VK_F4);
    EXPECT_TRUE(SendMessageW(e, CB_GETDROPPEDSTATE, 0, 0));
    testkit::press_key(VK_DOWN);
    testkit::press_key(VK_RETURN);
    EXPECT_FALSE(SendMessageW(e, CB_GETDROPPEDSTATE, 0, 0));
    GetWindowTextW(e, text, 32);
    EXPECT_EQ(std::u16string(text), u"Beta");
    // Three closed steps give three pairs. The move inside the dropped list adds nothing until
    // Enter, which brings the last pair and the closing.
    EXPECT_EQ(told(true), (std::vector<std::string> { "CBN_SELENDOK", "CBN_SELCHANGE", "CBN_SELENDOK", "CBN_SELCHANGE",
                              "CBN_SELENDOK", "CBN_SELCHANGE", "CBN_DROPDOWN", "CBN_SELENDOK", "CBN_SELCHANGE",
                              "CBN_CLOSEUP" }));
}

TEST_F(Lists, AChoiceStaysWhenTheParentMovesTheFocusAtItsReport)
{
    // The parent opens something else (here: takes the focus away) when told of a new row.
    HWND other = make(u"LISTBOX", LBS_NOTIFY, 2, 140, 10, 60, 60);
    // make() gives every control the id 7. Changed to 9, this list's own messages stay out of
    // told().
    SetWindowLongW(other, GWL_ID, 9);
    log.on(WM_COMMAND, [other](HWND, UINT, WPARAM w, LPARAM) -> LRESULT {
        // The focus leaves in the middle of the choice, after CBN_SELCHANGE and before
        // CBN_CLOSEUP. Losing the focus normally cancels an open list, so the box must already
        // treat the choice as made: no CBN_SELENDCANCEL and no return to row 1.
        if (LOWORD(w) == 7 && HIWORD(w) == CBN_SELCHANGE)
            SetFocus(other);
        return 0;
    });
    for (bool by_keys : { false, true }) {
        SCOPED_TRACE(by_keys ? "chosen by Enter" : "chosen by the stylus");
        HWND c = make(u"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 6, 10, 10, 120, 100);
        // Starting from row 1, two steps down reach row 3, the row the stylus taps, so both rounds
        // share the same expectations.
        SendMessageW(c, CB_SETCURSEL, 1, 0);
        testkit::tap(face(c).x, face(c).y);
        testkit::advance(1000);
        if (by_keys) {
            testkit::press_key(VK_DOWN);
            testkit::press_key(VK_DOWN);
            testkit::press_key(VK_RETURN);
        } else {
            tap_row(dropped_list(c), 3);
        }
        testkit::pump();
        EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 3);
        EXPECT_EQ(GetFocus(), other);
        EXPECT_EQ(told(true), (std::vector<std::string> { "CBN_DROPDOWN", "CBN_SELENDOK", "CBN_SELCHANGE", "CBN_CLOSEUP" }));
        DestroyWindow(c);
        testkit::pump();
        // Cleared after the box is destroyed and the queue pumped, so nothing of this round is
        // counted in the next.
        log.clear();
    }
}

}
