// Every common control destroyed by the window it reports to, from inside
// each of its notifications, reached by the stylus, by keys and by painting:
// the control goes, and nothing touches what it left (the sanitizers watch
// every case).
#include "platform/commctrl/tests/ControlSession.h"

#include "platform/user/controls/edit.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using cctest::ControlSession;

namespace {

// Fills a list or tree, provokes one notification and lets the parent's handler destroy the
// control inside it, then sends more input over the empty place. A table of cases pairs each
// notification with the act that brings it, and m_answer from the base fixture is the hook where
// the control dies. Each pass builds the control before setting that hook and clears the hook
// before the locals it captured go away. The tooltip test follows the same pattern, with a hovered
// tool in place of taps and keys.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Two columns of callback texts, twenty rows, labels editable.
HWND make_list(ControlSession& t)
{
    HWND list = t.make(WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS, 5, 5, 200, 150);
    // One-click activation lets a single tap send LVN_ITEMACTIVATE, which the activation case
    // built on tap_row depends on.
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    cctest::add_column(list, 90);
    cctest::add_column(list, 90);
    for (int i = 0; i < 20; ++i)
        cctest::add_row(list, LPSTR_TEXTCALLBACKW);
    // Work queued by the setup is handled while m_answer is still empty, so it cannot end the
    // control before the case's own act.
    testkit::pump();
    return list;
}

// Three items, the second with two below it (collapsed).
HWND make_tree(ControlSession& t)
{
    HWND tree = t.make(WC_TREEVIEWW, TVS_CHECKBOXES | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 5, 5, 200, 150);
    cctest::add_item(tree, u"Alpha");
    // Europe stays collapsed here, so the button cases start from a closed item. The root items
    // are index 0 Alpha, 1 Europe and 2 Gamma for tree_item.
    HTREEITEM europe = cctest::add_item(tree, u"Europe");
    cctest::add_item(tree, u"Oslo", europe);
    cctest::add_item(tree, u"Paris", europe);
    cctest::add_item(tree, u"Gamma");
    testkit::pump();
    return tree;
}

RECT list_row(HWND list, int i)
{
    RECT r {};
    // LVM_GETITEMRECT reads left as the part of the row that is wanted before it writes the
    // rectangle, so this must be set before sending.
    r.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
}

// Gives a point in the list's client area: x 20 falls inside the first column, 90 wide, and y is
// the middle of the row, so a row from 32 to 48 gives 40.
POINT row_point(HWND list, int i)
{
    const RECT r = list_row(list, i);
    return { 20, (r.top + r.bottom) / 2 };
}

// Walks root siblings only, so children are not counted: index 2 goes from Alpha over Europe to
// Gamma. An index past the last item gives null.
HTREEITEM tree_item(HWND tree, int index)
{
    HTREEITEM h = TreeView_GetRoot(tree);
    for (int i = 0; i < index && h; ++i)
        h = TreeView_GetNextSibling(tree, h);
    return h;
}

// Left of an item's label lie its check box (slot 1) and its button (slot 2).
POINT tree_point(HWND tree, int index, int slot)
{
    RECT r {};
    HTREEITEM h = tree_item(tree, index);
    // TVM_GETITEMRECT takes the item's handle in the first bytes of the rectangle it will fill;
    // memcpy puts it there without treating the RECT as another type.
    std::memcpy(&r, &h, sizeof(h));
    SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    const int indent = 16 * platform::screen_scale();
    // With the label's left edge at 40 and an indent of 16, slot 0 gives x 43, just inside the
    // label, slot 1 gives 40 - 0 - 8 = 32 and slot 2 gives 40 - 16 - 8 = 16, the middles of the
    // two boxes to its left.
    return { slot == 0 ? r.left + 3 : r.left - (slot - 1) * indent - indent / 2, (r.top + r.bottom) / 2 };
}

// One pass of the loop: make builds the control, act provokes it, and the first matching code from
// it triggers the destruction. The name appears in failure messages.
struct Case {
    const char* name;
    std::function<HWND(ControlSession&)> make;
    UINT code;
    std::function<void(ControlSession&, HWND)> act;
    DWORD stage { 0 }; // for NM_CUSTOMDRAW: the draw stage that ends the control (0: any)
};

class Destroyed : public ControlSession {
};

TEST_F(Destroyed, EveryCommonControlFromEachOfItsNotifications)
{
    auto tap_row = [](ControlSession& t, HWND l, int i) {
        t.pause();
        const POINT p = row_point(l, i);
        t.tap(l, p.x, p.y);
    };
    auto tap_tree = [](ControlSession& t, HWND tree, int index, int slot) {
        t.pause();
        const POINT p = tree_point(tree, index, slot);
        t.tap(tree, p.x, p.y);
    };
    // UpdateWindow sends WM_PAINT at once, so the notifications of drawing, and the destruction
    // they trigger, happen before this call returns.
    auto paint = [](ControlSession&, HWND c) {
        InvalidateRect(c, nullptr, TRUE);
        UpdateWindow(c);
    };
    // The keys are copied into the returned function because it runs later, from the table, when
    // the parameter is gone.
    auto focus_then = [](std::vector<UINT> keys) {
        return [keys](ControlSession& t, HWND c) {
            SetFocus(c);
            // The control may die at one of the keys, so the rest are dropped: with two Downs and
            // LVN_KEYDOWN, the first ends the list and the second is not sent.
            for (UINT vk : keys)
                if (IsWindow(c))
                    t.key(vk);
        };
    };
    // Rows with the same act but another code cut one gesture at different moments: the tap on row
    // 2 serves for LVN_ITEMCHANGED, NM_CLICK and LVN_ITEMACTIVATE.
    const std::vector<Case> cases = {
        // The list view.
        { "list: row texts asked while painting", make_list, LVN_GETDISPINFOW, paint },
        { "list: drawn by its parent, before the whole", make_list, NM_CUSTOMDRAW, paint, CDDS_PREPAINT },
        { "list: drawn by its parent, before a row", make_list, NM_CUSTOMDRAW, paint, CDDS_ITEMPREPAINT },
        { "list: drawn by its parent, before a cell", make_list, NM_CUSTOMDRAW, paint,
            CDDS_ITEMPREPAINT | CDDS_SUBITEM },
        { "list: row tapped, selection told", make_list, LVN_ITEMCHANGED,
            [tap_row](ControlSession& t, HWND l) { tap_row(t, l, 2); } },
        { "list: row tapped, click told", make_list, NM_CLICK, [tap_row](ControlSession& t, HWND l) { tap_row(t, l, 2); } },
        { "list: row tapped, activation told", make_list, LVN_ITEMACTIVATE,
            [tap_row](ControlSession& t, HWND l) { tap_row(t, l, 2); } },
        { "list: row tapped twice", make_list, NM_DBLCLK,
            [](ControlSession& t, HWND l) {
                t.pause();
                const POINT p = row_point(l, 1);
                // No pause between these two taps, since it is their closeness that makes
                // NM_DBLCLK.
                t.tap(l, p.x, p.y);
                t.tap(l, p.x, p.y);
            } },
        { "list: row held", make_list, NM_RCLICK,
            [](ControlSession& t, HWND l) {
                t.pause();
                const POINT p = row_point(l, 3);
                t.hold(l, p.x, p.y);
            } },
        { "list: moved by Down, the key told", make_list, LVN_KEYDOWN, focus_then({ VK_DOWN, VK_DOWN }) },
        { "list: moved by Down, selection told", make_list, LVN_ITEMCHANGED, focus_then({ VK_DOWN, VK_DOWN }) },
        { "list: Enter told", make_list, NM_RETURN, focus_then({ VK_DOWN, VK_RETURN }) },
        { "list: Enter activates", make_list, LVN_ITEMACTIVATE, focus_then({ VK_DOWN, VK_RETURN }) },
        { "list: a label edit begun", make_list, LVN_BEGINLABELEDITW,
            [](ControlSession&, HWND l) { SendMessageW(l, LVM_EDITLABELW, 1, 0); } },
        { "list: a label edit ended by Enter", make_list, LVN_ENDLABELEDITW,
            [](ControlSession& t, HWND l) {
                SendMessageW(l, LVM_EDITLABELW, 1, 0);
                testkit::type_text(u"x");
                t.key(VK_RETURN);
            } },
        { "list: a label edit ended by a tap elsewhere", make_list, LVN_ENDLABELEDITW,
            [tap_row](ControlSession& t, HWND l) {
                // The edit is on row 1 and the tap on row 4, so the tap falls outside the edit and
                // ends it.
                SendMessageW(l, LVM_EDITLABELW, 1, 0);
                tap_row(t, l, 4);
            } },
        // The tree view.
        { "tree: item tapped, change asked", make_tree, TVN_SELCHANGINGW,
            [tap_tree](ControlSession& t, HWND tree) { tap_tree(t, tree, 2, 0); } },
        { "tree: item tapped, change told", make_tree, TVN_SELCHANGEDW,
            [tap_tree](ControlSession& t, HWND tree) { tap_tree(t, tree, 2, 0); } },
        { "tree: item tapped, click told", make_tree, NM_CLICK,
            [tap_tree](ControlSession& t, HWND tree) { tap_tree(t, tree, 2, 0); } },
        { "tree: check box tapped", make_tree, NM_CLICK,
            [tap_tree](ControlSession& t, HWND tree) { tap_tree(t, tree, 0, 1); } },
        { "tree: button tapped, expanding asked", make_tree, TVN_ITEMEXPANDINGW,
            [tap_tree](ControlSession& t, HWND tree) { tap_tree(t, tree, 1, 2); } },
        { "tree: button tapped, expanding told", make_tree, TVN_ITEMEXPANDEDW,
            [tap_tree](ControlSession& t, HWND tree) { tap_tree(t, tree, 1, 2); } },
        { "tree: item tapped twice", make_tree, NM_DBLCLK,
            [](ControlSession& t, HWND tree) {
                t.pause();
                const POINT p = tree_point(tree, 1, 0);
                t.tap(tree, p.x, p.y);
                t.tap(tree, p.x, p.y);
            } },
        { "tree: moved by Down, the key told", make_tree, TVN_KEYDOWN, focus_then({ VK_DOWN, VK_DOWN }) },
        { "tree: moved by Down, change asked", make_tree, TVN_SELCHANGINGW, focus_then({ VK_DOWN, VK_DOWN }) },
        { "tree: moved by Down, change told", make_tree, TVN_SELCHANGEDW, focus_then({ VK_DOWN, VK_DOWN }) },
        { "tree: opened by Right", make_tree, TVN_ITEMEXPANDINGW, focus_then({ VK_DOWN, VK_DOWN, VK_RIGHT }) },
        { "tree: Space checks", make_tree, TVN_KEYDOWN, focus_then({ VK_SPACE }) },
        { "tree: Enter told", make_tree, NM_RETURN, focus_then({ VK_DOWN, VK_RETURN }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND control = c.make(*this);
        // A failure here leaves the whole test, not just this case, while m_answer is still empty.
        ASSERT_TRUE(control);
        int told = 0;
        // Captures this pass's locals by reference, so it must not outlive the pass.
        m_answer = [&](NMHDR* h) -> LRESULT {
            if (h->code == LVN_GETDISPINFOW && h->code != c.code) {
                auto* d = reinterpret_cast<NMLVDISPINFOW*>(h);
                const std::u16string text = wide("Row " + std::to_string(d->item.iItem));
                // cchTextMax counts the closing zero, so one unit is kept for it: "Row 3" in a
                // buffer of 4 is cut to "Row" and the zero.
                const size_t n = std::min(text.size(), static_cast<size_t>(d->item.cchTextMax - 1));
                std::copy_n(text.begin(), n, d->item.pszText);
                d->item.pszText[n] = 0;
            }
            LRESULT answer = 0;
            // The parent draws rows and cells as asked, so that every stage comes.
            if (h->code == NM_CUSTOMDRAW) {
                const DWORD stage = reinterpret_cast<NMCUSTOMDRAW*>(h)->dwDrawStage;
                answer = stage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW
                    : stage == CDDS_ITEMPREPAINT ? CDRF_NOTIFYSUBITEMDRAW
                                                  : CDRF_DODEFAULT;
                // A case with a stage lets earlier stages through with their normal answer. For
                // CDDS_ITEMPREPAINT, CDDS_PREPAINT comes first and returns CDRF_NOTIFYITEMDRAW,
                // without which the row stage would not come.
                if (c.stage && stage != c.stage)
                    return answer;
            }
            // hwndFrom keeps out the same code from another window, and IsWindow keeps a
            // notification sent after the destruction from counting or destroying again.
            if (h->code == c.code && h->hwndFrom == control && IsWindow(control)) {
                ++told;
                DestroyWindow(control);
            }
            // The answer returns into the control's own code that sent the notification, which now
            // has to finish with its window gone.
            return answer;
        };
        c.act(*this, control);
        testkit::pump();
        EXPECT_GE(told, 1) << "the notification came";
        EXPECT_FALSE(IsWindow(control));
        // What comes next finds nothing of the control.
        pause();
        // The point lies inside the 200 by 150 area at (5, 5) that the control covered, so input
        // goes where it used to be.
        testkit::tap(100, 100);
        key(VK_DOWN);
        testkit::pump();
        // Cleared before the cleanup below, so that destroying a leftover control does not run the
        // handler.
        m_answer = nullptr;
        if (IsWindow(control))
            DestroyWindow(control);
        // The focus may have gone with the control; the next case starts with it on the parent.
        SetFocus(m_parent);
        testkit::pump();
    }
}

TEST_F(Destroyed, ATipFromEachOfItsReports)
{
    // One script serves all three codes: hovering over the tool brings the text request and the
    // showing, moving away brings the pop.
    for (UINT code : { TTN_GETDISPINFOW, TTN_SHOW, TTN_POP }) {
        SCOPED_TRACE(cctest::code_name(code));
        HWND tool = m_log.create("tool", WS_CHILD | WS_VISIBLE, 140, 80, 80, 40, m_parent);
        HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, m_parent,
            nullptr, nullptr, nullptr);
        ASSERT_TRUE(tip);
        // The callback text makes the tip ask its owner through TTN_GETDISPINFOW.
        TOOLINFOW ti = cctest::window_tool(m_parent, tool, LPSTR_TEXTCALLBACKW);
        ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
        int told = 0;
        m_answer = [&](NMHDR* h) -> LRESULT {
            // A tip with no text does not show, so the other two reports need this answer. The
            // literal lives for the whole program, so the pointer stays good after the return.
            if (h->code == TTN_GETDISPINFOW && code != TTN_GETDISPINFOW)
                reinterpret_cast<NMTTDISPINFOW*>(h)->lpszText = const_cast<LPWSTR>(u"Explained");
            if (h->code == code && h->hwndFrom == tip && IsWindow(tip)) {
                ++told;
                DestroyWindow(tip);
            }
            return 0;
        };
        const POINT on = testkit::client_to_screen(tool, 20, 20);
        hover(on.x, on.y);
        testkit::advance(1500);
        // Only a tip that outlived its showing, as in the TTN_POP case, still has to be sent away;
        // x 20 is left of the tool, which starts at 140.
        if (IsWindow(tip))
            hover(20, 250);
        testkit::advance(1500);
        EXPECT_GE(told, 1) << "the report came";
        EXPECT_FALSE(IsWindow(tip));
        // The tool outlives its tip and was subclassed for it, so hovering again checks that its
        // mouse messages no longer reach the tip.
        hover(on.x, on.y);
        testkit::advance(1500);
        m_answer = nullptr;
        if (IsWindow(tip))
            DestroyWindow(tip);
        DestroyWindow(tool);
        testkit::pump();
    }
}

}
