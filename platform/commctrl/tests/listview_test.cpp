// The list view as scripted sessions: a report of 1000 rows whose texts the
// parent gives on demand, tapped (alone, with Shift, with Ctrl, twice, held),
// driven by keys and scroll codes, custom-drawn down to sub-items and edited,
// against the notifications the parent receives and the state afterwards.
#include "platform/user/scroll.h"
#include "platform/commctrl/tests/ControlSession.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/host/Screen.h"
#include "platform/user/controls/edit.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using cctest::ControlSession;

namespace {

// Drives a list view with stylus, keys and messages, then compares what its parent was told with
// the selection, focus and scroll position left behind. The parent's replies come from m_answer,
// which serves the row texts itself and hands other notifications to the answer a test may set.
// Tests clear the record after their set-up steps, so that told() holds just the step under test,
// and pause between taps that must not pair up as a double tap. Scroll positions are worked out
// from the list's own page size, not written as fixed numbers.
constexpr DWORD kProgramStyle = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER;
constexpr DWORD kProgramExStyle = LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE;

// Widens char by char, which is right for ASCII such as "Row 12" but not for UTF-8 beyond it.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The helpers are public because the scripts in the session tables are lambdas outside the class
// and reach them through a ListSession reference.
class ListSession : public ControlSession {
public:
    void SetUp() override
    {
        ControlSession::SetUp();
        m_answer = [this](NMHDR* h) -> LRESULT {
            if (h->code == LVN_GETDISPINFOW) {
                auto* d = reinterpret_cast<NMLVDISPINFOW*>(h);
                // Counts the requests, so that a test can show that stored texts cause none.
                ++asked;
                std::u16string text = wide((d->item.iSubItem == 0 ? "Row " : "Sub ") + std::to_string(d->item.iItem));
                // One place is kept for the terminator: with a cchTextMax of 4, "Row 12" is cut to
                // "Row" and the zero goes to index 3.
                const size_t n = std::min(text.size(), static_cast<size_t>(d->item.cchTextMax - 1));
                std::copy_n(text.begin(), n, d->item.pszText);
                d->item.pszText[n] = 0;
                return 0;
            }
            // 0 lets the list carry on as usual: it draws by itself, and a label edit may begin,
            // but an edited text is not taken over.
            return answer ? answer(h) : 0;
        };
    }

    // The list as the programs make it: two columns, rows of callback texts.
    HWND make_list(int rows, DWORD style = kProgramStyle, DWORD ex_style = kProgramExStyle)
    {
        // Tests rely on this size: x 150 is still inside the list when the columns are narrowed,
        // and y 140 is inside it below three rows.
        HWND list = make(WC_LISTVIEWW, style, 5, 5, 200, 150);
        ListView_SetExtendedListViewStyle(list, ex_style);
        // Both fit beside the vertical scroll bar, so no horizontal one comes.
        cctest::add_column(list, 90);
        cctest::add_column(list, 90);
        // Drawing is off while the rows go in, so that 1000 insertions do not each cause a
        // repaint.
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        for (int i = 0; i < rows; ++i)
            EXPECT_EQ(cctest::add_row(list, LPSTR_TEXTCALLBACKW), i);
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        testkit::pump();
        // Forgets what making and filling the list told, so that a test starts with an empty
        // record.
        clear_told();
        return list;
    }

    RECT row(HWND list, int i)
    {
        RECT r {};
        // The message reads the wanted part of the row from the left field of the rectangle it
        // then fills, so this must be set before the call. The answer is in client coordinates and
        // moves with scrolling.
        r.left = LVIR_BOUNDS;
        EXPECT_TRUE(SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    // Taps at x 20, inside column 0, halfway down the row. Nothing is scrolled first, so the row
    // must already be in view. A modifier of 0 means a plain tap.
    void tap_row(HWND list, int i, UINT modifier = 0)
    {
        RECT r = row(list, i);
        if (modifier)
            tap_with(modifier, list, 20, (r.top + r.bottom) / 2);
        else
            tap(list, 20, (r.top + r.bottom) / 2);
    }

    // Each search starts after the row it is given, so -1 begins at row 0 and the rows come out in
    // ascending order. The -1 returned when no selected row is left ends the loop.
    static std::vector<int> selected(HWND list)
    {
        std::vector<int> out;
        for (int i = ListView_GetNextItem(list, -1, LVNI_SELECTED); i >= 0; i = ListView_GetNextItem(list, i, LVNI_SELECTED))
            out.push_back(i);
        return out;
    }
    // Gives -1 when no row has the focus, as after the focused row is deleted.
    static int focus(HWND list) { return ListView_GetNextItem(list, -1, LVNI_FOCUSED); }
    static int top(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)); }
    // Counts the rows that fit whole; a row cut off by the lower edge is not included.
    static int page(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0)); }
    // The code goes in the low word and the thumb position in the high word, so a position has 16
    // bits. Only the two thumb codes use it.
    static void scroll(HWND list, WORD code, WORD thumb = 0)
    {
        SendMessageW(list, WM_VSCROLL, MAKEWPARAM(code, thumb), 0);
        testkit::pump();
    }

    // Never sees LVN_GETDISPINFOW, which the handler from SetUp answers before it looks here. Left
    // empty, it stands for the reply 0.
    std::function<LRESULT(NMHDR*)> answer;
    int asked { 0 };
};

// One line of a table: the script runs on a fresh list, and the rest is what must hold afterwards.
// The field told covers what came after the script's last clear_told(), or everything since the
// list was made if it never clears.
struct Session {
    const char* name;
    std::function<void(ListSession&, HWND)> script;
    std::vector<std::string> told;
    std::vector<int> selected;
    int focus;
};

class ListSessions : public ListSession {
protected:
    // Each session gets its own list of 1000 rows, so no selection, anchor or scroll position
    // passes from one to the next.
    void run(const std::vector<Session>& table)
    {
        for (const Session& s : table) {
            SCOPED_TRACE(s.name);
            HWND list = make_list(1000);
            s.script(*this, list);
            EXPECT_EQ(told(), s.told);
            EXPECT_EQ(selected(list), s.selected);
            EXPECT_EQ(focus(list), s.focus);
            DestroyWindow(list);
            // Lets time pass, so that the first tap of the next session is not taken as the second
            // half of a double tap.
            pause();
        }
    }
};

TEST_F(ListSessions, TapsSelectAsTheModifiersSay)
{
    run({
        { "a tap selects and focuses the row, then clicks and activates it",
            [](ListSession& t, HWND l) { t.tap_row(l, 2); },
            { "LVN_ITEMCHANGED 2 +S +F", "NM_CLICK 2", "LVN_ITEMACTIVATE 2" }, { 2 }, 2 },
        { "a tap on another row moves the selection",
            [](ListSession& t, HWND l) {
                t.tap_row(l, 2);
                t.pause();
                t.clear_told();
                t.tap_row(l, 5);
            },
            { "LVN_ITEMCHANGED 2 -S -F", "LVN_ITEMCHANGED 5 +S +F", "NM_CLICK 5", "LVN_ITEMACTIVATE 5" }, { 5 }, 5 },
        { "Shift extends from the anchor",
            [](ListSession& t, HWND l) {
                t.tap_row(l, 2);
                t.pause();
                t.clear_told();
                // The Shift press reaches the focused list as a key of its own, 16 being VK_SHIFT.
                // Row 2 is the anchor: it stays selected and loses just the focus, while 3, 4 and
                // 5 are added.
                t.tap_row(l, 5, VK_SHIFT);
            },
            { "LVN_KEYDOWN 16", "LVN_ITEMCHANGED 2 -F", "LVN_ITEMCHANGED 3 +S", "LVN_ITEMCHANGED 4 +S", "LVN_ITEMCHANGED 5 +S +F",
                "NM_CLICK 5", "LVN_ITEMACTIVATE 5" },
            { 2, 3, 4, 5 }, 5 },
        { "Shift from the anchor again replaces the range",
            [](ListSession& t, HWND l) {
                t.tap_row(l, 4);
                t.pause();
                t.tap_row(l, 7, VK_SHIFT);
                t.pause();
                t.clear_told();
                // The anchor is still row 4, not row 7 where the focus went. The range turns from
                // 4-7 into 3-4: row 3 is added, 5 to 7 are dropped, and row 4 is not told because
                // nothing about it changes.
                t.tap_row(l, 3, VK_SHIFT);
            },
            { "LVN_KEYDOWN 16", "LVN_ITEMCHANGED 3 +S +F", "LVN_ITEMCHANGED 5 -S", "LVN_ITEMCHANGED 6 -S", "LVN_ITEMCHANGED 7 -S -F",
                "NM_CLICK 3", "LVN_ITEMACTIVATE 3" },
            { 3, 4 }, 3 },
        { "Ctrl toggles one row and keeps the others",
            [](ListSession& t, HWND l) {
                t.tap_row(l, 2);
                t.pause();
                t.tap_row(l, 5, VK_CONTROL);
                t.pause();
                t.tap_row(l, 7, VK_CONTROL);
                t.pause();
                t.clear_told();
                // Row 2 is already selected, so the toggle takes its selection away but still
                // gives it the focus, which leaves 5 and 7 selected.
                t.tap_row(l, 2, VK_CONTROL);
            },
            // The list has the focus: Ctrl's own key goes to it first.
            { "LVN_KEYDOWN 17", "LVN_ITEMCHANGED 2 -S +F", "LVN_ITEMCHANGED 7 -F", "NM_CLICK 2", "LVN_ITEMACTIVATE 2" },
            { 5, 7 }, 2 },
        { "a second tap soon after is a double tap",
            [](ListSession& t, HWND l) {
                t.tap_row(l, 3);
                // No pause in between, so this tap falls within the double-tap time. It is told as
                // NM_DBLCLK alone, without a second click or activation.
                t.tap_row(l, 3);
            },
            { "LVN_ITEMCHANGED 3 +S +F", "NM_CLICK 3", "LVN_ITEMACTIVATE 3", "NM_DBLCLK 3" }, { 3 }, 3 },
        { "holding the stylus still is the right click, without a click",
            [](ListSession& t, HWND l) {
                RECT r = t.row(l, 6);
                t.hold(l, 20, (r.top + r.bottom) / 2);
            },
            { "LVN_ITEMCHANGED 6 +S +F", "NM_RCLICK 6" }, { 6 }, 6 },
        { "a tap right of the columns is off the rows: it clears the selection and reports no item",
            [](ListSession& t, HWND l) {
                t.tap_row(l, 2);
                t.pause();
                t.clear_told();
                // With column 1 cut from 90 to 20 pixels the rows end at x 110, so a tap at x 150
                // misses them. Row 2 loses its selection but keeps the focus.
                SendMessageW(l, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(20, 0));
                t.tap(l, 150, 5);
            },
            { "LVN_ITEMCHANGED 2 -S", "NM_CLICK -1" }, {}, 2 },
    });
}

TEST_F(ListSessions, KeysMoveTheFocusAndTheSelection)
{
    run({
        { "Down moves the selection with the focus",
            [](ListSession& t, HWND l) {
                t.tap_row(l, 2);
                t.clear_told();
                t.key(VK_DOWN);
                t.key(VK_DOWN);
            },
            { "LVN_KEYDOWN 40", "LVN_ITEMCHANGED 2 -S -F", "LVN_ITEMCHANGED 3 +S +F", "LVN_KEYDOWN 40",
                "LVN_ITEMCHANGED 3 -S -F", "LVN_ITEMCHANGED 4 +S +F" },
            { 4 }, 4 },
        { "Shift+Down extends, Shift+Up takes back",
            [](ListSession& t, HWND l) {
                t.tap_row(l, 2);
                t.key_with(VK_SHIFT, VK_DOWN);
                t.key_with(VK_SHIFT, VK_DOWN);
                t.key_with(VK_SHIFT, VK_DOWN);
                t.clear_told();
                // The three steps down selected 2 to 5 from the anchor at 2. Going up drops row 5
                // alone; row 4 was selected already and just gains the focus.
                t.key_with(VK_SHIFT, VK_UP);
            },
            { "LVN_KEYDOWN 16", "LVN_KEYDOWN 38", "LVN_ITEMCHANGED 4 +F", "LVN_ITEMCHANGED 5 -S -F" }, { 2, 3, 4 }, 4 },
        { "Ctrl+Down moves only the focus; Ctrl+Space toggles the focused row",
            [](ListSession& t, HWND l) {
                t.tap_row(l, 2);
                t.key_with(VK_CONTROL, VK_DOWN);
                t.key_with(VK_CONTROL, VK_DOWN);
                t.clear_told();
                // Two moves with Ctrl left the selection on row 2 and brought the focus to row 4,
                // so the toggle adds row 4. The keys told are 17 for Ctrl and 32 for Space.
                t.key_with(VK_CONTROL, VK_SPACE);
            },
            { "LVN_KEYDOWN 17", "LVN_KEYDOWN 32", "LVN_ITEMCHANGED 4 +S" }, { 2, 4 }, 4 },
        { "Up at the first row stays; Enter activates the focused row",
            [](ListSession& t, HWND l) {
                t.tap_row(l, 0);
                t.clear_told();
                // The focus has nowhere to go, so the key is told but no item change follows.
                t.key(VK_UP);
                t.key(VK_RETURN);
            },
            { "LVN_KEYDOWN 38", "LVN_KEYDOWN 13", "NM_RETURN", "LVN_ITEMACTIVATE 0" }, { 0 }, 0 },
    });
}

TEST_F(ListSession, NextItemFromAnyStartStaysInRange)
{
    HWND list = make_list(5);
    // Starts at the edges of int: adding one to 0x7FFFFFFF would overflow, and 2 to the power 32
    // has 32 zero low bits, so cut to an int it would be 0 and the search would answer row 1.
    const WPARAM last_int = 0x7FFFFFFF, beyond = static_cast<WPARAM>(std::uint64_t(1) << 32);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, last_int, LVNI_ALL), -1);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, last_int, LVNI_ABOVE), 4) << "above the end: the last row";
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, beyond, LVNI_ALL), -1) << "not row 0 of a start cut to int";
    // A start of -1 means before the first row, so the search gives row 0. Looking upwards from a
    // negative start finds nothing.
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_ALL), 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-7), LVNI_ABOVE), -1);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, 2, LVNI_ALL), 3);
}

TEST_F(ListSession, EndHomeAndPageKeysScrollTheFocusIntoView)
{
    HWND list = make_list(1000);
    const int n = page(list);
    ASSERT_GT(n, 3);
    tap_row(list, 0);
    struct Step {
        UINT vk;
        int focus;
        int top;
    };
    // The order matters, since each step starts where the one before ended. With n = 9, the first
    // page down goes to row 8 with the top still 0, the second to row 16 with the top at 8: the
    // old bottom row becomes the new top row. End then gives row 999 with the top at 991.
    const std::vector<Step> steps = {
        { VK_NEXT, n - 1, 0 },           // to the bottom of the page first
        { VK_NEXT, 2 * n - 2, n - 1 },   // then a page on
        { VK_PRIOR, n - 1, n - 1 },      // to the top of the page
        { VK_PRIOR, 0, 0 },              // then a page back
        { VK_END, 999, 1000 - n },
        { VK_UP, 998, 1000 - n },
        { VK_HOME, 0, 0 },
    };
    for (const Step& s : steps) {
        key(s.vk);
        SCOPED_TRACE(s.vk);
        EXPECT_EQ(focus(list), s.focus);
        EXPECT_EQ(selected(list), std::vector<int> { s.focus });
        EXPECT_EQ(top(list), s.top);
    }
}

TEST_F(ListSession, ScrollCodesMoveTheTopRowWithinTheRows)
{
    HWND list = make_list(1000);
    const int n = page(list);
    // The last row stops at the bottom of the page, so the top row can go no further than this:
    // 991 when 9 rows fit.
    const int last_top = 1000 - n;
    struct Step {
        WORD code;
        WORD thumb;
        int top;
    };
    // Every step goes on from the top row the one before left. Codes that would pass either end
    // stop there, as the line up at row 0 and the thumb at 2000 do.
    const std::vector<Step> steps = {
        { SB_LINEUP, 0, 0 },
        { SB_LINEDOWN, 0, 1 },
        { SB_LINEDOWN, 0, 2 },
        { SB_PAGEDOWN, 0, 2 + n },
        { SB_PAGEUP, 0, 2 },
        { SB_THUMBTRACK, 500, 500 },
        { SB_THUMBPOSITION, 640, 640 },
        { SB_ENDSCROLL, 0, 640 },
        { SB_BOTTOM, 0, last_top },
        { SB_LINEDOWN, 0, last_top },
        { SB_THUMBTRACK, 2000, last_top },
        { SB_TOP, 0, 0 },
    };
    for (const Step& s : steps) {
        scroll(list, s.code, s.thumb);
        EXPECT_EQ(top(list), s.top) << "code " << s.code << " thumb " << s.thumb;
    }
    // The rows drawn are the ones scrolled to: the first row shown asks for its texts.
    scroll(list, SB_THUMBPOSITION, 700);
    std::vector<std::string> first_asked;
    answer = nullptr;
    m_quiet.erase(LVN_GETDISPINFOW);
    // The new handler keeps a copy of the old one, so the texts are still served. Reaching it
    // through m_answer instead would make the handler call itself without end.
    auto previous = m_answer;
    m_answer = [&, previous](NMHDR* h) -> LRESULT {
        if (h->code == LVN_GETDISPINFOW && first_asked.empty())
            first_asked.push_back(std::to_string(reinterpret_cast<NMLVDISPINFOW*>(h)->item.iItem));
        return previous(h);
    };
    // UpdateWindow paints before it returns, so the requests have been made by the time they are
    // checked.
    InvalidateRect(list, nullptr, FALSE);
    UpdateWindow(list);
    EXPECT_EQ(first_asked, std::vector<std::string> { "700" });
    RECT r = row(list, 700);
    EXPECT_EQ(r.top, 0);
}

TEST_F(ListSession, TheWindowScrollBarFollowsTheListAndDrivesIt)
{
    HWND short_list = make_list(3);
    // The list sets and clears the scroll bar bits in its own window style, so the style tells
    // whether a bar is there.
    EXPECT_FALSE(GetWindowLongW(short_list, GWL_STYLE) & WS_VSCROLL) << "three rows fit";
    DestroyWindow(short_list);
    HWND list = make_list(1000);
    ASSERT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
    RECT client;
    GetClientRect(list, &client);
    // The list has no border, so the bar's width is all that the client area loses.
    EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
    SCROLLINFO si { sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0 };
    GetScrollInfo(list, SB_VERT, &si);
    // nMax is the last row's index, not the count. With nPage set to the page, the furthest
    // position is 999 - n + 1, the same as the last top row of 1000 - n.
    EXPECT_EQ(si.nMax, 999);
    EXPECT_EQ(static_cast<int>(si.nPage), page(list));
    // The bar's lower arrow, tapped on the screen, moves the list a row.
    RECT w;
    GetWindowRect(list, &w);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // Without a horizontal bar the lower arrow fills the bottom right corner of the window, and
    // this is its middle in screen coordinates.
    testkit::tap(w.right - bar / 2, w.bottom - bar / 2);
    EXPECT_EQ(top(list), 1);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
    // The thumb dragged past the end of the bar shows the last rows.
    pause();
    // Each step handled before the next comes, as a person's stylus does.
    using testkit::stylus;
    const int x = w.right - bar / 2;
    // Pressed just under the upper arrow, where the thumb lies while the list is only one row from
    // its start.
    stylus(host::InputEvent::Kind::PointerDown, x, w.top + bar + 2);
    // The moves go on 10 pixels at a time past the window's lower edge, so the list must keep
    // following the stylus outside its own area and stop at the last page.
    for (int y = w.top + bar + 12; y < w.bottom + 40; y += 10)
        stylus(host::InputEvent::Kind::PointerMove, x, y);
    stylus(host::InputEvent::Kind::PointerUp, x, w.bottom + 40);
    EXPECT_EQ(top(list), 1000 - page(list));
    // And keys move the bar with the list.
    tap_row(list, 1000 - page(list));
    key(VK_HOME);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 0);
    // Rows taken away until they fit take the bar away.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    // The first row is deleted over and over, 998 times in all, with drawing turned off meanwhile.
    while (ListView_GetItemCount(list) > 2)
        ListView_DeleteItem(list, 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ListSession, ColumnsWiderThanTheListScrollSideways)
{
    HWND list = make_list(3);
    // The columns are now 90 + 300 = 390 wide, so the furthest position is 390 less the client
    // width: 190 when the client is 200 wide.
    ListView_SetColumnWidth(list, 1, 300);
    ASSERT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
    SendMessageW(list, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
    RECT client;
    GetClientRect(list, &client);
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), 390 - client.right);
    RECT r = row(list, 0);
    EXPECT_EQ(r.right, client.right);
    key(VK_LEFT); // without the focus: nothing
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), 390 - client.right);
    SendMessageW(list, WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0), 0);
    // One line is 8 pixels times the screen scale. With a client 200 wide and a scale of 1, the
    // left edge goes from -190 to -182.
    EXPECT_EQ(row(list, 0).left, -(390 - client.right) + 8 * platform::screen_scale());
    SendMessageW(list, WM_HSCROLL, MAKEWPARAM(SB_LEFT, 0), 0);
    EXPECT_EQ(row(list, 0).left, 0);
}

TEST_F(ListSession, TheHeaderTellsTapsOnItsColumnsUnlessItIsNoSortHeader)
{
    for (DWORD no_sort : { 0u, static_cast<unsigned>(LVS_NOSORTHEADER) }) {
        // LVS_NOCOLUMNHEADER is left out here so that the header shows. The second pass adds
        // LVS_NOSORTHEADER, and the same taps must then tell nothing.
        HWND list = make_list(20, LVS_REPORT | LVS_SHOWSELALWAYS | no_sort);
        tap_row(list, 1);
        pause();
        clear_told();
        const RECT first = row(list, 0);
        ASSERT_GT(first.top, 0) << "the rows start under the header";
        // x 100 lies in column 1, which runs from 90 to 180, and x 20 in column 0.
        tap(list, 100, first.top / 2);
        tap(list, 20, first.top / 2);
        const std::vector<std::string> clicks { "LVN_COLUMNCLICK 1", "LVN_COLUMNCLICK 0" };
        EXPECT_EQ(told(), no_sort ? std::vector<std::string>() : clicks);
        EXPECT_EQ(selected(list), std::vector<int> { 1 }) << "the header leaves the selection";
        // The rows scroll under the header, which stays.
        scroll(list, SB_LINEDOWN);
        // One line down puts row 1 where row 0 was, right under the header.
        EXPECT_EQ(row(list, 1).top, first.top);
        DestroyWindow(list);
        pause();
    }
}

TEST_F(ListSession, EnsureVisibleScrollsOnlyAsFarAsNeeded)
{
    HWND list = make_list(1000);
    const int n = page(list);
    struct Step {
        int item;
        int top;
    };
    // With n = 9: row 3 is in view, so nothing moves; row 500 comes in at the bottom, with the top
    // at 492; row 492 is then the top row already; row 10 lies above and becomes the top; row 999
    // gives 991.
    const std::vector<Step> steps = { { 3, 0 }, { 500, 500 - n + 1 }, { 500 - n + 1, 500 - n + 1 }, { 10, 10 }, { 999, 1000 - n } };
    for (const Step& s : steps) {
        EXPECT_TRUE(ListView_EnsureVisible(list, s.item, FALSE));
        EXPECT_EQ(top(list), s.top) << "item " << s.item;
    }
    // The rows end at 999, so 1000 is refused.
    EXPECT_FALSE(ListView_EnsureVisible(list, 1000, FALSE));
}

TEST_F(ListSession, ATapBelowTheLastRowReportsNoItemAndClearsTheSelection)
{
    HWND list = make_list(3);
    tap_row(list, 1);
    pause();
    clear_told();
    tap(list, 20, 140);
    // Only the selection goes: there is no -F, so row 1 keeps the focus.
    EXPECT_EQ(told(), (std::vector<std::string> { "LVN_ITEMCHANGED 1 -S", "NM_CLICK -1" }));
    EXPECT_TRUE(selected(list).empty());
}

TEST_F(ListSession, DeletingARowKeepsTheStatesWithTheirRows)
{
    HWND list = make_list(4);
    tap_row(list, 1);
    pause();
    tap_row(list, 3, VK_CONTROL);
    ASSERT_TRUE(ListView_DeleteItem(list, 0));
    EXPECT_EQ(ListView_GetItemCount(list), 3);
    // Rows 1 and 3 were selected; with row 0 gone they are 0 and 2, and the focus moves along with
    // its row.
    EXPECT_EQ(selected(list), (std::vector<int> { 0, 2 }));
    EXPECT_EQ(focus(list), 2);
    ASSERT_TRUE(ListView_DeleteItem(list, 2));
    // Deleting the focused row leaves no focus at all; it does not pass to a neighbour.
    EXPECT_EQ(focus(list), -1);
    EXPECT_EQ(selected(list), std::vector<int> { 0 });
    EXPECT_FALSE(ListView_DeleteItem(list, 7));
    EXPECT_TRUE(ListView_DeleteAllItems(list));
    EXPECT_EQ(ListView_GetItemCount(list), 0);
    EXPECT_EQ(ListView_GetSelectedCount(list), 0u);
}

TEST_F(ListSession, ItemStatesSetByMessagesAreTold)
{
    HWND list = make_list(10);
    // The first set of flags is the new state and the second is the mask of bits to change; bits
    // outside the mask keep their value.
    ListView_SetItemState(list, 4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(list, 6, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(ListView_GetItemState(list, 4, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(ListView_GetSelectedCount(list), 2u);
    // -1 is every row.
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    // Rows are told only when their state really changes: clearing all ten tells just 4 and 6. The
    // mask named the selection alone, so the focus stays on row 4.
    EXPECT_EQ(told(), (std::vector<std::string> { "LVN_ITEMCHANGED 4 +S +F", "LVN_ITEMCHANGED 6 +S",
                          "LVN_ITEMCHANGED 4 -S", "LVN_ITEMCHANGED 6 -S" }));
    EXPECT_EQ(focus(list), 4);
    // One selection at most with LVS_SINGLESEL, and no Shift ranges.
    DestroyWindow(list);
    HWND single = make_list(10, kProgramStyle | LVS_SINGLESEL);
    ListView_SetItemState(single, 2, LVIS_SELECTED, LVIS_SELECTED);
    ListView_SetItemState(single, 5, LVIS_SELECTED, LVIS_SELECTED);
    // Selecting row 5 took the selection away from row 2.
    EXPECT_EQ(selected(single), std::vector<int> { 5 });
    pause();
    tap_row(single, 3, VK_SHIFT);
    EXPECT_EQ(selected(single), std::vector<int> { 3 });
}

TEST_F(ListSession, CallbackTextsAreCutToTheBufferAndMayPointAtTheParentsOwn)
{
    HWND list = make_list(2);
    const std::u16string own(400, u'x');
    answer = nullptr;
    auto previous = m_answer;
    m_answer = [&, previous](NMHDR* h) -> LRESULT {
        if (h->code != LVN_GETDISPINFOW)
            return previous(h);
        auto* d = reinterpret_cast<NMLVDISPINFOW*>(h);
        if (d->item.iItem == 0) {
            // A parent that fills the whole buffer, terminator left out.
            for (int i = 0; i < d->item.cchTextMax; ++i)
                d->item.pszText[i] = u'y';
        } else {
            // The parent may swap the pointer for a text of its own instead of filling the buffer.
            // The string must then stay alive until the list has read it.
            d->item.pszText = const_cast<LPWSTR>(own.c_str());
        }
        return 0;
    };
    WCHAR buffer[512] = {};
    LVITEMW it {};
    it.pszText = buffer;
    it.cchTextMax = 512;
    int n0 = static_cast<int>(SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&it)));
    // No zero ends what the parent wrote, so the list has to stop by itself, here at 260
    // characters, and not read on.
    EXPECT_EQ(n0, 260);
    int n1 = static_cast<int>(SendMessageW(list, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&it)));
    // The parent's own text is not held to that length: all 400 characters arrive, as the caller's
    // 512 places have room for them and the terminator.
    EXPECT_EQ(n1, 400);
    EXPECT_EQ(std::u16string(buffer), own);
}

TEST_F(ListSession, StoredTextsNeedNoParent)
{
    HWND list = make_list(0);
    LVITEMW it {};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.pszText = const_cast<LPWSTR>(u"first");
    it.lParam = 42;
    EXPECT_EQ(ListView_InsertItem(list, &it), 0);
    it.iItem = 0;
    it.pszText = const_cast<LPWSTR>(u"zero");
    // Inserted at 0, this pushes "first" down to row 1, the row the calls below work on.
    EXPECT_EQ(ListView_InsertItem(list, &it), 0);
    it.iItem = 1;
    it.iSubItem = 1;
    it.pszText = const_cast<LPWSTR>(u"second column");
    EXPECT_TRUE(SendMessageW(list, LVM_SETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&it)));
    asked = 0;
    WCHAR buffer[32] = {};
    LVITEMW get {};
    get.mask = LVIF_TEXT | LVIF_PARAM;
    get.iItem = 1;
    get.iSubItem = 1;
    get.pszText = buffer;
    // Room for six characters and the terminator, so "second column" comes back as "second".
    get.cchTextMax = 7;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get)));
    EXPECT_EQ(std::u16string(buffer), u"second");
    // The value belongs to the row and is given back although sub-item 1 was asked for.
    EXPECT_EQ(get.lParam, 42);
    get.iItem = 0;
    get.iSubItem = 0;
    get.cchTextMax = 32;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get));
    EXPECT_EQ(std::u16string(buffer), u"zero");
    // None of the reads above went to the parent, as every text was stored in the list.
    EXPECT_EQ(asked, 0);
}

TEST_F(ListSession, CustomDrawReachesEverySubItemOfTheRowsShown)
{
    HWND list = make_list(1000);
    scroll(list, SB_THUMBPOSITION, 10);
    // One more than the page, because the row cut off at the bottom is drawn and told as well.
    const int shown = page(list) + 1;
    std::vector<std::string> stages;
    HFONT bold = nullptr;
    {
        LOGFONTW f {};
        f.lfHeight = -12;
        f.lfWeight = FW_BOLD;
        // The size of the literal includes its terminator, so the face name is copied with its
        // ending zero.
        std::memcpy(f.lfFaceName, u"Arial", sizeof(u"Arial"));
        bold = CreateFontIndirectW(&f);
    }
    // Each reply asks for the next level: the one to the first stage asks for the items, and the
    // one to an item asks for its sub-items. Without either flag the stages below it would not
    // come.
    answer = [&](NMHDR* h) -> LRESULT {
        if (h->code != NM_CUSTOMDRAW)
            return 0;
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(h);
        switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: stages.push_back("prepaint"); return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT: stages.push_back("item " + std::to_string(cd->nmcd.dwItemSpec)); return CDRF_NOTIFYSUBITEMDRAW;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            stages.push_back("sub " + std::to_string(cd->nmcd.dwItemSpec) + "/" + std::to_string(cd->iSubItem));
            // Column 0 navy, column 1 red in a bold face: the programs' way of colouring rows.
            cd->clrText = cd->iSubItem == 0 ? RGB(0, 0, 0x80) : RGB(0xFF, 0, 0);
            if (cd->iSubItem == 1)
                SelectObject(cd->nmcd.hdc, bold);
            // Tells the list that the font or colours were changed, so that it draws the cell with
            // them.
            return CDRF_NEWFONT;
        default: return CDRF_DODEFAULT;
        }
    };
    InvalidateRect(list, nullptr, FALSE);
    UpdateWindow(list);
    // The order counts too: one prepaint for the whole list, then each row followed at once by its
    // two sub-items.
    std::vector<std::string> expected { "prepaint" };
    for (int i = 10; i < 10 + shown; ++i)
        for (const std::string& s : { "item " + std::to_string(i), "sub " + std::to_string(i) + "/0", "sub " + std::to_string(i) + "/1" })
            expected.push_back(s);
    EXPECT_EQ(stages, expected);

    // The colours land in their cells: navy text in column 0, red in column 1, nothing else coloured.
    RECT r = row(list, 12);
    // The row's rectangle is in client coordinates but the pixels are those of the whole screen,
    // so the client's origin is added.
    POINT origin = testkit::client_to_screen(list, 0, 0);
    auto& screen = host::Screen::instance();
    int navy = 0, red = 0, stray = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = 0; x < 180; ++x) {
            std::uint32_t p = screen.pixels()[(origin.y + y) * screen.width() + origin.x + x];
            const int pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
            // Edges of letters may be blended with the background, so one channel has to stand out
            // instead of matching exactly. Full navy passes with 128 against 0 + 40, while black,
            // white and grey have equal channels and count as neither colour.
            const bool blue = pb > pr + 40 && pb > pg + 40;
            const bool reddish = pr > pg + 60 && pr > pb + 60;
            (x < 90 ? navy : red) += (x < 90 ? blue : reddish) ? 1 : 0;
            // Counts the other column's colour: a reddish pixel left of x 90 or a blue one right
            // of it means that a colour spilled into the wrong cell.
            stray += (x < 90 ? reddish : blue) ? 1 : 0;
        }
    EXPECT_GT(navy, 10);
    EXPECT_GT(red, 10);
    EXPECT_EQ(stray, 0);
    DeleteObject(bold);
}

TEST_F(ListSession, SkippingAnItemLeavesItsTextsUnasked)
{
    HWND list = make_list(5);
    answer = [](NMHDR* h) -> LRESULT {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(h);
        if (h->code != NM_CUSTOMDRAW)
            return 0;
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        // Row 2 is neither drawn by the list nor by the parent; the other rows are left to the
        // list.
        return cd->nmcd.dwItemSpec == 2 ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
    };
    std::vector<int> rows_asked;
    auto previous = m_answer;
    m_answer = [&, previous](NMHDR* h) -> LRESULT {
        if (h->code == LVN_GETDISPINFOW)
            rows_asked.push_back(reinterpret_cast<NMLVDISPINFOW*>(h)->item.iItem);
        return previous(h);
    };
    InvalidateRect(list, nullptr, FALSE);
    UpdateWindow(list);
    // Each drawn row asks twice, once for each column. Row 2 is missing because the skip is
    // answered before its texts are needed.
    EXPECT_EQ(rows_asked, (std::vector<int> { 0, 0, 1, 1, 3, 3, 4, 4 }));
}

// These rows hold their texts in the list, not as callbacks, so an accepted edit has a place to be
// kept and can be read back.
class LabelEdit : public ListSession {
protected:
    HWND make_editable()
    {
        HWND list = make_list(0, kProgramStyle | LVS_EDITLABELS);
        for (const char16_t* text : { u"alpha", u"beta", u"gamma" })
            cctest::add_row(list, text);
        testkit::pump();
        return list;
    }
    // Reads column 0, since the zeroed record leaves iSubItem at 0.
    std::u16string text(HWND list, int i)
    {
        WCHAR buffer[64] = {};
        LVITEMW it {};
        it.pszText = buffer;
        it.cchTextMax = 64;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
        return buffer;
    }
    // Gives null while no label is being edited.
    HWND editor(HWND list) { return reinterpret_cast<HWND>(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0)); }
};

TEST_F(LabelEdit, ASlowSecondTapEditsAndEnterKeepsWhatTheParentAccepts)
{
    HWND list = make_editable();
    // TRUE at the end of the edit accepts the new text; 0 would leave the old one.
    answer = [](NMHDR* h) -> LRESULT { return h->code == LVN_ENDLABELEDITW ? TRUE : 0; };
    tap_row(list, 1);
    pause();
    EXPECT_FALSE(editor(list)) << "a first tap only selects";
    clear_told();
    // The row is selected already and the pause rules out a double tap, so this tap is the one
    // that leads to an edit.
    tap_row(list, 1);
    EXPECT_FALSE(editor(list)) << "the edit waits for the double-tap time";
    testkit::advance(GetDoubleClickTime());
    HWND edit = editor(list);
    ASSERT_TRUE(edit);
    EXPECT_EQ(GetFocus(), edit);
    // Selects the whole label, so that the typing replaces "beta" and is not added to it.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    testkit::type_text(u"delta");
    key(VK_RETURN);
    // No LVN_KEYDOWN appears for Enter or the letters: the editor has the focus, so the keys go
    // there and not to the list.
    EXPECT_EQ(told(), (std::vector<std::string> { "NM_CLICK 1", "LVN_ITEMACTIVATE 1", "LVN_BEGINLABELEDITW 1",
                          "LVN_ENDLABELEDITW 1 'delta'" }));
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(text(list, 1), u"delta");
}

TEST_F(LabelEdit, EscapeAndARefusingParentChangeNothing)
{
    HWND list = make_editable();
    // Set by message and not by a tap, so no delayed edit is waiting when F2 is pressed.
    ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus(list);
    clear_told();
    // F2 edits the focused row; Escape cancels.
    key(VK_F2);
    ASSERT_TRUE(editor(list));
    testkit::type_text(u"zeta");
    key(VK_ESCAPE);
    EXPECT_FALSE(editor(list));
    EXPECT_EQ(text(list, 0), u"alpha");
    // The programs' parents answer 0 to the end: the text stays.
    key(VK_F2);
    testkit::type_text(u"eta");
    key(VK_RETURN);
    EXPECT_EQ(text(list, 0), u"alpha");
    // A parent that answers the beginning with TRUE stops it.
    answer = [](NMHDR* h) -> LRESULT { return h->code == LVN_BEGINLABELEDITW ? TRUE : 0; };
    key(VK_F2);
    EXPECT_FALSE(editor(list));
    // 113 is VK_F2. The first edit ends as cancelled, the second with the typed text, and the
    // third has no end because it never began.
    EXPECT_EQ(told(), (std::vector<std::string> { "LVN_KEYDOWN 113", "LVN_BEGINLABELEDITW 0", "LVN_ENDLABELEDITW 0 cancelled",
                          "LVN_KEYDOWN 113", "LVN_BEGINLABELEDITW 0", "LVN_ENDLABELEDITW 0 'eta'", "LVN_KEYDOWN 113",
                          "LVN_BEGINLABELEDITW 0" }));
}

TEST_F(LabelEdit, ADoubleTapOrAListWithoutTheStyleDoesNotEdit)
{
    HWND list = make_editable();
    tap_row(list, 2);
    pause();
    // On its own this tap would open the editor after the double-tap time; the next one comes soon
    // enough to call that off.
    tap_row(list, 2);
    tap_row(list, 2); // the double tap
    testkit::advance(2000);
    EXPECT_FALSE(editor(list));
    // Taken away while the list exists, so the list must go by its present style, both for the
    // message and for the slow second tap.
    SetWindowLongW(list, GWL_STYLE, GetWindowLongW(list, GWL_STYLE) & ~static_cast<LONG_PTR>(LVS_EDITLABELS));
    EXPECT_FALSE(SendMessageW(list, LVM_EDITLABELW, 2, 0));
    pause();
    tap_row(list, 2);
    testkit::advance(2000);
    EXPECT_FALSE(editor(list));
}

TEST_F(LabelEdit, TappingElsewhereEndsTheEditAndKeepsTheText)
{
    HWND list = make_editable();
    answer = [](NMHDR* h) -> LRESULT { return h->code == LVN_ENDLABELEDITW ? TRUE : 0; };
    // The message opens the editor at once and returns it, without the wait that follows a tap.
    HWND edit = reinterpret_cast<HWND>(SendMessageW(list, LVM_EDITLABELW, 2, 0));
    ASSERT_TRUE(edit);
    testkit::type_text(u"omega");
    // The tap takes the focus from the editor, which ends the edit as Enter does and not as Escape
    // does: the parent is asked and its TRUE keeps "omega".
    tap_row(list, 0);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(text(list, 2), u"omega");
    EXPECT_EQ(selected(list), std::vector<int> { 0 });
}

TEST_F(LabelEdit, TheListMayGoWhileALabelIsEdited)
{
    HWND list = make_editable();
    HWND edit = reinterpret_cast<HWND>(SendMessageW(list, LVM_EDITLABELW, 1, 0));
    ASSERT_TRUE(edit);
    clear_told();
    DestroyWindow(list);
    testkit::pump();
    EXPECT_FALSE(IsWindow(edit));
    // The focus leaves the editor first, which ends the edit as any lost focus does.
    EXPECT_EQ(told(), std::vector<std::string> { "LVN_ENDLABELEDITW 1 'beta'" });
    // And a parent that destroys the list when the edit ends.
    list = make_editable();
    // Replaces the whole handler, so the list is destroyed from inside its own notification. The
    // code that sent it must then stop using the list and its editor.
    m_answer = [](NMHDR* h) -> LRESULT {
        if (h->code == LVN_ENDLABELEDITW)
            DestroyWindow(h->hwndFrom);
        return 0;
    };
    ASSERT_TRUE(SendMessageW(list, LVM_EDITLABELW, 0, 0));
    key(VK_RETURN);
    EXPECT_FALSE(IsWindow(list));
}

TEST_F(ListSession, AParentMayDestroyTheListWhileItIsTold)
{
    HWND list = make_list(20);
    // Every code gets its turn at destroying the list, so after each of these notifications the
    // list must check that it still exists.
    for (UINT code : { NM_CLICK, LVN_ITEMCHANGED, LVN_GETDISPINFOW, NM_CUSTOMDRAW, LVN_KEYDOWN }) {
        SCOPED_TRACE(cctest::code_name(code));
        if (!IsWindow(list))
            list = make_list(20);
        auto previous = m_answer;
        m_answer = [&, previous, code](NMHDR* h) -> LRESULT {
            // A window being destroyed may send the same code again; the check keeps the handler
            // from destroying one that is already gone.
            if (h->code == code && IsWindow(h->hwndFrom))
                DestroyWindow(h->hwndFrom);
            return previous(h);
        };
        pause();
        tap_row(list, 3);
        // The tap brings the click and the item change, the key brings LVN_KEYDOWN, and the
        // repaint brings the drawing and text requests. Each step first checks the list, as an
        // earlier one may have ended it.
        if (IsWindow(list))
            key(VK_DOWN);
        if (IsWindow(list)) {
            InvalidateRect(list, nullptr, FALSE);
            UpdateWindow(list);
        }
        EXPECT_FALSE(IsWindow(list));
        // Put back before the next round, or the destroying handler would still be at work while
        // the next list is being made and filled.
        m_answer = previous;
    }
}

}
