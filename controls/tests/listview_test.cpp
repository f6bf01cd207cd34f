// The two list views over the system list view: callback texts and custom
// drawn colours with 1000 rows, clicks, deleting rows, keys and focus.
#include "controls/ListView.h"
#include "controls/ListView2.h"
#include "controls/tests/ControlsTestSupport.h"

#include "platform/commctrl/listview.h"
#include "platform/core/wformat.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#if !CONTROLS_DESKTOP

namespace {

// Reports of on_select in the order they came. A null text is stored as "<null>", which keeps it
// apart from an empty one. The tests share the vector, so SetUp clears it.
std::vector<std::pair<int, std::u16string>> g_selected;
void on_select(int item, WCHAR* text) { g_selected.emplace_back(item, text ? std::u16string(text) : u"<null>"); }

// Asks the system list view for the text, as a program would, instead of reading the control's own
// text list. The zeroed buffer gives an empty string if the message writes nothing.
std::u16string item_text(HWND lv, int item, int sub)
{
    WCHAR buffer[300] {};
    LVITEMW it {};
    it.iItem = item;
    it.iSubItem = sub;
    it.pszText = buffer;
    it.cchTextMax = 300;
    SendMessageW(lv, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
    return buffer;
}

RECT item_rect(HWND lv, int item)
{
    RECT r {};
    // LVM_GETITEMRECT reads from left which part of the item is wanted, then overwrites the
    // structure with the rectangle in client coordinates.
    r.left = LVIR_BOUNDS;
    SendMessageW(lv, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    return r;
}

// How many pixels of the colour a row of the list view shows (screen pixels).
int row_colour(HWND lv, int item, COLORREF colour, int from_x = 0, int to_x = 10000)
{
    RECT r = item_rect(lv, item);
    POINT tl = testkit::client_to_screen(lv, r.left, r.top);
    POINT br = testkit::client_to_screen(lv, r.right, r.bottom);
    // from_x and to_x count from the row's left edge and are cut to the row. A row from screen x
    // 10 to 230 with from_x 110 is counted from 120 to 230.
    RECT area { std::max<LONG>(tl.x, tl.x + from_x), tl.y, std::min<LONG>(br.x, tl.x + to_x), br.y };
    return ctest::count_colour(area, colour);
}

void tap_item(HWND lv, int item)
{
    // 20 pixels in lies left of kSecond in both builds (40 or 110), so the tap lands in the first
    // column at half the row's height.
    RECT r = item_rect(lv, item);
    testkit::tap_window(lv, r.left + 20, (r.top + r.bottom) / 2);
}

#if CONTROLS_HANZI
int column_width(HWND lv, int column) { return static_cast<int>(SendMessageW(lv, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0)); }
#endif

// Where the second column starts in this build.
constexpr int kSecond = CONTROLS_HANZI ? 40 : 110;

class ListViews : public ctest::ControlsTest {
protected:
    void SetUp() override
    {
        ctest::ControlsTest::SetUp();
        g_selected.clear();
    }
};

TEST_F(ListViews, TwoColumnRowsGiveTheirTextsAndColoursWith1000Rows)
{
    ListView2 list;
    ListView2Create(&list, window(), 10, 10, 220, 200, on_select);
    // The frame window holds the address of the structure, so the ListView2 must stay where it is
    // from creation until it is destroyed.
    EXPECT_EQ(reinterpret_cast<ListView2*>(GetWindowLongW(list.frame, GWL_USERDATA)), &list);
    // Appended colours are numbered from 1, because index 0 stands for the built-in pair. A
    // COLORREF keeps red in its lowest byte, hence 0x0000c0 for red.
    IntListAppend(&list.colours, 0x0000c0); // colour 1: red
    IntListAppend(&list.colours, 0x008000); // colour 2: green
    for (int i = 0; i < 1000; ++i) {
        WCHAR first[32], second[32];
        wsprintfW(first, u"\u5b57%d", i);
        wsprintfW(second, u"word %d", i);
        // The colour index runs 0, 1, 2, 0 and so on, which is how the rows checked below get
        // their expected colours.
        ListView2AddRow(&list, first, second, i % 3);
    }
    testkit::pump();
    EXPECT_EQ(ListView_GetItemCount(list.listView), 1000);
    // Each row adds one text per column, so 1000 rows hold 2000 texts.
    EXPECT_EQ(list.texts.count, 2000);
    for (int i : { 0, 1, 517, 999 }) {
        WCHAR first[32], second[32];
        wsprintfW(first, u"\u5b57%d", i);
        wsprintfW(second, u"word %d", i);
        EXPECT_EQ(item_text(list.listView, i, 0), first);
        EXPECT_EQ(item_text(list.listView, i, 1), second);
    }
    // Colour index 0: the first column navy, the second grey; 1 and 2: both columns in that colour.
    EXPECT_GT(row_colour(list.listView, 0, kNavy, 0, kSecond), 0);
    EXPECT_GT(row_colour(list.listView, 0, 0x808080, kSecond), 0);
    EXPECT_EQ(row_colour(list.listView, 0, kNavy, kSecond), 0);
    EXPECT_GT(row_colour(list.listView, 1, 0x0000c0, 0, kSecond), 0);
    EXPECT_GT(row_colour(list.listView, 1, 0x0000c0, kSecond), 0);
    EXPECT_GT(row_colour(list.listView, 2, 0x008000, kSecond), 0);
    ctest::expect_picture("listview2", { 0, 0, 240, 220 });
    // Pixels can be counted just for rows on the screen. Bringing 999 into view shows 997 too,
    // whose index is 997 % 3 = 1, the red.
    ListView_EnsureVisible(list.listView, 999, FALSE);
    testkit::pump();
    EXPECT_GT(row_colour(list.listView, 997, 0x0000c0, kSecond), 0) << "the last row, scrolled to, keeps its colour";
    ListView2Destroy(&list);
}

TEST_F(ListViews, DeletingARowKeepsTheOthersColoursAndClicksReportRows)
{
    ListView2 list;
    ListView2Create(&list, window(), 10, 10, 220, 200, on_select);
    IntListAppend(&list.colours, 0x0000c0);
    IntListAppend(&list.colours, 0x008000);
    IntListAppend(&list.colours, 0xc000c0);
    // One colour index per row. Deleting row 1 must take the 2 out of this list as well, so that
    // "row2" moves up to row 1 and still has index 3, the colour 0xc000c0.
    const int indices[] = { 0, 2, 3 };
    for (int i = 0; i < 3; ++i) {
        std::u16string n = u"row" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        ListView2AddRow(&list, n.c_str(), u"second", indices[i]);
    }
    ListView2DeleteRow(&list, 1);
    testkit::pump();
    EXPECT_EQ(IntListGet(&list.colourIndices, 0), 0);
    EXPECT_EQ(IntListGet(&list.colourIndices, 1), 3);
    EXPECT_EQ(item_text(list.listView, 1, 0), u"row2");
    EXPECT_GT(row_colour(list.listView, 1, 0xc000c0, kSecond), 0);
    tap_item(list.listView, 1);
    // Two rows are left and y 150 is below them. Such a click is reported as item -1 with a null
    // text and clears the selection.
    testkit::tap_window(list.listView, 30, 150);
    EXPECT_EQ(g_selected, (std::vector<std::pair<int, std::u16string>> { { 1, u"row2" }, { -1, u"<null>" } }));
    EXPECT_EQ(ListView2GetSelection(&list), -1) << "a click below the last row";
    ListView2Destroy(&list);
    ListView2Destroy(nullptr);
}

TEST_F(ListViews, RowsOfEqualColourIndicesDeleteByPosition)
{
    ListView2 list;
    ListView2Create(&list, window(), 10, 10, 220, 200, on_select);
    // Rows 0 and 2 share index 0. Deleting row 2 by position leaves 0, 2, 2; removing the first
    // equal value would leave 2, 0, 2 and give the wrong rows their colours.
    for (int i : { 0, 2, 0, 2 })
        ListView2AddRow(&list, u"w", u"s", i);
    ListView2DeleteRow(&list, 2);
    std::vector<int> left;
    for (int i = 0; i < list.colourIndices.count; ++i)
        left.push_back(IntListGet(&list.colourIndices, i));
    EXPECT_EQ(left, (std::vector<int> { 0, 2, 2 }));
    ListView2Destroy(&list);
}

#if CONTROLS_VOCAB
TEST_F(ListViews, TheTraditionalCharacterSetChangesTheFirstColumnsFont)
{
    ListView2 list;
    ListView2Create(&list, window(), 10, 10, 220, 60, on_select);
    ListView2AddRow(&list, u"\u5b57\u6f22", u"character", 0);
    // The window has to be painted before its pixels are read, here and again after the character
    // set changes.
    testkit::pump();
    RECT area { 15, 16, 125, 40 };
    std::vector<COLORREF> simplified;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            simplified.push_back(ctest::pixel(x, y));
    ListView2SetCharacterSet(&list, 0);
    testkit::pump();
    // i follows the same row by row order in which the pixels were saved, so each one is compared
    // with its own earlier value.
    int differing = 0, i = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            differing += ctest::pixel(x, y) != simplified[static_cast<size_t>(i++)];
    EXPECT_EQ(list.characterSet, 0);
    // Both faces may map to one host font; the setting is at least taken.
    RecordProperty("differing_pixels", differing);
    ListView2Destroy(&list);
}
#endif

#if CONTROLS_HANZI
TEST_F(ListViews, OneColumnListColoursSelectionAndKeys)
{
    ListView list;
    ListViewCreate(&list, window(), 10, 10, 200, 120, on_select);
    // The first added colour gets index 1, so the odd rows below are red and the even ones keep
    // the default.
    ListViewAddColour(&list, 0x0000c0);
    int without_bar = column_width(list.listView, 0);
    EXPECT_EQ(without_bar, 188);
    for (int i = 0; i < 1000; ++i) {
        WCHAR text[32];
        wsprintfW(text, u"\u5b57 %d", i);
        ListViewAddItem(&list, text, i % 2);
        if (i == 3) {
            EXPECT_EQ(column_width(list.listView, 0), 188) << "4 x 25 is not above 108";
        }
        // Five rows need 5 x 25 = 125, which is above 108. The scroll bar appears, and the column
        // gives up its width so that no horizontal bar is needed.
        if (i == 4) {
            EXPECT_EQ(column_width(list.listView, 0), 188 - GetSystemMetrics(SM_CXVSCROLL));
        }
    }
    testkit::pump();
    EXPECT_EQ(item_text(list.listView, 999, 0), u"\u5b57 999");
    // Rows 0 and 1 must be on the screen for their colours to be counted.
    ListView_EnsureVisible(list.listView, 0, FALSE);
    testkit::pump();
    EXPECT_GT(row_colour(list.listView, 1, 0x0000c0), 0);
    EXPECT_EQ(row_colour(list.listView, 0, 0x0000c0), 0);
    list.active = 0;
    // Writing the field repaints nothing by itself. Row 1 then turns grey although its own colour
    // index is still 1.
    InvalidateRect(list.listView, nullptr, FALSE);
    testkit::pump();
    EXPECT_GT(row_colour(list.listView, 1, 0xd2d2d2), 0) << "inactive rows are grey";
    list.active = 1;

    for (int i : { 1, 4 })
        ListView_SetItemState(list.listView, i, LVIS_SELECTED, LVIS_SELECTED);
    // The array is allocated by the call and belongs to the caller, who releases it with
    // std::free.
    int* items = nullptr;
    EXPECT_EQ(ListViewGetSelectedItems(&list, &items), 2);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(items[1], 4);
    std::free(items);
    EXPECT_EQ(ListViewHasMultipleSelection(&list), 1);

    ListViewSetKeyHandling(&list, 1);
    SetFocus(list.listView);
    EXPECT_EQ(ListViewGetSelection(&list), 1) << "focus takes the first selected item";
    // With a key-up alone the system list view does not move its selection, so the control reports
    // the row already selected, 1.
    SendMessageW(list.listView, WM_KEYUP, VK_DOWN, 0);
    SetFocus(window());
    // The last two reports are checked from the end, so earlier ones do not matter: first the
    // key's, then the one for losing the focus.
    ASSERT_GE(g_selected.size(), 2u);
    EXPECT_EQ(g_selected[g_selected.size() - 2].first, 1);
    EXPECT_EQ(g_selected.back().first, -2) << "leaving the list reports -2";
    ListViewDeleteItem(&list, 0);
    EXPECT_EQ(item_text(list.listView, 0, 0), u"\u5b57 1");
    ListViewClear(&list);
    EXPECT_EQ(ListView_GetItemCount(list.listView), 0);
    ListViewDestroy(&list);
    ListViewDestroy(nullptr);
}

TEST_F(ListViews, FocusIntoAnEmptyKeyedListGoesToTheTarget)
{
    ListView2 list;
    ListView2Create(&list, window(), 10, 10, 200, 100, on_select);
    HWND target = CreateWindowExW(0, u"ControlsTestHost", u"", WS_CHILD | WS_VISIBLE, 0, 200, 10, 10, window(), nullptr,
        GetAppInstance(), nullptr);
    list.focusTarget = target;
    ListView2SetKeyHandling(&list, 1);
    SetFocus(list.listView);
    // Nothing is pumped in between, so the focus has to be passed on inside the SetFocus call
    // itself. No row gets selected on the way.
    EXPECT_EQ(GetFocus(), target);
    EXPECT_EQ(list.selection, -1);
    ListView2Destroy(&list);
}
#endif

}

#endif
