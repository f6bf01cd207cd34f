// Each common control in its states on a 240 x 320 screen, compared pixel for
// pixel with a reviewed golden picture in platform/commctrl/tests/golden/.
// After a reviewed change of drawing:
//   SV_UPDATE_GOLDEN=1 build/asan/platform/commctrl/platform_commctrl_tests --gtest_filter='Golden*'
// then look at every changed PNG before committing it.
#include "platform/commctrl/tests/ControlSession.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/host/Screen.h"
#include "platform/testkit/Golden.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"
#include "platform/user/system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using cctest::ControlSession;

namespace {

// Puts controls into fixed states on a white parent and compares parts of the screen with stored
// PNG files. The fixture pins the screen size and paints the background, child places the
// controls, and each test sets them up by messages. expect_matches handles pending messages before
// it reads the screen, so states must be set before it is called. Controls are placed in client
// coordinates but compared areas are in screen coordinates, 26 pixels further down.
std::string golden(const std::string& name) { return std::string(SV_TESTS_DIR) + "/golden/" + name + ".png"; }

// The caller owns the font and must delete it. A negative height asks for that character height in
// pixels rather than a cell height.
HFONT font(const char16_t* face, int height, BYTE charset = DEFAULT_CHARSET)
{
    LOGFONTW f {};
    f.lfHeight = height;
    f.lfWeight = FW_BOLD;
    f.lfCharSet = charset;
    f.lfQuality = ANTIALIASED_QUALITY;
    // The length plus one takes in the closing zero, at two bytes a unit: "Arial" copies 12 bytes.
    // The name and its zero must fit the 32 units of lfFaceName.
    std::memcpy(f.lfFaceName, face, (std::char_traits<char16_t>::length(face) + 1) * 2);
    return CreateFontIndirectW(&f);
}

// The class name is also the suite name that the filter in the update command selects, so renaming
// it would leave that command matching nothing here.
class Golden : public ControlSession {
public:
    void SetUp() override
    {
        // The base goes first because the lines below use the parent window and the log.
        ControlSession::SetUp();
        // The pictures and areas are in pixels of this one screen size; a fatal failure in SetUp
        // keeps the test body from running on another.
        ASSERT_EQ(host::Screen::instance().width(), 240);
        ASSERT_EQ(host::Screen::instance().height(), 320);
        // Gives the parent a plain white ground. BeginPaint also marks the area as painted;
        // without it WM_PAINT would keep coming.
        m_log.on(WM_PAINT, [](HWND h, UINT, WPARAM, LPARAM) -> LRESULT {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            RECT r;
            GetClientRect(h, &r);
            FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            EndPaint(h, &ps);
            return 0;
        });
        // Asks for a fresh paint, so anything drawn before the handler was set is replaced by
        // white.
        InvalidateRect(m_parent, nullptr, TRUE);
    }

    // The default area is the full width without the top 26 and bottom 26 rows of the screen. A
    // mismatch does not stop the test, so cleanup after it still runs.
    void expect_matches(const std::string& name, RECT area = { 0, 26, 240, 294 })
    {
        testkit::pump();
        EXPECT_TRUE(testkit::screen_matches_golden(golden(name), &area));
    }

    HWND child(LPCWSTR cls, DWORD style, int x, int y, int w, int h)
    {
        return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, x, y, w, h, m_parent, nullptr, nullptr, nullptr);
    }
};

TEST_F(Golden, ProgressBars)
{
    // at holds edges, not sizes: { 10, 10, 230, 24 } becomes a bar 220 wide and 14 high.
    struct Bar {
        DWORD style;
        RECT at;
        int pos;
    };
    for (const Bar& b : { Bar { 0, { 10, 10, 230, 24 }, 0 }, Bar { 0, { 10, 32, 230, 46 }, 40 },
             Bar { 0, { 10, 54, 230, 68 }, 100 }, Bar { PBS_SMOOTH, { 10, 76, 230, 97 }, 50 },
             Bar { PBS_SMOOTH | PBS_VERTICAL, { 10, 105, 31, 185 }, 70 }, Bar { PBS_VERTICAL, { 40, 105, 54, 185 }, 35 } }) {
        HWND bar = child(PROGRESS_CLASSW, b.style, b.at.left, b.at.top, b.at.right - b.at.left, b.at.bottom - b.at.top);
        // Only the fourth bar, smooth and horizontal, gets its own colours; the smooth vertical
        // one keeps the defaults.
        if (b.style & PBS_SMOOTH && !(b.style & PBS_VERTICAL)) {
            // The desktop progress window's bar.
            SendMessageW(bar, PBM_SETBARCOLOR, 0, 0xC0C0C0);
            SendMessageW(bar, PBM_SETBKCOLOR, 0, 0xFFFFFF);
        }
        // No range is set, so the default of 0 to 100 holds and pos reads as a percentage.
        SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(b.pos), 0);
    }
    // The area ends at client row 195, just below the lowest bars, which end at 185.
    expect_matches("progress", { 0, 26, 240, 26 + 195 });
}

TEST_F(Golden, TreeViewWithCheckBoxes)
{
    // The check is set after the insertion because it needs the item's handle, which is returned
    // so that callers can hang children on it or expand it.
    auto add = [](HWND tree, const char16_t* text, HTREEITEM parent = TVI_ROOT, bool checked = false) {
        HTREEITEM h = cctest::add_item(tree, text, parent);
        if (checked)
            TreeView_SetCheckState(tree, h, TRUE);
        return h;
    };
    // The station dialog's tree: check boxes on every item, more items than fit.
    HWND tree = child(WC_TREEVIEWW, WS_BORDER | TVS_CHECKBOXES | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
        5, 5, 230, 150);
    add(tree, u"USNY0996 / New York", TVI_ROOT, true);
    HTREEITEM europe = add(tree, u"Europe");
    add(tree, u"FRXX0076 / Paris", europe, true);
    HTREEITEM oslo = add(tree, u"NOXX0029 / Oslo", europe);
    add(tree, u"UKXX0085 / London", europe, true);
    HTREEITEM asia = add(tree, u"Asia");
    add(tree, u"JAXX0085 / Tokyo", asia);
    // Of these four only Rio begins with B, so it alone is checked.
    for (const char16_t* s : { u"CAXX0504 / Toronto", u"BRXX0232 / Rio", u"ASXX0112 / Sydney", u"SFXX0044 / Cape Town" })
        add(tree, s, TVI_ROOT, s[0] == u'B');
    // Expanded once its children are there, since an item without any has nothing to open. Asia
    // stays closed, so Tokyo is not drawn, and ten rows are left to show or scroll to.
    TreeView_Expand(tree, europe, TVE_EXPAND);
    TreeView_SelectItem(tree, oslo);
    // With the focus here, this tree draws its focused selection while the one below draws the
    // unfocused kind.
    SetFocus(tree);
    // Without check boxes or lines, its selection shown while another window has the focus.
    HWND plain = child(WC_TREEVIEWW, WS_BORDER | TVS_HASBUTTONS | TVS_SHOWSELALWAYS, 5, 165, 230, 95);
    HTREEITEM fruit = add(plain, u"Fruit");
    add(plain, u"Apple", fruit);
    HTREEITEM pear = add(plain, u"Pear", fruit);
    add(plain, u"Vegetables");
    // Without TVS_LINESATROOT root items have no button, so Fruit is opened by message; otherwise
    // Pear would stay hidden.
    TreeView_Expand(plain, fruit, TVE_EXPAND);
    TreeView_SelectItem(plain, pear);
    expect_matches("treeview");
}

TEST_F(Golden, ListViews)
{
    // The vocabulary trainer's two-column list: texts by callback, column 0
    // navy in a Chinese face, column 1 grey in a bold face, full-row selection.
    static const char16_t* words[] = { u"\u6c34", u"\u706b\u8f66", u"\u5b66\u751f", u"\u4e2d\u6587", u"\u7535\u8111" };
    HFONT song = font(u"MS Song", -12, GB2312_CHARSET);
    HFONT arial = font(u"Arial", -11);
    // Declared before the handler, which captures it by reference, and filled in only when the
    // list exists; until then no custom drawing matches it.
    HWND words_list = nullptr;
    m_answer = [&](NMHDR* h) -> LRESULT {
        if (h->code == LVN_GETDISPINFOW) {
            auto* d = reinterpret_cast<NMLVDISPINFOW*>(h);
            // Texts repeat by index: row 27 takes words[27 % 5], which is words[2], and "meaning
            // B", since 27 % 26 is 1.
            std::u16string text = d->item.iSubItem == 0 ? std::u16string(words[d->item.iItem % 5])
                                                        : u"meaning " + std::u16string(1, char16_t(u'A' + d->item.iItem % 26));
            std::copy(text.begin(), text.end(), d->item.pszText);
            d->item.pszText[text.size()] = 0;
            return 0;
        }
        // The other two lists report to the same parent; 0 lets them draw themselves in the
        // ordinary way.
        if (h->code != NM_CUSTOMDRAW || h->hwndFrom != words_list)
            return 0;
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(h);
        switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
        // Each stage has to be asked for by the one before: the list asks per row, the row per
        // cell, and only the cell stage sets colour and font.
        case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            // Colours are 0x00BBGGRR, so 0x800000 is dark blue, not dark red.
            cd->clrText = cd->iSubItem == 0 ? 0x800000 : 0x808080;
            SelectObject(cd->nmcd.hdc, cd->iSubItem == 0 ? song : arial);
            // Tells the list to draw with the font just selected into its device context.
            return CDRF_NEWFONT;
        default: return CDRF_DODEFAULT;
        }
    };
    words_list = child(WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER, 5, 5, 230, 105);
    ListView_SetExtendedListViewStyle(words_list, LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    cctest::add_column(words_list, 70);
    // The two columns and the scroll bar together make exactly 230, so no sideways scrolling is
    // needed: with a bar of 13 this column is 147.
    cctest::add_column(words_list, 230 - GetSystemMetrics(SM_CXVSCROLL) - 70);
    for (int i = 0; i < 1000; ++i)
        cctest::add_row(words_list, LPSTR_TEXTCALLBACKW);
    SendMessageW(words_list, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    ListView_SetItemState(words_list, 2, LVIS_SELECTED, LVIS_SELECTED);
    // The list allows several selected rows, so row 2 stays selected beside row 4, and only row 4
    // has the item focus.
    ListView_SetItemState(words_list, 4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

    // With a header, stored texts, the selection in the first column only, shown without the focus.
    HWND table = child(WC_LISTVIEWW, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 5, 115, 230, 78);
    const char16_t* heads[] = { u"Word", u"Meaning", u"Score" };
    const int widths[] = { 60, 100, 50 };
    for (int c = 0; c < 3; ++c) {
        LVCOLUMNW hc {};
        hc.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_FMT;
        hc.cx = widths[c];
        hc.fmt = c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        hc.pszText = const_cast<LPWSTR>(heads[c]);
        ListView_InsertColumn(table, c, &hc);
    }
    const char16_t* rows[][3] = { { u"cat", u"a small animal", u"3" }, { u"bridge", u"a way over water", u"12" },
        { u"lantern", u"a light to carry about", u"7" } };
    for (int r = 0; r < 3; ++r) {
        LVITEMW it {};
        it.mask = LVIF_TEXT;
        it.iItem = r;
        it.pszText = const_cast<LPWSTR>(rows[r][0]);
        ListView_InsertItem(table, &it);
        // Inserting made the row with its first text; the other columns are set one by one, the
        // row passed in wParam and the column in iSubItem.
        for (int c = 1; c < 3; ++c) {
            it.iSubItem = c;
            it.pszText = const_cast<LPWSTR>(rows[r][c]);
            SendMessageW(table, LVM_SETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&it));
        }
    }
    ListView_SetItemState(table, 1, LVIS_SELECTED, LVIS_SELECTED);

    // A label being edited (the character trainer's list has LVS_EDITLABELS).
    HWND editable = child(WC_LISTVIEWW, WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_EDITLABELS, 5, 198, 230, 60);
    cctest::add_column(editable, 200);
    for (const char16_t* s : { u"first", u"second", u"third" })
        cctest::add_row(editable, s);
    ListView_SetItemState(editable, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    testkit::pump();
    // The word list has the focus until the edit begins: it draws its focused selection then.
    SetFocus(words_list);
    testkit::pump();
    // Screen edges of the word list: placed at (5, 5) with size 230 by 105, it runs from 5 to 235
    // across and from 26 + 5 = 31 to 136 down.
    const RECT words_area { 5, 31, 235, 136 };
    EXPECT_TRUE(testkit::screen_matches_golden(golden("listview-focused"), &words_area));
    HWND edit = reinterpret_cast<HWND>(SendMessageW(editable, LVM_EDITLABELW, 1, 0));
    ASSERT_TRUE(edit);
    testkit::pump();
    // The edit has the focus by now, so this picture shows the word list's selection unfocused,
    // kept visible by LVS_SHOWSELALWAYS.
    expect_matches("listview");
    // The handler selects these fonts at every paint of the word list, so they must last until the
    // final comparison.
    DeleteObject(song);
    DeleteObject(arial);
}

TEST_F(Golden, ToolTipOverItsTool)
{
    HWND tool = m_log.create("tool", WS_CHILD | WS_VISIBLE | WS_BORDER, 130, 120, 90, 30, m_parent);
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, m_parent, nullptr, nullptr, nullptr);
    TOOLINFOW ti = cctest::window_tool(m_parent, tool, u"Click to start the animation");
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    POINT p = testkit::client_to_screen(tool, 40, 15);
    hover(p.x, p.y);
    // Runs the test clock past the wait before a tip shows, with no real waiting.
    testkit::advance(1000);
    // Tells a tip that never came apart from one that is drawn wrongly.
    ASSERT_TRUE(IsWindowVisible(tip));
    expect_matches("tooltip", { 0, 100, 240, 200 });
}

}
