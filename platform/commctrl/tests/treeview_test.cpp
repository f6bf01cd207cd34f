// The tree view with check boxes as scripted sessions: checks toggled by a tap
// on the box and by Space, items selected and expanded by the stylus and the
// keys, against the notifications the parent receives and the tree afterwards.
#include "platform/user/scroll.h"
#include "platform/commctrl/tests/ControlSession.h"
#include "platform/user/system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using cctest::ControlSession;

namespace {

// Runs scripts of taps, keys and messages on tree views and checks the result from three sides:
// the log of notifications, the checked names and the selected name. Items are addressed by their
// text through a map that add() fills, and labels, boxes and buttons are found from the label
// rectangle the control reports. In the table tests run() builds a new tree for each Session,
// plays its script and compares. The remaining tests drive the tree directly for item walks,
// deletion, scrolling and destruction in the middle of a notification.
constexpr DWORD kStyle = TVS_CHECKBOXES | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;

class TreeSession : public ControlSession {
public:
    // The narrowed text is the key by which the other helpers find the item, so texts must differ
    // within one tree; a repeated text replaces the earlier handle.
    HTREEITEM add(HWND tree, const char16_t* text, HTREEITEM parent = TVI_ROOT)
    {
        HTREEITEM h = cctest::add_item(tree, text, parent);
        EXPECT_TRUE(h);
        items[cctest::narrow(text)] = h;
        return h;
    }

    // Three stations, the second with two below it (collapsed).
    HWND make_tree(DWORD style = kStyle)
    {
        // A new tree overwrites the five handles in the map, so the helpers then refer to the
        // newest tree. The log is cleared last, so a script starts without anything told during
        // the building.
        HWND tree = make(WC_TREEVIEWW, style, 5, 5, 200, 150);
        add(tree, u"Alpha");
        HTREEITEM europe = add(tree, u"Europe");
        add(tree, u"Oslo", europe);
        add(tree, u"Paris", europe);
        add(tree, u"Gamma");
        testkit::pump();
        clear_told();
        return tree;
    }

    // Passing TRUE asks for the rectangle of the text alone, which is what tap_at measures from.
    // The message fails for an item under a collapsed parent, so a call also serves as a check
    // that the item is shown. A name that was not added throws from at().
    RECT label(HWND tree, const std::string& name)
    {
        // The item goes in the rectangle's place, as the message asks.
        RECT r {};
        HTREEITEM h = items.at(name);
        // Copying the bytes avoids treating the RECT as a handle pointer, whose alignment it need
        // not have.
        std::memcpy(&r, &h, sizeof(h));
        EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) << name << " is not shown";
        return r;
    }
    // The parts left of an item's label: its check box, then its button.
    void tap_label(HWND tree, const std::string& name) { tap_at(tree, name, 0); }
    void tap_check(HWND tree, const std::string& name) { tap_at(tree, name, 1); }
    void tap_button(HWND tree, const std::string& name) { tap_at(tree, name, 2); }
    void tap_at(HWND tree, const std::string& name, int slot)
    {
        RECT r = label(tree, name);
        const int indent = 16 * platform::screen_scale();
        // Each part is one indent wide and is tapped in its middle. At scale 1 the indent is 16,
        // so the box is tapped at r.left - 8 and the button at r.left - 24; the label is tapped 3
        // pixels inside its left edge.
        const int x = slot == 0 ? r.left + 3 : r.left - (slot - 1) * indent - indent / 2;
        tap(tree, x, (r.top + r.bottom) / 2);
    }

    // Gives 1 for checked, 0 for unchecked and -1 when the handle no longer names an item.
    int check(HWND tree, const std::string& name) { return TreeView_GetCheckState(tree, items.at(name)); }
    // Turns the selected handle back into its name by searching the map; "-" stands for no
    // selection as well as for an item that add() did not record.
    std::string caret(HWND tree)
    {
        HTREEITEM h = TreeView_GetSelection(tree);
        for (auto& [name, item] : items)
            if (item == h)
                return name;
        return "-";
    }
    bool expanded(HWND tree, const std::string& name)
    {
        // The answer is masked again, so other state bits cannot make the item look expanded.
        return (SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(items.at(name)), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    }
    // Lists names in tree order, whatever order they were checked in. It needs the five names of
    // make_tree() in the map, and it reaches Oslo and Paris even while Europe is collapsed.
    std::string checked(HWND tree)
    {
        std::string out;
        for (const char* name : { "Alpha", "Europe", "Oslo", "Paris", "Gamma" })
            if (check(tree, name) == 1)
                out += std::string(out.empty() ? "" : " ") + name;
        return out;
    }

    // Handles stay here after their items are deleted, which lets the deletion test try stale
    // ones.
    std::map<std::string, HTREEITEM> items;
};

// One row of a table: the script acts on the tree, and the remaining fields are the expected log,
// checked names and selected name once it has finished.
struct Session {
    const char* name;
    std::function<void(TreeSession&, HWND)> script;
    std::vector<std::string> told;
    std::string checked;
    std::string caret;
};

class TreeSessions : public TreeSession {
public:
    // The log is compared before the tree is destroyed, so nothing told during the destruction can
    // enter it.
    void run(const std::vector<Session>& table)
    {
        for (const Session& s : table) {
            SCOPED_TRACE(s.name);
            HWND tree = make_tree();
            s.script(*this, tree);
            EXPECT_EQ(told(), s.told);
            EXPECT_EQ(checked(tree), s.checked);
            EXPECT_EQ(caret(tree), s.caret);
            DestroyWindow(tree);
            // The answer is dropped so that one session's refusals do not reach the next, and the
            // pause keeps the next session's first tap from pairing with this one's last into a
            // double tap.
            m_answer = nullptr;
            pause();
        }
    }
};

TEST_F(TreeSessions, ChecksToggleByTapAndBySpace)
{
    run({
        { "a tap on the box checks it after telling the click, and leaves the selection",
            [](TreeSession& t, HWND tree) {
                // The value -2 is no check state, so the test also fails if the click is never
                // told.
                int seen = -2;
                t.m_answer = [&](NMHDR* h) -> LRESULT {
                    if (h->code == NM_CLICK)
                        seen = t.check(tree, "Europe");
                    return 0;
                };
                t.tap_check(tree, "Europe");
                EXPECT_EQ(seen, 0) << "the parent sees the box as it was";
                // The lambda refers to the local variable seen, so it must go before the script
                // returns; run() still destroys the tree after that.
                t.m_answer = nullptr;
            },
            { "NM_CLICK" }, "Europe", "-" },
        { "a second tap unchecks",
            [](TreeSession& t, HWND tree) {
                t.tap_check(tree, "Gamma");
                t.pause();
                t.tap_check(tree, "Gamma");
            },
            { "NM_CLICK", "NM_CLICK" }, "", "-" },
        { "two quick taps on a box are two toggles",
            [](TreeSession& t, HWND tree) {
                // There is no pause here on purpose: on a box the second tap counts as another
                // click, not as NM_DBLCLK, so the box ends unchecked.
                t.tap_check(tree, "Alpha");
                t.tap_check(tree, "Alpha");
            },
            { "NM_CLICK", "NM_CLICK" }, "", "-" },
        { "the parent that answers the click keeps the box as it is",
            [](TreeSession& t, HWND tree) {
                // A nonzero answer to NM_CLICK stops the toggle; other notifications get 0 and go
                // on as usual.
                t.m_answer = [](NMHDR* h) -> LRESULT { return h->code == NM_CLICK; };
                t.tap_check(tree, "Alpha");
            },
            { "NM_CLICK" }, "", "-" },
        { "a tap on the label selects; Space then toggles the selected item's box",
            [](TreeSession& t, HWND tree) {
                // In the log a selection change reads old>new with its cause after it, and "-"
                // before the arrow means that nothing was selected. The number after TVN_KEYDOWN
                // is the virtual key, 32 for Space.
                t.tap_label(tree, "Gamma");
                t.key(VK_SPACE);
            },
            { "TVN_SELCHANGINGW ->Gamma mouse", "TVN_SELCHANGEDW ->Gamma mouse", "NM_CLICK", "TVN_KEYDOWN 32" }, "Gamma",
            "Gamma" },
        { "Down and Space check the next item",
            [](TreeSession& t, HWND tree) {
                t.tap_label(tree, "Alpha");
                t.key(VK_SPACE);
                // Clearing the log leaves the tree as it is, so Alpha remains checked and appears
                // beside Europe in the result.
                t.clear_told();
                t.key(VK_DOWN);
                t.key(VK_SPACE);
            },
            { "TVN_KEYDOWN 40", "TVN_SELCHANGINGW Alpha>Europe keyboard", "TVN_SELCHANGEDW Alpha>Europe keyboard",
                "TVN_KEYDOWN 32" },
            "Alpha Europe", "Europe" },
    });
}

TEST_F(TreeSessions, ItemsExpandAndCollapseByButtonKeysAndDoubleTap)
{
    run({
        { "the button expands and collapses, without selecting",
            [](TreeSession& t, HWND tree) {
                t.tap_button(tree, "Europe");
                EXPECT_TRUE(t.expanded(tree, "Europe"));
                // Called for its own expectation: it fails unless Paris is now shown.
                t.label(tree, "Paris");
                t.pause();
                t.tap_button(tree, "Europe");
                EXPECT_FALSE(t.expanded(tree, "Europe"));
            },
            { "TVN_ITEMEXPANDINGW Europe expand", "TVN_ITEMEXPANDEDW Europe expand", "NM_CLICK",
                "TVN_ITEMEXPANDINGW Europe collapse", "TVN_ITEMEXPANDEDW Europe collapse", "NM_CLICK" },
            "", "-" },
        { "Right expands, then goes to the first child; Left goes back up, then collapses",
            [](TreeSession& t, HWND tree) {
                t.tap_label(tree, "Europe");
                t.clear_told();
                // The same key acts by state. The first Right opens Europe and the second moves to
                // Oslo; Down goes to Paris; the first Left returns to Europe, since Paris has
                // nothing to collapse, and the second closes Europe.
                t.key(VK_RIGHT);
                t.key(VK_RIGHT);
                t.key(VK_DOWN);
                t.key(VK_LEFT);
                t.key(VK_LEFT);
            },
            { "TVN_KEYDOWN 39", "TVN_ITEMEXPANDINGW Europe expand", "TVN_ITEMEXPANDEDW Europe expand", "TVN_KEYDOWN 39",
                "TVN_SELCHANGINGW Europe>Oslo keyboard", "TVN_SELCHANGEDW Europe>Oslo keyboard", "TVN_KEYDOWN 40",
                "TVN_SELCHANGINGW Oslo>Paris keyboard", "TVN_SELCHANGEDW Oslo>Paris keyboard", "TVN_KEYDOWN 37",
                "TVN_SELCHANGINGW Paris>Europe keyboard", "TVN_SELCHANGEDW Paris>Europe keyboard", "TVN_KEYDOWN 37",
                "TVN_ITEMEXPANDINGW Europe collapse", "TVN_ITEMEXPANDEDW Europe collapse" },
            "", "Europe" },
        { "collapsing the parent of the selected item selects the parent",
            [](TreeSession& t, HWND tree) {
                // Paris has no label to tap until its parent is open. Whatever the setup tells is
                // cleared before the collapse under test.
                TreeView_Expand(tree, t.items.at("Europe"), TVE_EXPAND);
                t.tap_label(tree, "Paris");
                t.pause();
                t.clear_told();
                // The selection moves between the expanding and the expanded notification, because
                // Paris is about to be hidden. Its cause is "unknown", as neither a tap on a label
                // nor a key chose Europe.
                t.tap_button(tree, "Europe");
            },
            { "TVN_ITEMEXPANDINGW Europe collapse", "TVN_SELCHANGINGW Paris>Europe unknown",
                "TVN_SELCHANGEDW Paris>Europe unknown", "TVN_ITEMEXPANDEDW Europe collapse", "NM_CLICK" },
            "", "Europe" },
        { "a double tap on a label toggles it after NM_DBLCLK",
            [](TreeSession& t, HWND tree) {
                t.tap_label(tree, "Europe");
                t.clear_told();
                // With no pause after the first tap this one completes a double tap, so NM_DBLCLK
                // comes in place of a second NM_CLICK.
                t.tap_label(tree, "Europe");
                EXPECT_TRUE(t.expanded(tree, "Europe"));
            },
            { "NM_DBLCLK", "TVN_ITEMEXPANDINGW Europe expand", "TVN_ITEMEXPANDEDW Europe expand" }, "", "Europe" },
        { "the parent may refuse a selection and an expansion",
            [](TreeSession& t, HWND tree) {
                // A nonzero answer to either "changing" notification cancels the action, so its
                // "changed" partner is absent from the log. NM_CLICK still follows, since the tap
                // itself took place.
                t.m_answer = [](NMHDR* h) -> LRESULT { return h->code == TVN_SELCHANGINGW || h->code == TVN_ITEMEXPANDINGW; };
                t.tap_label(tree, "Gamma");
                t.pause();
                t.tap_button(tree, "Europe");
                EXPECT_FALSE(t.expanded(tree, "Europe"));
            },
            { "TVN_SELCHANGINGW ->Gamma mouse", "NM_CLICK", "TVN_ITEMEXPANDINGW Europe expand", "NM_CLICK" }, "", "-" },
    });
}

// The station dialog's buttons: every top-level item checked, or none, or one,
// walking the items from the root by their next siblings.
TEST_F(TreeSession, CheckStatesSetByMessagesReadBackItemByItem)
{
    HWND tree = make_tree();
    // Stepping by siblings stays on the top level, so Oslo and Paris keep their state and are
    // missing from the expected names.
    auto each_top = [&](const std::function<void(HTREEITEM)>& f) {
        for (HTREEITEM h = TreeView_GetRoot(tree); h; h = TreeView_GetNextSibling(tree, h))
            f(h);
    };
    each_top([&](HTREEITEM h) { TreeView_SetCheckState(tree, h, TRUE); });
    EXPECT_EQ(checked(tree), "Alpha Europe Gamma");
    each_top([&](HTREEITEM h) { TreeView_SetCheckState(tree, h, FALSE); });
    TreeView_SetCheckState(tree, items.at("Gamma"), TRUE);
    EXPECT_EQ(checked(tree), "Gamma");
    // The check box is state image 2 of the item's state.
    TVITEMW it {};
    it.mask = TVIF_HANDLE | TVIF_STATE;
    it.hItem = items.at("Gamma");
    // The mask limits the answer to the state image bits, so expansion or selection cannot disturb
    // the comparison. The index sits in bits 12 to 15, which makes image 2 the value 0x2000; image
    // 1 is the empty box.
    it.stateMask = TVIS_STATEIMAGEMASK;
    ASSERT_TRUE(TreeView_GetItem(tree, &it));
    EXPECT_EQ(it.state, INDEXTOSTATEIMAGEMASK(2));
    // Checks set by message tell the parent nothing, unlike those made by a tap or Space.
    EXPECT_TRUE(told().empty());
    // The walks of the tree.
    EXPECT_EQ(TreeView_GetChild(tree, items.at("Europe")), items.at("Oslo"));
    EXPECT_EQ(TreeView_GetParent(tree, items.at("Paris")), items.at("Europe"));
    EXPECT_EQ(TreeView_GetNextItem(tree, items.at("Gamma"), TVGN_PREVIOUS), items.at("Europe"));
    // Europe is collapsed, so the next visible item skips its two children.
    EXPECT_EQ(TreeView_GetNextItem(tree, items.at("Europe"), TVGN_NEXTVISIBLE), items.at("Gamma"));
    EXPECT_EQ(TreeView_GetNextSibling(tree, items.at("Gamma")), nullptr);
    EXPECT_EQ(TreeView_GetCount(tree), 5u);
}

TEST_F(TreeSession, DeletingAllItemsEmptiesTheTreeAndStaleHandlesFail)
{
    HWND tree = make_tree();
    // The selection is put inside the branch about to be deleted, to show that it does not survive
    // as a stale handle.
    TreeView_SelectItem(tree, items.at("Oslo"));
    EXPECT_TRUE(TreeView_DeleteItem(tree, items.at("Europe")));
    // Deleting Europe takes Oslo and Paris with it: 5 - 3 = 2.
    EXPECT_EQ(TreeView_GetCount(tree), 2u);
    EXPECT_EQ(TreeView_GetSelection(tree), nullptr);
    // The control must recognise handles of items already gone: deleting and setting fail, and
    // reading a check gives -1.
    EXPECT_FALSE(TreeView_DeleteItem(tree, items.at("Oslo")));
    EXPECT_EQ(TreeView_GetCheckState(tree, items.at("Paris")), -1);
    EXPECT_FALSE(TreeView_SetCheckState(tree, items.at("Paris"), TRUE));
    EXPECT_TRUE(TreeView_DeleteAllItems(tree));
    EXPECT_EQ(TreeView_GetCount(tree), 0u);
    EXPECT_EQ(TreeView_GetRoot(tree), nullptr);
    // Inserting after an item and first.
    HTREEITEM b = add(tree, u"B");
    TVINSERTSTRUCTW in {};
    // TVI_FIRST puts A ahead of the existing B. The second insertion passes A's handle instead of
    // a special value, which places AB directly behind it, giving A, AB, B.
    in.hParent = TVI_ROOT;
    in.hInsertAfter = TVI_FIRST;
    in.item.mask = TVIF_TEXT;
    in.item.pszText = const_cast<LPWSTR>(u"A");
    HTREEITEM a = TreeView_InsertItem(tree, &in);
    in.hInsertAfter = a;
    in.item.pszText = const_cast<LPWSTR>(u"AB");
    HTREEITEM ab = TreeView_InsertItem(tree, &in);
    EXPECT_EQ(TreeView_GetRoot(tree), a);
    EXPECT_EQ(TreeView_GetNextSibling(tree, a), ab);
    EXPECT_EQ(TreeView_GetNextSibling(tree, ab), b);
}

TEST_F(TreeSession, ALongTreeScrollsToTheSelectedItem)
{
    HWND tree = make(WC_TREEVIEWW, kStyle, 5, 5, 200, 150);
    std::vector<std::u16string> names;
    // Letter and digit together keep the 60 names distinct, as the map needs: 0 gives "Station
    // A0", 25 gives "Z0", 26 gives "A1" and 59 gives "H2".
    for (int i = 0; i < 60; ++i)
        names.push_back(u"Station " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + char16_t(u'0' + i / 26));
    for (auto& n : names)
        add(tree, n.c_str());
    // The number of rows that fit depends on the row height, so the expectations below are worked
    // out from it and not written as fixed names.
    const int page = static_cast<int>(SendMessageW(tree, TVM_GETVISIBLECOUNT, 0, 0));
    ASSERT_GT(page, 3);
    auto first_shown = [&] { return TreeView_GetNextItem(tree, nullptr, TVGN_FIRSTVISIBLE); };
    TreeView_SelectItem(tree, TreeView_GetRoot(tree));
    // No tap has come before, so the focus is given by hand for the keys that follow.
    SetFocus(tree);
    key(VK_END);
    HTREEITEM last = TreeView_GetSelection(tree);
    EXPECT_EQ(TreeView_GetNextSibling(tree, last), nullptr);
    // With the last item at the bottom, the first row shown has index 60 - page. If 9 rows fit,
    // that is 51, and 51 % 26 = 25 with 51 / 26 = 1 names "Station Z1".
    EXPECT_EQ(first_shown(), items.at("Station " + std::string(1, char('A' + (60 - page) % 26)) + char('0' + (60 - page) / 26)));
    ASSERT_TRUE(GetWindowLongW(tree, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(GetWindowLongW(tree, GWL_STYLE) & WS_HSCROLL);
    // The vertical position counts items, not pixels, so it equals the index of the first row
    // shown.
    EXPECT_EQ(GetScrollPos(tree, SB_VERT), 60 - page);
    SendMessageW(tree, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    EXPECT_EQ(first_shown(), TreeView_GetRoot(tree));
    EXPECT_EQ(GetScrollPos(tree, SB_VERT), 0);
    SendMessageW(tree, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    SendMessageW(tree, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    // One line and one page down from the top give index 1 + page, with 9 rows "Station K0". The
    // fixed "0" holds while that index is below 26.
    EXPECT_EQ(first_shown(), items.at("Station " + std::string(1, char('A' + (1 + page) % 26)) + "0"));
    key(VK_HOME);
    EXPECT_EQ(first_shown(), TreeView_GetRoot(tree));
}

// The steps are arranged so that each listed code comes up at some point: the box tap tells
// NM_CLICK, the button the expansion, the first label tap the selection change, the second
// NM_DBLCLK, and Down the key. The control must not touch its own state once a notification
// returns with its window destroyed.
TEST_F(TreeSession, AParentMayDestroyTheTreeWhileItIsTold)
{
    for (UINT code : { TVN_SELCHANGINGW, TVN_SELCHANGEDW, TVN_ITEMEXPANDINGW, NM_CLICK, TVN_KEYDOWN, NM_DBLCLK }) {
        SCOPED_TRACE(cctest::code_name(code));
        HWND tree = make_tree();
        // The answer is installed after make_tree(), so nothing told during the building can
        // destroy the tree early.
        m_answer = [code](NMHDR* h) -> LRESULT {
            if (h->code == code && IsWindow(h->hwndFrom))
                DestroyWindow(h->hwndFrom);
            return 0;
        };
        pause();
        tap_check(tree, "Alpha");
        // An earlier step may already have destroyed the tree, and the tap helpers need a live
        // window to ask for the label's rectangle.
        if (IsWindow(tree))
            tap_button(tree, "Europe");
        if (IsWindow(tree))
            tap_label(tree, "Europe");
        if (IsWindow(tree))
            tap_label(tree, "Europe");
        if (IsWindow(tree))
            key(VK_DOWN);
        // Fails if the code was never told, so a missing notification cannot pass unnoticed.
        EXPECT_FALSE(IsWindow(tree));
        m_answer = nullptr;
    }
}

}
