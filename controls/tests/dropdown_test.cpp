// The drop-down box: its items and selection, the closed box's text, and the
// pop-up list's size, place and sessions.
#include "controls/DropDownBox.h"
#include "controls/tests/ControlsTestSupport.h"

#include "platform/testkit/ui.h"
#include "platform/user/controls/listbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#if !CONTROLS_DESKTOP

namespace {

// Drives a drop-down box with stylus messages, then checks its fields, its windows' rectangles and
// a log of the choices it reports. The callback appends an (index, context) pair to the log and
// the fixture empties it before a test, so comparing the whole log catches a choice reported twice
// as well as one not reported. Under CONTROLS_VOCAB the pop-up holds a list box and a tap on a row
// chooses it. Under CONTROLS_HANZI the pop-up captures the pointer, and press, drag and release
// choose a row.
std::vector<std::pair<int, int>> g_chosen;
void on_choice(int index, int context) { g_chosen.emplace_back(index, context); }

class DropDown : public ctest::ControlsTest {
protected:
    void SetUp() override
    {
        ctest::ControlsTest::SetUp();
        g_chosen.clear();
    }
    // Gives screen coordinates. The tests compare them with positions inside the host window, such
    // as 11 for a box at x 10, so they rely on that window's origin being the screen's. The pop-up
    // must be open when this is called.
    RECT popup_rect(DropDownBox& d)
    {
        RECT r {};
        GetWindowRect(d.popup, &r);
        return r;
    }
};

TEST_F(DropDown, ItemsSelectionAndTheClosedBox)
{
    DropDownBox d;
    DropDownBoxCreate(&d, window(), 10, 10, 120, 18, on_choice, 0, 5);
    // The window keeps the address of d itself, so d has to stay where it is until the box is
    // destroyed.
    EXPECT_EQ(reinterpret_cast<DropDownBox*>(GetWindowLongW(d.window, GWL_USERDATA)), &d);
    // Adding returns the new number of items, not the index of the added one: 1, then 2.
    EXPECT_EQ(DropDownBoxAddItem(&d, u"Word multiple choice and a long tail"), 1);
    EXPECT_EQ(DropDownBoxAddItem(&d, u"Listening"), 2);
    EXPECT_EQ(DropDownBoxGetSelectedIndex(&d), 0);
    DropDownBoxSetWidth(&d, 120);
    testkit::pump();
    ctest::expect_picture("dropdown", { 0, 0, 140, 40 });
#if CONTROLS_VOCAB
    // With two items the valid indexes are 0 and 1, so 2 is the first one out of range.
    DropDownBoxSetSelection(&d, 2);
    EXPECT_EQ(DropDownBoxGetSelectedIndex(&d), 0) << "one past the last item changes nothing";
    DropDownBoxSetSelection(&d, 1);
    EXPECT_EQ(std::u16string(DropDownBoxGetSelectedText(&d)), u"Listening");
    EXPECT_TRUE(g_chosen.empty()) << "no callback";
    DropDownBoxRemoveItem(&d, 1);
    EXPECT_EQ(DropDownBoxGetSelectedIndex(&d), 0) << "removing selects item 0";
    DropDownBoxRemoveItem(&d, 0);
    EXPECT_EQ(DropDownBoxGetSelectedIndex(&d), -1) << "removing the last item leaves none";
    EXPECT_EQ(DropDownBoxGetCount(&d), 0);
#endif
    // In the vocabulary build the box is empty by now, but an enabled empty box does open (the 0
    // items case of the next test), so it is the disabling that keeps the pop-up away here.
    DropDownBoxEnable(&d, 0);
    testkit::send_down(d.window, 3, 3);
    EXPECT_EQ(d.popup, nullptr) << "a disabled box does not open";
    DropDownBoxDestroy(&d);
    DropDownBoxDestroy(nullptr);
}

#if CONTROLS_VOCAB
// The pop-up is as many of the list box's rows high as there are items (3
// when empty, 15 at most) and 2 pixels of frame: up to 15 items show whole,
// with no scroll bar; more scroll.
TEST_F(DropDown, PopUpHeightFollowsTheItemCount)
{
    // The expected height is rows * row height + frame. For example 20 items give 15 rows and 2
    // pixels, while an empty box gives exactly 3 rows with no frame added.
    struct Case {
        int items;
        int rows;
        int frame;
    } cases[] = { { 0, 3, 0 }, { 1, 1, 2 }, { 4, 4, 2 }, { 14, 14, 2 }, { 15, 15, 2 }, { 20, 15, 2 } };
    for (const auto& c : cases) {
        DropDownBox d;
        DropDownBoxCreate(&d, window(), 10, 10, 120, 18, on_choice, 0, 0);
        for (int i = 0; i < c.items; ++i)
            DropDownBoxAddItem(&d, u"item");
        testkit::send_down(d.window, 3, 3);
        ASSERT_NE(d.popup, nullptr);
        ASSERT_NE(d.listWindow, nullptr);
        // The row height is asked of the list box rather than written down, so the expectation
        // follows whatever font the list uses.
        const int row = static_cast<int>(SendMessageW(d.listWindow, LB_GETITEMHEIGHT, 0, 0));
        RECT r = popup_rect(d);
        EXPECT_EQ(r.bottom - r.top, c.rows * row + c.frame) << c.items;
        RECT client {}, list {};
        GetClientRect(d.listWindow, &client);
        GetWindowRect(d.listWindow, &list);
        // A vertical scroll bar takes its width from the client area, so a client narrower than
        // the whole window means that a bar is there.
        const bool bar = client.right < list.right - list.left;
        EXPECT_EQ(bar, c.items > 15) << c.items << ": a scroll bar only when the rows do not all show";
        // Item rectangles are in the list's client coordinates and can be compared with
        // client.bottom directly. Past 15 items only the first 15 rows are expected in view.
        for (int i = 0; i < std::min(c.items, 15); ++i) {
            RECT item {};
            SendMessageW(d.listWindow, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item));
            EXPECT_LE(item.bottom, client.bottom) << c.items << ": row " << i << " shows whole";
        }
        // Left 11 and width 119 end at 130, the box's own right edge (10 + 120). The top, 27, is
        // the box's last pixel row, so list and box share one line.
        EXPECT_EQ(r.right - r.left, 119);
        EXPECT_EQ(r.left, 11);
        EXPECT_EQ(r.top, 10 + 18 - 1);
        EXPECT_EQ(d.arrowState, 1);
        testkit::send_down(d.window, 3, 3);
        EXPECT_EQ(d.popup, nullptr) << "a second click closes it";
        EXPECT_EQ(d.arrowState, 0);
        DropDownBoxDestroy(&d);
    }
}

TEST_F(DropDown, ATapOnARowOfTheListBoxChoosesIt)
{
    DropDownBox d;
    DropDownBoxCreate(&d, window(), 10, 10, 120, 18, on_choice, 0, 4);
    for (const WCHAR* t : { u"Word", u"Meaning", u"Listening", u"Grid" })
        DropDownBoxAddItem(&d, t);
    testkit::send_down(d.window, 3, 3);
    ASSERT_NE(d.popup, nullptr);
    // GTEST_SKIP returns from the test at once, so the box has to be destroyed before it.
    if (!d.listWindow) {
        DropDownBoxDestroy(&d);
        GTEST_SKIP() << "the window layer has no list box";
    }
    EXPECT_EQ(SendMessageW(d.listWindow, LB_GETCOUNT, 0, 0), 4);
    RECT row {};
    // Row 2 is asked for its rectangle and tapped at half its height, which keeps the tap inside
    // the row whatever the row height is.
    SendMessageW(d.listWindow, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
    ctest::expect_picture("dropdown-open", { 0, 0, 140, 100 });
    testkit::tap_window(d.listWindow, 10, (row.top + row.bottom) / 2);
    // The pair is the row's index, 2, and the context 4 given as the last argument of
    // DropDownBoxCreate.
    EXPECT_EQ(g_chosen, (std::vector<std::pair<int, int>> { { 2, 4 } }));
    EXPECT_EQ(d.popup, nullptr);
    EXPECT_EQ(d.arrowState, 0);
    EXPECT_EQ(DropDownBoxGetSelectedIndex(&d), 2);
    DropDownBoxDestroy(&d);
}
#endif

#if CONTROLS_HANZI
TEST_F(DropDown, PressDragAndReleaseChoosesARow)
{
    DropDownBox d;
    DropDownBoxCreate(&d, window(), 10, 10, 120, 18, on_choice, 0, 7);
    for (const WCHAR* t : { u"First tone", u"Second tone", u"Third tone", u"Fourth tone" })
        DropDownBoxAddItem(&d, t);
    testkit::send_down(d.window, 3, 3);
    ASSERT_NE(d.popup, nullptr);
    // The press went to the box, but the pop-up now has the capture. That is why the moves and the
    // release below are sent to d.popup, in its coordinates.
    EXPECT_EQ(GetCapture(), d.popup);
    RECT r = popup_rect(d);
    // Four rows of 15 pixels and 4 pixels of frame make 64.
    EXPECT_EQ(r.bottom - r.top, 15 * 4 + 4);
    EXPECT_EQ(r.top, 10 + 18 - 1);
    // y is 37: past the 2 pixels of top frame that leaves 35, and 35 / 15 is row 2.
    testkit::send_move(d.popup, 20, 2 + 15 * 2 + 5);
    EXPECT_EQ(d.hoverRow, 2);
    ctest::expect_picture("dropdown-open", { 0, 0, 140, 100 });
    testkit::send_up(d.popup, 20, 2 + 15 * 2 + 5);
    EXPECT_EQ(d.popup, nullptr);
    EXPECT_EQ(d.selection, 2);
    EXPECT_EQ(g_chosen, (std::vector<std::pair<int, int>> { { 2, 7 } }));

    // Lifting without reaching another row keeps the selection.
    testkit::send_down(d.window, 3, 3);
    // The list's top is at 27, so y -5 is screen row 22, still inside the box, which spans 10 to
    // 27. Opening again makes a new pop-up, so d.popup is read afresh.
    testkit::send_up(d.popup, 20, -5);
    EXPECT_EQ(g_chosen.size(), 1u);
    // Dragging out of both list and box closes it without a choice.
    testkit::send_down(d.window, 3, 3);
    testkit::send_move(d.popup, 400, 400);
    EXPECT_EQ(d.popup, nullptr);
    EXPECT_EQ(g_chosen.size(), 1u);
    DropDownBoxDestroy(&d);
}

TEST_F(DropDown, NearTheBottomTheListOpensUpward)
{
    RECT work {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    DropDownBox d;
    // The box ends 12 pixels above the bottom of the work area, too little for the 79 pixels of a
    // five-row list, so the list has to open above it.
    DropDownBoxCreate(&d, window(), 10, work.bottom - 30, 120, 18, on_choice, 0, 0);
    for (int i = 0; i < 5; ++i)
        DropDownBoxAddItem(&d, u"row");
    testkit::send_down(d.window, 3, 3);
    ASSERT_NE(d.popup, nullptr);
    RECT r = popup_rect(d);
    RECT box {};
    GetWindowRect(d.window, &box);
    const int height = 15 * 5 + 4;
    // The list's last pixel row lies on the box's first. In the pop-up's coordinates the box
    // therefore covers y 78 to 95, which the moves below build on.
    EXPECT_EQ(r.top, box.top - height + 1);

    // The box below the list counts as inside: pressing it, moving in it and
    // dragging up onto a row chooses that row.
    testkit::send_move(d.popup, 20, height + 5);
    ASSERT_NE(d.popup, nullptr) << "a move inside the box keeps the list open";
    EXPECT_EQ(d.hoverRow, 0) << "and chooses no row";
    testkit::send_move(d.popup, 20, 2 + 15 * 3 + 5);
    EXPECT_EQ(d.hoverRow, 3);
    testkit::send_up(d.popup, 20, 2 + 15 * 3 + 5);
    EXPECT_EQ(d.popup, nullptr);
    EXPECT_EQ(g_chosen, (std::vector<std::pair<int, int>> { { 3, 0 } }));

    // A plain tap on the box opens and closes the list without a choice.
    testkit::send_down(d.window, 3, 3);
    // y is 81, or 3 rows into the box that starts at 78: the very point that was pressed, as in a
    // tap without movement.
    testkit::send_move(d.popup, 3, height + 2);
    ASSERT_NE(d.popup, nullptr);
    testkit::send_up(d.popup, 3, height + 2);
    EXPECT_EQ(d.popup, nullptr);
    EXPECT_EQ(d.selection, 3);
    EXPECT_EQ(g_chosen.size(), 1u);

    // Out of both list and box: closed without a choice.
    testkit::send_down(d.window, 3, 3);
    // y is 107, beyond the box's last row at 95, so the pointer has left both windows.
    testkit::send_move(d.popup, 20, height + 18 + 10);
    EXPECT_EQ(d.popup, nullptr);
    EXPECT_EQ(g_chosen.size(), 1u);
    DropDownBoxDestroy(&d);
}
#endif

}

#endif
