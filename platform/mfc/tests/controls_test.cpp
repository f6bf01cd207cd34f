/*
 * Drives the MFC control wrappers against live windows: two edit boxes exchanged with member
 * variables, a progress bar, a tree with check boxes and a drop-down list. Each test creates an
 * invisible popup as parent, puts the controls in it, changes them through the wrapper or the
 * window itself and reads the state back. Destroying the parent at the end takes the child windows
 * with it.
 */
#include "platform/commctrl/commctrl.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DataExchange.h"
#include "platform/testkit/UiTest.h"

namespace {

using Controls = testkit::UiTest;

// A window with two edit boxes, exchanged with its members.
class CFormWnd : public CWnd {
public:
    // One routine serves both directions: the exchange object that UpdateData passes in decides
    // whether members go to the controls or come from them. Control 11 appears twice, once to
    // attach m_edit and once for its text.
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_Control(exchange, 11, m_edit);
        DDX_Text(exchange, 11, m_strName);
        DDX_Text(exchange, 12, m_nCount);
    }
    CEdit m_edit;
    CString m_strName;
    int m_nCount { 0 };
};

TEST_F(Controls, DataExchangeBothWays)
{
    CFormWnd form;
    ASSERT_TRUE(form.Create(nullptr, u"form", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    HWND name = CreateWindowExW(0, u"edit", u"", WS_CHILD, 0, 0, 100, 20, form.m_hWnd, reinterpret_cast<HMENU>(11), nullptr, nullptr);
    HWND count = CreateWindowExW(0, u"edit", u"", WS_CHILD, 0, 30, 100, 20, form.m_hWnd, reinterpret_cast<HMENU>(12), nullptr, nullptr);
    ASSERT_TRUE(name && count);
    form.m_strName = u"Lumen \u00e9";
    form.m_nCount = -42;
    // FALSE copies the members to the windows. This first exchange also attaches m_edit, which is
    // why its handle can be compared right after.
    EXPECT_TRUE(form.UpdateData(FALSE));
    EXPECT_EQ(form.m_edit.m_hWnd, name);
    CString text;
    form.m_edit.GetWindowText(text);
    EXPECT_EQ(text.str(), u"Lumen \u00e9");
    form.GetDlgItemText(12, text);
    EXPECT_EQ(text.str(), u"-42");

    SetWindowTextW(name, u"Harrow");
    // The blanks around the digit must not fail the number exchange.
    SetWindowTextW(count, u" 7 ");
    EXPECT_TRUE(form.UpdateData(TRUE));
    EXPECT_EQ(form.m_strName.str(), u"Harrow");
    EXPECT_EQ(form.m_nCount, 7);
    // A number that is none fails the exchange and keeps the member.
    SetWindowTextW(count, u"7x");
    EXPECT_FALSE(form.UpdateData(TRUE));
    EXPECT_EQ(form.m_nCount, 7);
    form.DestroyWindow();
}

TEST_F(Controls, ProgressKeepsRangesPastSixteenBits)
{
    InitCommonControls();
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, u"p", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(PROGRESS_CLASSW, u"", WS_CHILD, CRect(0, 0, 100, 14), &parent, 1039));
    // Neither figure fits in 16 bits: cut to a word, 70000 would come back as 4464 and the
    // position 65537 as 1.
    progress.SetRange32(0, 70000);
    int low = -1, high = -1;
    progress.GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 70000);
    progress.SetPos(65537);
    EXPECT_EQ(progress.GetPos(), 65537);
    parent.DestroyWindow();
}

TEST_F(Controls, TreeOfCheckBoxes)
{
    InitCommonControls();
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, u"p", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WC_TREEVIEWW, u"", WS_CHILD | TVS_CHECKBOXES, CRect(0, 0, 200, 200), &parent, 1000));
    HTREEITEM a = tree.InsertItem(u"NBRT0001 / Lumenport");
    HTREEITEM b = tree.InsertItem(u"NBRT0002 / Harrow Vale");
    // Both items go in at the top level in the order of insertion, so the first is the root item
    // and the second its sibling.
    EXPECT_EQ(tree.GetCount(), 2u);
    EXPECT_EQ(tree.GetRootItem(), a);
    EXPECT_EQ(tree.GetNextSiblingItem(a), b);
    EXPECT_FALSE(tree.GetCheck(b));
    tree.SetCheck(b);
    EXPECT_TRUE(tree.GetCheck(b));
    EXPECT_EQ(tree.GetItemText(b).str(), u"NBRT0002 / Harrow Vale");
    tree.DeleteAllItems();
    EXPECT_EQ(tree.GetCount(), 0u);
    parent.DestroyWindow();
}

TEST_F(Controls, DropDownListOfStations)
{
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, u"p", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(u"combobox", u"", WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 200, 100), &parent, 1000));
    // Without CBS_SORT each string is appended and its index returned; two entries that differ
    // only in case are both kept.
    EXPECT_EQ(combo.AddString(u"Lumenport"), 0);
    EXPECT_EQ(combo.AddString(u"NBRT0002"), 1);
    EXPECT_EQ(combo.AddString(u"lumenport"), 2);
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // Case is ignored, and -1 starts at the first entry. "Lumen" is just the beginning of an
    // entry, so the exact search does not find it.
    EXPECT_EQ(combo.FindStringExact(-1, u"nbrt0002"), 1);
    EXPECT_EQ(combo.FindStringExact(0, u"Lumenport"), 2) << "the search starts after the start line";
    EXPECT_EQ(combo.FindStringExact(-1, u"Lumen"), CB_ERR);
    combo.SetCurSel(1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    CString text;
    combo.GetLBText(1, text);
    EXPECT_EQ(text.str(), u"NBRT0002");
    // An index past the end empties the string instead of leaving the earlier text in it.
    combo.GetLBText(7, text);
    EXPECT_TRUE(text.IsEmpty());
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    parent.DestroyWindow();
}

}
